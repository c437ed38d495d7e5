// The quad-SPI flash group behind the loader as a user programs it:
// zentrel_pgm run as a child process against loader boards of the tests'
// own, with the virtual clock; what reached the flashes is read back with
// simboard dump (each flash holds its share of the file, byte i of the
// group's data in flash i mod count, every byte bit-reversed).
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;

constexpr const char* MICRON_128 = R"("size": "0x1000000", "sector_size": "0x10000", "id": "0x20BA18")";
constexpr const char* MICRON_16 = R"("size": "0x200000", "sector_size": "0x10000", "id": "0x20BA15")";
constexpr const char* MICRON_256 = R"("size": "0x2000000", "sector_size": "0x10000", "id": "0x20BA19")";

std::vector<uint8_t> random_bytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

// A group on a board of its own: its part, count, density record and file size.
struct GROUP_ROW
{
    const char* what;
    std::string flash;
    unsigned count;
    const char* group;
    size_t bytes;
};

class QpflRuns : public ZENTREL_BOARD_TEST
{
protected:
    QpflRuns() : ZENTREL_BOARD_TEST("qpfl_runs_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }

    // A board whose FPGA runs the loader: the node's keys and its flashes'.
    // A slow cable lets the 5 s of a grant that never comes pass in fewer
    // requests.
    void board(const std::string& node_keys, const std::string& flash_keys, unsigned count = 1)
    {
        fs::remove_all(m_dir / "state");
        m_board = (m_dir / "qpfl.json").string();
        std::ofstream(m_board) << R"({"name": "qpflruns", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63,
            "jtag_clock": 100000},
            "devices": [{"name": "ZT1A", "model": "hub", "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
              "hub": {"nodes": [{"kind": "qpfl", "device_count": )"
                               << count << (node_keys.empty() ? "" : ", ") << node_keys << R"(, "flash": {)"
                               << flash_keys << "}}]}}]}";
        ::setenv("ZENTREL_SIM_BOARDS", m_board.c_str(), 1);
    }

    // group.pof of the named group holding the bytes from address 0.
    void group_file(const std::string& group, const std::vector<uint8_t>& bytes) const
    {
        const fs::path raw = m_dir / "group.bin";
        std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        const ZENTREL_PROGRAM_RUN made =
            zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZT1A", "--flash", group, "--size",
                                   std::to_string(bytes.size()), "--input", raw.string(), "-o", "group.pof"});
        ASSERT_EQ(made.status, 0) << made.err;
    }

    ZENTREL_PROGRAM_RUN pgm(const std::string& operation, const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> command = {zentrel_program("zentrel_pgm"), "-c", "1", "-m", "JTAG", "-o", operation};
        command.insert(command.end(), extra.begin(), extra.end());
        return zentrel_run_in(m_dir, command);
    }

    std::vector<uint8_t> flash(unsigned k) const
    {
        const fs::path out = m_dir / "flash.bin";
        const ZENTREL_PROGRAM_RUN dumped = zentrel_run_in(
            m_dir, {zentrel_program("simboard"), "dump", m_board, out.string(), std::to_string(k)});
        EXPECT_EQ(dumped.status, 0) << dumped.err;
        std::ifstream in(out, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Each flash holds its share of the data, bit-reversed, erased after it.
    void expect_flashes_hold(const std::vector<uint8_t>& data, unsigned count) const
    {
        for (unsigned k = 0; k < count; ++k)
        {
            const std::vector<uint8_t> got = flash(k + 1);
            size_t wrong = 0;
            for (size_t i = 0; i < got.size(); ++i)
            {
                const size_t at = i * count + k;
                wrong += got[i] != (at < data.size() ? zentrel_reversed(data[at]) : 0xFF) ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0u) << "flash " << k + 1;
        }
    }

    void program_twice(const GROUP_ROW& row);

    std::string m_board;
};

// Two files in turn on one board: the second run erases what the first
// wrote (and blank-checks the erased group), and each flash holds its share
// of the second file.
void QpflRuns::program_twice(const GROUP_ROW& row)
{
    SCOPED_TRACE(row.what);
    board("", row.flash, row.count);
    for (unsigned seed : {1u, 2u})
    {
        const std::vector<uint8_t> data = random_bytes(row.bytes, seed);
        group_file(row.group, data);
        const ZENTREL_PROGRAM_RUN r = pgm(seed == 1 ? "pv;group.pof@1" : "bpv;group.pof@1");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("Info (209011): Successfully performed operation(s)"), std::string::npos) << r.out;
        if (seed == 2)
        {
            EXPECT_NE(r.out.find("Info (209020): Blank-checking device 1"), std::string::npos) << r.out;
        }
        expect_flashes_hold(data, row.count);
    }
}

TEST_F(QpflRuns, ProgramAndVerifyReachEveryFlashOfTheGroup)
{
    const GROUP_ROW rows[] = {
        {"two 32-bit flashes", MICRON_256, 2, "QSPI_512Mb", 0x100000},
        {"three flashes, a file that ends inside a page", MICRON_128, 3, "QSPI_512Mb", 1000},
    };
    for (const GROUP_ROW& row : rows)
        program_twice(row);
}

// A full 128-Mbit file of a one-die flash is bulk-erased; a bulk erase that
// reads ready at the first poll reverts to sector erase (6 MiB: bulk erase
// is still chosen, 250 s against 96 sectors of 3 s).
TEST_F(QpflRuns, EraseByBulkOrBySectorLeavesOnlyTheNewFile)
{
    const GROUP_ROW rows[] = {
        {"one 24-bit flash, full file", MICRON_128, 1, "QSPI_128Mb", 0x1000000},
        {"bulk erase ready at the first poll", std::string(MICRON_128) + R"(, "busy_polls": 0)", 1, "QSPI_128Mb",
         0x600000},
    };
    for (const GROUP_ROW& row : rows)
        program_twice(row);
}

// What the loader saw of the run's last page transfer and of its compares:
// a page of two 32-bit flashes is 16 chunks and a scan of zeros, of one
// 24-bit flash 8 and the zeros; an on-chip verify reads one compare status
// per 64 pages and one more for the pages left at the end.
TEST_F(QpflRuns, TheLoaderSeesWholePageTransfersAndOneCompareStatusPerBatch)
{
    const struct
    {
        const char* what;
        GROUP_ROW group;
        const char* operation;
        const char* user_settings;
        const char* scans;
        const char* compares;
    } rows[] = {
        {"two 32-bit flashes, program", {"", MICRON_256, 2, "QSPI_512Mb", 0x10000}, "p", "", "17", "0"},
        {"one 24-bit flash, program", {"", MICRON_128, 1, "QSPI_128Mb", 0x10000}, "p", "", "9", "0"},
        {"768 pages verified on chip", {"", MICRON_128, 1, "QSPI_128Mb", 768 * 256}, "pv", "81=1\n", "9", "12"},
        {"769 pages verified on chip", {"", MICRON_128, 1, "QSPI_128Mb", 769 * 256}, "pv", "81=1\n", "9", "13"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        board("", row.group.flash, row.group.count);
        user_settings(row.user_settings);
        const std::vector<uint8_t> data = random_bytes(row.group.bytes, 6);
        group_file(row.group.group, data);
        const ZENTREL_PROGRAM_RUN r = pgm(std::string(row.operation) + ";group.pof@1");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::string shown = zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", m_board}).out;
        EXPECT_NE(shown.find(std::string("last transfer scans ") + row.scans + "\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find(std::string("compare statuses ") + row.compares + "\n"), std::string::npos) << shown;
        expect_flashes_hold(data, row.group.count);
    }
}

// Flashes that identification has to bring into shape first, and settings
// that change the run's form; the registers the flash keeps afterwards
// (the non-volatile configuration register as its bytes came in, the
// first in the low byte: a Micron-type 24-bit flash reading 0xEEAF matches
// 0xEFAF under 0x1CF0 and is left alone, a 32-bit one reading 0xEFAF is
// rewritten to 0xEEAF).
TEST_F(QpflRuns, SetUpFlowsAndSettingsStillProgramTheGroup)
{
    struct ROW
    {
        const char* what;
        std::string node;
        std::string flash;
        const char* settings;
        const char* user_settings;
        const char* line;
        const char* group = "QSPI_128Mb";
        const char* registers = nullptr;
    } rows[] = {
        {"Spansion-type: quad enable by the status write", "",
         R"("size": "0x1000000", "sector_size": "0x10000", "id": "0x012018", "id_tail": "0x4D01")", "", "", nullptr,
         "QSPI_128Mb", "status 0x00, configuration 0x02, non-volatile 0xFFFF"},
        {"Spansion-type with 4-byte opcodes (12, 13, DC), pages done within the 750 us page wait", "",
         R"("size": "0x2000000", "sector_size": "0x10000", "id": "0x010219", "id_tail": "0x4D01", "busy_us": 500)", "", "", nullptr,
         "QSPI_256Mb"},
        {"Atmel-type: quad enable by 3E, admitted by the maker setting", "",
         R"("size": "0x200000", "sector_size": "0x1000", "id": "0x1F8600")", "PGM_PFL_QSPI_MFC=2\n", "", nullptr,
         "QSPI_16Mb"},
        {"protection bits at power-up", "", std::string(MICRON_128) + R"(, "status": "0x1C")", "", "", nullptr,
         "QSPI_128Mb", "status 0x00, configuration 0x00, non-volatile 0xAFEF"},
        {"protection cleared on the second rewrite", "",
         std::string(MICRON_128) + R"(, "status": "0x1C", "protection_stuck": 1)", "", "", nullptr, "QSPI_128Mb",
         "status 0x00, configuration 0x00, non-volatile 0xAFEF"},
        {"24-bit Micron-type reading 0xEEAF: left alone", "", std::string(MICRON_128) + R"(, "nv_config": "0xAFEE")",
         "", "", nullptr, "QSPI_128Mb", "status 0x00, configuration 0x00, non-volatile 0xAFEE"},
        {"32-bit Micron-type reading 0xEFAF: rewritten", "", std::string(MICRON_256) + R"(, "nv_config": "0xAFEF")",
         "", "", nullptr, "QSPI_256Mb", "status 0x00, configuration 0x00, non-volatile 0xAFEE"},
        {"left in quad mode", R"("multi_io": true)", std::string(MICRON_128) + R"(, "io_modes": true, "nv_config": "0xFFF7")",
         "", "", nullptr},
        {"left in dual mode", R"("multi_io": true)", std::string(MICRON_128) + R"(, "io_modes": true, "nv_config": "0xFFFB")",
         "", "", nullptr},
        {"the old node id, allowed", R"("old_node_id": true)", MICRON_128, "pgm_enable_old_pfl_node_id=1\n", "", nullptr},
        {"on-chip verify", "", MICRON_128, "", "81=1\n", "Info (209022): Performing on-chip verification on device 1"},
        {"status polled after each page", "", MICRON_128, "PGM_QPFL_POLL_STATUS=1\n", "", nullptr},
    };
    const std::vector<uint8_t> data = random_bytes(0x30000, 5);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(row.node, row.flash);
        settings(row.settings);
        user_settings(row.user_settings);
        group_file(row.group, data);
        const ZENTREL_PROGRAM_RUN r = pgm("pv;group.pof@1");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        if (row.line != nullptr)
        {
            EXPECT_NE(r.out.find(row.line), std::string::npos) << r.out;
        }
        if (row.registers != nullptr)
        {
            const std::string shown = zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", m_board}).out;
            EXPECT_NE(shown.find(std::string("flash 1 registers ") + row.registers), std::string::npos) << shown;
        }
        expect_flashes_hold(data, 1);
    }
}

// Runs that must fail, and say why, with the flash as it was where nothing
// was to be written.
TEST_F(QpflRuns, FaultsFailTheRun)
{
    struct ROW
    {
        const char* what;
        std::string node;
        std::string flash;
        unsigned count;
        const char* user_settings;
        const char* operation;
        const char* line;
        std::vector<std::string> fault_switch = {};  // simboard fault's name and value
    } rows[] = {
        {"never granted", R"("never_granted": true)", MICRON_128, 1, "", "pv",
         "Error (209075): Serial Flash Loader Active Serial Memory Interface on device 1 is not granted ."},
        {"never granted by the fault switch", "", MICRON_128, 1, "", "pv",
         "Error (209075): Serial Flash Loader Active Serial Memory Interface on device 1 is not granted .",
         {"qpfl_never_granted", "1"}},
        {"a flipped bit by the fault switch", "", MICRON_128, 1, "", "pv",
         "Error (209027): Verification failed for device number 1", {"qpfl_flipped_bit", "4099"}},
        {"a flash busy for ever by the fault switch", "", MICRON_128, 1, "", "pv", "Error (209012): Operation failed",
         {"qpfl_flash_busy", "1"}},
        {"only the old node id", R"("old_node_id": true)", MICRON_128, 1, "", "pv",
         "Error (209062): Flash Loader IP not loaded on device 1"},
        {"a flipped bit, standard verify", "", std::string(MICRON_128) + R"(, "flipped_bit": 4099)", 1, "", "pv",
         "Error (209048): Verify (address 0x00000200: read 0x91, expected 0x81) failure on device number 1\n"
         "Error (209027): Verification failed for device number 1"},
        {"a flipped bit, on-chip verify", "", std::string(MICRON_128) + R"(, "flipped_bit": 4099)", 1, "81=1\n", "pv",
         "Error (209048): Verify (the loader's compare of the pages at 0x00000000 to 0x00003FFF) failure on device "
         "number 1\nError (209027): Verification failed for device number 1"},
        {"a flipped bit, blank-check", "", std::string(MICRON_128) + R"(, "flipped_bit": 4099)", 1, "", "b",
         "Error (209026): Blank-Check failed on device 1"},
        {"a flipped bit, on-chip blank-check", "", std::string(MICRON_128) + R"(, "flipped_bit": 4099)", 1, "81=1\n",
         "b", "Error (209026): Blank-Check failed on device 1"},
        {"busy forever", "", std::string(MICRON_128) + R"(, "busy_forever": true)", 1, "", "pv",
         "Error (209012): Operation failed"},
        {"protection that does not clear", "", std::string(MICRON_128) + R"(, "status": "0x1C", "protection_stuck": true)",
         1, "", "pv", "Error (209012): Operation failed"},
        {"protection that would clear only on a third rewrite", "",
         std::string(MICRON_128) + R"(, "status": "0x1C", "protection_stuck": 2)", 1, "", "pv",
         "Error (209012): Operation failed"},
        {"a second flash of other ids", R"("second_flash": {"size": "0x1000000", "id": "0xEF4018"})", MICRON_128, 2, "",
         "pv", "Error (209012): Operation failed"},
    };
    const std::vector<uint8_t> data = random_bytes(0x20000, 9);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(row.node, row.flash, row.count);
        user_settings(row.user_settings);
        group_file(row.count == 2 ? "QSPI_256Mb" : "QSPI_128Mb", data);
        if (!row.fault_switch.empty())
        {
            ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("simboard"), "fault", m_board, "1", row.fault_switch[0],
                                             row.fault_switch[1]})
                          .status,
                      0);
        }
        const ZENTREL_PROGRAM_RUN r = pgm(std::string(row.operation) + ";group.pof@1");
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE((r.out + r.err).find(row.line), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.out.find("Successfully performed"), std::string::npos) << r.out;
    }
}

// The file's data against the group, in bits: a page that ends a little
// past the last address is refused as a whole 256-Mbit file is.
TEST_F(QpflRuns, AFileLargerThanTheGroupIsRefused)
{
    struct ROW
    {
        const char* name;
        std::vector<std::string> pages;  // pgmfile's page options
        const char* size;                // the Mbit the message names
    };
    const ROW rows[] = {
        {"a whole 256-Mbit file", {}, "256"},
        {"a page 256 bytes past the group's end", {"--pages", "0xFFFF00:0x200"}, "129"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        board("", MICRON_128);
        std::vector<std::string> make = {zentrel_program("pgmfile"), "make", "--device", "ZT1A", "--flash",
                                         "QSPI_256Mb", "--seed", "3", "-o", "big.pof"};
        make.insert(make.end(), row.pages.begin(), row.pages.end());
        const ZENTREL_PROGRAM_RUN made = zentrel_run_in(m_dir, make);
        ASSERT_EQ(made.status, 0) << made.err;
        const ZENTREL_PROGRAM_RUN r = pgm("pv;big.pof@1");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(std::string("Error (209079): Programmer Object File (") + row.size +
                             "Mb) is larger than the Quad SPI Flash device QSPI_128Mb"),
                  std::string::npos)
            << r.out << r.err;
        EXPECT_EQ(flash(1), std::vector<uint8_t>(0x1000000, 0xFF)) << "nothing was erased or written";
    }
}

// The loader answers whatever design runs: the FPGA scanned must be the
// file's before anything reaches the flashes.
TEST_F(QpflRuns, AFileForAnotherFpgaIsRefused)
{
    board("", MICRON_128);
    const ZENTREL_PROGRAM_RUN made =
        zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZN1F40", "--flash", "QSPI_128Mb",
                               "--seed", "3", "--size", "4096", "-o", "other.pof"});
    ASSERT_EQ(made.status, 0) << made.err;
    const ZENTREL_PROGRAM_RUN r = pgm("pv;other.pof@1");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Error (209081): Can't use the file for the flash memory behind device 1. The flash file was "
                         "made for device ZN1F40 (JTAG ID code 0x02A01EFD), but the flash loader runs on device ZT1A "
                         "(JTAG ID code 0x020B1EFD)."),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(r.out.find("Successfully performed"), std::string::npos) << r.out;
    EXPECT_EQ(flash(1), std::vector<uint8_t>(0x1000000, 0xFF)) << "nothing was erased or written";
}

// Examine reads the whole group into flash_examine.pof, which programs a
// fresh board to the same contents; without a device the group is the one
// the loader finds. --initcfg reconfigures the FPGA once.
TEST_F(QpflRuns, ExamineWritesTheGroupToFlashExaminePof)
{
    const struct
    {
        const char* what;
        std::string flash;
        unsigned count;
        const char* group;
        const char* operation;
    } rows[] = {
        {"the group named", MICRON_128, 1, "QSPI_128Mb", "e;out.pof;QSPI_128Mb@1"},
        {"one flash, no device named", MICRON_16, 1, "QSPI_16Mb", "e;out.pof@1"},
        {"two flashes, no device named: QSPI_16Mb*2", MICRON_16, 2, "QSPI_32Mb", "e;out.pof@1"},
    };
    const std::vector<uint8_t> data = random_bytes(0x40000, 4);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        board("", row.flash, row.count);
        group_file(row.group, data);
        ASSERT_EQ(pgm("pv;group.pof@1").status, 0);
        fs::remove(m_dir / "flash_examine.pof");
        const ZENTREL_PROGRAM_RUN examined = pgm(row.operation, {"--initcfg"});
        ASSERT_EQ(examined.status, 0) << examined.out << examined.err;
        EXPECT_NE(examined.out.find(std::string("Writing examined data from device ") + row.group), std::string::npos)
            << examined.out;
        ASSERT_TRUE(fs::exists(m_dir / "flash_examine.pof")) << examined.out;
        const std::string shown = zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", m_board}).out;
        EXPECT_NE(shown.find("configurations 1"), std::string::npos) << shown;

        board("", row.flash, row.count);
        const ZENTREL_PROGRAM_RUN again = pgm("pv;flash_examine.pof@1");
        ASSERT_EQ(again.status, 0) << again.out << again.err;
        expect_flashes_hold(data, row.count);
    }
}

// An examine that names no device when no loader gives a group: the loader
// says why, and the operation string is refused; nothing is written.
TEST_F(QpflRuns, ExamineWithoutADeviceNeedsALoaderThatAnswers)
{
    const struct
    {
        const char* what;
        const char* node;
        std::vector<std::string> lines;
    } rows[] = {
        {"never granted", R"("never_granted": true)",
         {"Error (209075): Serial Flash Loader Active Serial Memory Interface on device 1 is not granted .",
          "is illegal. Refer to --help"}},
        {"only the old node id", R"("old_node_id": true)", {"is illegal. Refer to --help"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(row.node, MICRON_128);
        const ZENTREL_PROGRAM_RUN r = pgm("e;out.pof@1");
        EXPECT_EQ(r.status, 2) << r.out << r.err;
        for (const std::string& line : row.lines)
        {
            EXPECT_NE(r.err.find(line), std::string::npos) << r.out << r.err;
        }
        EXPECT_FALSE(fs::exists(m_dir / "flash_examine.pof"));
    }
}

}  // namespace
