// The serial flash behind the loader as a user programs it: zentrel_pgm run
// as a child process against loader boards of the tests' own, with the
// virtual clock; what reached each simulated flash is read back through
// simboard's CRC of the flash array.
#include "progdata.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t FLASH_BYTES = 0x200000;
constexpr uint32_t SECTOR_BYTES = 0x10000;

// Each run names its board.
class SflRuns : public ZENTREL_BOARD_TEST
{
protected:
    SflRuns() : ZENTREL_BOARD_TEST("sfl_runs_", "") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }
    // A .jic of the flash image as given (no loader design in it); extra:
    // more of pgmfile's options (a later --flash wins).
    std::string raw_jic(const std::string& name, const std::vector<uint8_t>& image,
                        const std::vector<std::string>& extra = {}) const
    {
        const fs::path raw = m_dir / (name + ".bin");
        std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), long(image.size()));
        const std::string path = (m_dir / name).string();
        std::vector<std::string> command = {zentrel_program("pgmfile"), "make", "--device", "ZT1A", "--flash", "ZS16",
                                            "--size", std::to_string(image.size()), "--input", raw.string(), "-o", path};
        command.insert(command.end(), extra.begin(), extra.end());
        const ZENTREL_PROGRAM_RUN made = zentrel_run_in(m_dir, command);
        EXPECT_EQ(made.status, 0) << made.err;
        return path;
    }
    static std::vector<uint8_t> seeded(size_t bytes, unsigned seed)
    {
        std::vector<uint8_t> image(bytes);
        uint32_t x = seed * 2654435761u + 1;
        for (uint8_t& b : image)
            b = uint8_t((x = x * 1664525u + 1013904223u) >> 24);
        return image;
    }
    // The flash data of a .jic as a flash holds it (0xFF past it).
    static std::vector<uint8_t> flash_data(const std::string& file, uint32_t flash_bytes = FLASH_BYTES)
    {
        std::vector<uint8_t> flash(flash_bytes, 0xFF);
        place(flash, file);
        return flash;
    }

    // A .jic for ZT1A with the flash behind it, of seeded data.
    std::string jic(const std::string& name, unsigned bytes, unsigned seed, const std::string& flash = "ZS16") const
    {
        const std::string path = (m_dir / name).string();
        const ZENTREL_PROGRAM_RUN made =
            zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZT1A", "--flash", flash, "--size",
                                   std::to_string(bytes), "--seed", std::to_string(seed), "-o", path});
        EXPECT_EQ(made.status, 0) << made.err;
        return path;
    }

    // A board whose FPGA holds the loader node: running it already ("hub"),
    // or taking a design over JTAG first ("sram_fpga").
    std::string board(const std::string& name, const std::string& node, bool configured = true) const
    {
        return board(name, std::vector<std::string>{node}, configured);
    }
    // One such FPGA per node, the first at the TDI end.
    std::string board(const std::string& name, const std::vector<std::string>& nodes, bool configured = true) const
    {
        const std::string path = (m_dir / (name + ".json")).string();
        std::ofstream file(path);
        file << R"({"name": ")" << name << R"(", "cable": {"name": "ByteLancer II", "port": "USB-6", "id": 61},
                   "devices": [)";
        for (size_t i = 0; i < nodes.size(); ++i)
            file << (i != 0 ? "," : "") << fpga(nodes[i], configured, nodes.size() - 1);
        file << "]}";
        return path;
    }
    // pad_bits: the other FPGAs' bypass bits ahead of a configuration stream.
    static std::string fpga(const std::string& node, bool configured, size_t pad_bits)
    {
        std::ostringstream file;
        file << R"({"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10,)";
        if (configured)
            file << R"("model": "hub", "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C",
                                                         "USER1": "0x00E"},)";
        else
            file << R"("model": "sram_fpga", "boundary_length": 64, "config_bits": 1048576, "prepad_bits": 32, "chain_pad_bits": )" << pad_bits << R"(,
                       "conf_done_cell": 37, "startup_clocks": 200, "init_wait_us": 1000,
                       "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USERCODE": "0x007",
                                        "SAMPLE": "0x005", "EXTEST": "0x00F", "USER0": {"code": "0x00C", "length": 32},
                                        "USER1": {"code": "0x00E", "length": 32}},
                       "sram_instructions": {"12": "0x002", "16": "0x004", "19": "0x003", "22": "0x00D", "28": "0x1D0",
                                             "38": "0x0A8", "39": "0x0A9", "40": "0x281"},)";
        file << R"("hub": {"nodes": [)" << node << "]}}";
        return file.str();
    }

    ZENTREL_PROGRAM_RUN run(const std::string& board, const std::string& operation) const
    {
        return run(board, std::vector<std::string>{operation});
    }
    ZENTREL_PROGRAM_RUN run(const std::string& board, const std::vector<std::string>& operations) const
    {
        ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        std::vector<std::string> command = {zentrel_program("zentrel_pgm"), "-c", "1", "-m", "JTAG"};
        for (const std::string& operation : operations)
            command.insert(command.end(), {"-o", operation});
        return zentrel_run_in(m_dir, command);
    }

    // The CRC-32 lines simboard shows of each flash behind the loaders, in
    // chain order.
    static std::string shown(const std::string& board)
    {
        return zentrel_run_in(fs::current_path(), {zentrel_program("simboard"), "show", board}).out;
    }
    static std::string flash_crcs(const std::string& board)
    {
        std::string crcs;
        std::istringstream text(shown(board));
        for (std::string line; std::getline(text, line);)
            if (line.find(" flash ") != std::string::npos && line.find("CRC-32") != std::string::npos)
                crcs += line.substr(line.find("CRC-32")) + "\n";
        return crcs;
    }
    // What simboard shows of the first flash's registers.
    static std::string registers(const std::string& board)
    {
        const std::string text = shown(board);
        const size_t at = text.find("flash 1 registers");
        return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
    }
    static std::string crc_text(const std::vector<uint8_t>& bytes)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "CRC-32 0x%08X\n", unsigned(zentrel_crc32(bytes)));
        return text;
    }
    // The flash array holding the file's flash image from byte 0 on, each
    // byte in serial order (bit-reversed).
    static void place(std::vector<uint8_t>& flash, const std::string& file)
    {
        PGMIO_BITFIELD data;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file(file, data));
        const uint8_t* bytes = data.get_sec_base_address(0);
        for (size_t i = 0; i < data.get_section(0)->data.n_bits() / 8; ++i)
            flash[i] = zentrel_reversed(bytes[i]);
    }
    static std::string programmed(const std::string& file, uint32_t flash_bytes = FLASH_BYTES)
    {
        std::vector<uint8_t> flash(flash_bytes, 0xFF);
        place(flash, file);
        return crc_text(flash);
    }

    // Seconds of virtual time from "Started" to "Ended Programmer operation".
    static int elapsed(const std::string& out)
    {
        const auto seconds = [&out](const char* label) {
            const size_t at = out.find(label);
            EXPECT_NE(at, std::string::npos) << out;
            if (at == std::string::npos)
                return 0;
            const std::string clock = out.substr(out.find(':', at + std::strlen(label)) - 2, 8);
            return std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 +
                   std::stoi(clock.substr(6, 2));
        };
        return seconds("Ended Programmer operation at") - seconds("Started Programmer operation at");
    }

    static void expect_in_order(const std::string& out, std::initializer_list<const char*> lines)
    {
        size_t at = 0;
        for (const char* line : lines)
        {
            at = out.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << " (in this order)\n" << out;
        }
    }
};

// Loaders 0 (counter framing), 1 and 3 (page mode asked for): a fresh FPGA
// takes the .jic's loader design, then its flash takes the image.
TEST_F(SflRuns, EveryLoaderVersionProgramsTheFlashAfterItsDesignIsConfigured)
{
    const std::string file = jic("x.jic", 70000, 3);
    struct ROW
    {
        int version;
        const char* settings;
    } rows[] = {
        {0, ""},
        {1, ""},
        {3, "PGM_ENHANCED_SFL_SWITCH_VERSION=1\nperform_enhanced_asc_bulk_erase=1\n"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.version);
        settings(row.settings);
        const std::string fpga = board("v" + std::to_string(row.version),
                                       R"({"kind": "sfl", "version": )" + std::to_string(row.version) + "}", false);
        const ZENTREL_PROGRAM_RUN result = run(fpga, "pi;" + file + "@1");
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        expect_in_order(result.out, {"Configuration succeeded -- 1 device(s) configured",
                                     "Start Serial Flash Loader programming", "Device 1 silicon ID is 0x14",
                                     "Programming device(s)", "End Serial Flash Loader programming",
                                     "Successfully performed operation(s)"});
        EXPECT_EQ(flash_crcs(fpga), programmed(file));
    }
}

// Sector by sector: every sector the data reaches is erased, the last
// partial one too; the sectors past the data keep what they held.
TEST_F(SflRuns, SectorEraseErasesEverySectorTheDataReaches)
{
    const std::string large = jic("large.jic", 3 * SECTOR_BYTES, 1);
    const std::string small = jic("small.jic", SECTOR_BYTES + 1, 2);
    std::vector<uint8_t> expected(FLASH_BYTES, 0xFF);
    place(expected, large);
    std::fill(expected.begin(), expected.begin() + 2 * SECTOR_BYTES, 0xFF);
    place(expected, small);
    for (int version : {0, 1})
    {
        SCOPED_TRACE(version);
        const std::string fpga = board("sectors" + std::to_string(version),
                                       R"({"kind": "sfl", "version": )" + std::to_string(version) + "}");
        settings("");
        ASSERT_EQ(run(fpga, "p;" + large + "@1").status, 0);
        settings("perform_asc_sector_erase=1\n");
        const ZENTREL_PROGRAM_RUN result = run(fpga, "p;" + small + "@1");
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_EQ(flash_crcs(fpga), crc_text(expected));
    }
}

// A flash that never ends its write: each wait gives up after its own time
// of virtual time, and the run fails having touched nothing more.
TEST_F(SflRuns, StatusPollsGiveUpAfterTheirTime)
{
    const std::string file = jic("x.jic", 4096, 4);
    const std::string busy = R"(, "flash": {"busy_forever": true}})";
    struct ROW
    {
        int version;
        const char* settings;
        int seconds;  // the poll's timeout
    } rows[] = {
        // (The bulk erases' 160 and 400 s cost a minute of host time each:
        // millions of polls 100 us apart.)
        {1, "perform_asc_sector_erase=1\n", 4},
        {0, "perform_asc_sector_erase=1\n", 4},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.version) + " " + row.settings);
        settings(row.settings);
        const std::string fpga =
            board("busy", R"({"kind": "sfl", "version": )" + std::to_string(row.version) + busy);
        const ZENTREL_PROGRAM_RUN result = run(fpga, "p;" + file + "@1");
        EXPECT_EQ(result.status, 3) << result.out;
        EXPECT_EQ(result.out.find("Successfully performed operation(s)"), std::string::npos) << result.out;
        EXPECT_NE(result.err.find("Error (209012): Operation failed"), std::string::npos) << result.err;
        const int took = elapsed(result.out);
        EXPECT_GT(took, row.seconds);
        EXPECT_LT(took, row.seconds + 3);
    }
}

// What the set-up and the identification refuse, each naming the device,
// and what they take.
TEST_F(SflRuns, FlashSetUpsBehindTheLoader)
{
    const std::string file = jic("x.jic", 4096, 5);
    const std::string same = R"({"signature": "0x14"}, {"signature": "0x14"})";
    struct ROW
    {
        const char* name;
        std::string node;
        int status;
        const char* says;
        const char* user_settings = "";
    } rows[] = {
        {"protected_v1", R"({"kind": "sfl", "version": 1, "flash": {"status": "0x1C"}})", 3,
         "Error (209077): Can't erase or program protected sectors in the Kelso/Kelsq device"},
        {"protected_v0", R"({"kind": "sfl", "version": 0, "flash": {"status": "0x08"}})", 3,
         "Error (209077): Can't erase or program protected sectors in the Kelso/Kelsq device"},
        {"unknown_v0", R"({"kind": "sfl", "version": 0, "flash": {"signature": "0x77", "id": "0x010203"}})", 3,
         "Error (209025): Can't recognize silicon ID for device 1."},
        {"cascaded_mixed", R"({"kind": "sfl", "version": 1, "flashes": [{"signature": "0x14"},
                                {"signature": "0x16", "size": "0x800000"}]})",
         3, "Error (16280): Multiple serial flash devices at index 1 do not match."},
        // Behind several chip selects (two of a kind, or the second absent)
        // a file for one small flash is refused.
        {"cascaded_same", R"({"kind": "sfl", "version": 1, "flashes": [)" + same + "]}", 3,
         "Error (16281): Device at index 1 only supports 256 Mb and larger serial flash devices. Expected serial "
         "flash of 1 0 Mb, but found serial flash devices of 2 16 Mb."},
        {"second_missing", R"({"kind": "sfl", "version": 1, "chip_selects": 2})", 3,
         "found serial flash devices of 1 16 Mb"},
        // A flash that comes up protected is unprotected once identified;
        // with the unprotect option (per-user setting 82) any protected
        // flash is, instead of being refused.
        {"startup_protected_v1", R"({"kind": "sfl", "version": 1, "flash": {"signature": "0x15", "status": "0x1C"}})",
         0, ""},
        {"startup_protected_v0", R"({"kind": "sfl", "version": 0, "flash": {"signature": "0x15", "status": "0x1C"}})",
         0, ""},
        {"unprotect_option", R"({"kind": "sfl", "version": 1, "flash": {"status": "0x1C"}})", 0, "", "82=1\n"},
        // Chip-select counts of no meaning are taken as one: the flash takes
        // the file.
        {"no_chip_selects", R"({"kind": "sfl", "version": 1, "chip_selects": 0})", 0, ""},
        {"nine_chip_selects", R"({"kind": "sfl", "version": 1, "chip_selects": 9})", 0, ""},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        fs::create_directories(m_dir / "config" / "zentrel");
        std::ofstream(m_dir / "config" / "zentrel" / "user.ini") << row.user_settings;
        const std::string fpga = board(row.name, row.node);
        const std::string before = flash_crcs(fpga);
        const ZENTREL_PROGRAM_RUN result = run(fpga, "p;" + file + "@1");
        EXPECT_EQ(result.status, row.status) << result.out << result.err;
        EXPECT_NE(result.err.find(row.says), std::string::npos) << result.err;
        if (row.status != 0)
        {
            EXPECT_EQ(flash_crcs(fpga), before);
            EXPECT_EQ(result.out.find("Successfully performed operation(s)"), std::string::npos);
            continue;
        }
        const std::string crcs = flash_crcs(fpga);
        EXPECT_EQ(crcs.substr(0, crcs.find('\n') + 1), programmed(file));
        EXPECT_EQ(crcs.substr(crcs.find('\n') + 1), before.substr(before.find('\n') + 1)) << "only the first flash";
    }
}

// A test rig's detection (per-user setting 94, bit 0x400) names the flash
// in the setting and programs nothing, so the run fails saying so.
TEST_F(SflRuns, TheTestRigsDetectionNamesTheFlashAndProgramsNothing)
{
    fs::create_directories(m_dir / "config" / "zentrel");
    std::ofstream(m_dir / "config" / "zentrel" / "user.ini") << "94=1024\n";
    const std::string fpga =
        board("rig", R"({"kind": "sfl", "version": 1, "flash": {"signature": "0x18", "size": "0x1000000"}})");
    const std::string before = flash_crcs(fpga);
    const ZENTREL_PROGRAM_RUN result = run(fpga, "p;" + jic("x.jic", 4096, 7) + "@1");
    EXPECT_EQ(result.status, 3) << result.out;
    EXPECT_NE(result.err.find("per-user setting 94) named the serial flash; nothing was programmed"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("Successfully performed operation(s)"), std::string::npos) << result.out;
    EXPECT_EQ(flash_crcs(fpga), before);
    std::ifstream stored(m_dir / "config" / "zentrel" / "user.ini");
    const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("94=3072"), std::string::npos) << text;  // KELSO128: code 1 in bits 11 to 13
}

// A 256 Mbit flash takes 4-byte addresses: a version-2 loader can't reach
// it; behind a version 3 the loader's flag and the flash switch, and the
// page past 16 MiB lands at its own address (with 3-byte addresses it
// would overwrite the first page).
TEST_F(SflRuns, FourByteFlashesNeedTheThirdLoader)
{
    settings("PGM_ENHANCED_SFL_SWITCH_VERSION=1\nperform_enhanced_asc_bulk_erase=1\nPGME_ALLOW_ALL_SMALLER_FILE=1\n");
    constexpr uint32_t FLASH_256 = 0x2000000;
    const std::string file = jic("large.jic", 0x1000100, 8, "ZS512");
    const std::string flash = R"(, "flash": {"size": "0x2000000", "id": "0xEF4019", "signature": "0"}})";
    const std::string v2 = board("v2", R"({"kind": "sfl", "version": 2)" + flash);
    const std::string before = flash_crcs(v2);
    const ZENTREL_PROGRAM_RUN refused = run(v2, "p;" + file + "@1");
    EXPECT_EQ(refused.status, 3) << refused.out;
    EXPECT_NE(refused.err.find("Error (209080): Can't perform operation on Kelso256 with current SFL IP version for "
                               "device 1"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(flash_crcs(v2), before);

    const std::string v3 = board("v3", R"({"kind": "sfl", "version": 3)" + flash);
    const ZENTREL_PROGRAM_RUN result = run(v3, "p;" + file + "@1");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(flash_crcs(v3), programmed(file, FLASH_256));
}

// Two FPGAs with a loader each: plain loaders find their own bits in the
// shared stream by their counters; versions 2 and 3 go together.
TEST_F(SflRuns, TwoLoadersInOneChainProgramTheirOwnFlashes)
{
    const std::string first = jic("first.jic", 5000, 9);
    const std::string second = jic("second.jic", 3000, 10);
    struct ROW
    {
        int versions[2];
        const char* settings;
    } rows[] = {
        {{0, 0}, ""},
        {{1, 1}, ""},
        {{2, 3}, "PGM_ENHANCED_SFL_SWITCH_VERSION=1\nperform_enhanced_asc_bulk_erase=1\n"},
    };
    for (const ROW& row : rows)
    {
        const std::string name = "pair" + std::to_string(row.versions[0]) + std::to_string(row.versions[1]);
        SCOPED_TRACE(name);
        settings(row.settings);
        const std::string chain =
            board(name, {R"({"kind": "sfl", "version": )" + std::to_string(row.versions[0]) + "}",
                         R"({"kind": "sfl", "version": )" + std::to_string(row.versions[1]) + "}"});
        const ZENTREL_PROGRAM_RUN result = run(chain, {"p;" + first + "@1", "p;" + second + "@2"});
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        expect_in_order(result.out, {"Device 1 silicon ID is 0x14", "Device 2 silicon ID is 0x14",
                                     "Successfully performed operation(s)"});
        EXPECT_EQ(flash_crcs(chain), programmed(first) + programmed(second));
    }
}

// Letter I asks the .jic to configure the FPGA: one made from a raw flash
// image holds no loader design, and the run says so instead of succeeding.
TEST_F(SflRuns, AJicWithoutALoaderDesignCantConfigureTheFpga)
{
    std::ofstream(m_dir / "raw.bin", std::ios::binary) << std::string(4096, 'Z');
    const std::string file = (m_dir / "plain.jic").string();
    ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZT1A", "--flash", "ZS16",
                                     "--size", "4096", "--input", (m_dir / "raw.bin").string(), "-o", file})
                  .status,
              0);
    const std::string fpga = board("running", R"({"kind": "sfl", "version": 1})");
    const std::string before = flash_crcs(fpga);
    const ZENTREL_PROGRAM_RUN result = run(fpga, "pi;" + file + "@1");
    EXPECT_EQ(result.status, 3) << result.out;
    EXPECT_NE(result.err.find("Device ZT1A has no configuration data to download"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("Successfully performed operation(s)"), std::string::npos) << result.out;
    EXPECT_EQ(flash_crcs(fpga), before);
}

// The debug-capture build of the loader is a loader too: the shipped board's
// fresh FPGA takes the .jic's design, then its flash takes the image, and
// the capture memory is still there for the waveform viewer.
TEST_F(SflRuns, TheDebugCaptureLoaderProgramsItsFlash)
{
    const std::string file = jic("good.jic", 65536, 1);
    const ZENTREL_PROGRAM_RUN result = run("sfl_debug", "pvi;" + file + "@1");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.err.find("is not granted"), std::string::npos) << result.err;
    expect_in_order(result.out, {"Configuration succeeded -- 1 device(s) configured",
                                 "Start Serial Flash Loader programming", "Device 1 silicon ID is 0x14",
                                 "Programming device(s)", "verification on device(s)", "End Serial Flash Loader programming",
                                 "Successfully performed operation(s)"});
    EXPECT_EQ(flash_crcs("sfl_debug"), programmed(file));
    EXPECT_NE(shown("sfl_debug").find("debug information"), std::string::npos);
}

// The protection bits are non-volatile: a flash unprotected by one run
// (the unprotect option) stays unprotected for the next.
TEST_F(SflRuns, AnUnprotectedFlashStaysUnprotected)
{
    const std::string file = jic("x.jic", 4096, 11);
    const std::string fpga = board("kept", R"({"kind": "sfl", "version": 1, "flash": {"status": "0x1C"}})");
    fs::create_directories(m_dir / "config" / "zentrel");
    const auto run_with = [&](const char* user_settings) {
        std::ofstream(m_dir / "config" / "zentrel" / "user.ini") << user_settings;
        return run(fpga, "p;" + file + "@1");
    };
    EXPECT_EQ(run_with("").status, 3);
    EXPECT_EQ(run_with("82=1\n").status, 0);
    const ZENTREL_PROGRAM_RUN again = run_with("");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(flash_crcs(fpga), programmed(file));
}

// Flashes with a register set-up of their own, identified by their
// identification bytes: the Micron type's non-volatile configuration
// register keeps its dummy clocks and gets the rest of what a plain mode
// wants (0xEFFF from 0xFFFF, written low byte last); the Spansion type's
// configuration register gets bits 7 and 1. A second run keeps them.
TEST_F(SflRuns, VendorSetUpsSetTheirRegisters)
{
    const std::string file = jic("x.jic", 4096, 12);
    struct ROW
    {
        const char* name;
        const char* id;
        const char* registers;
    } rows[] = {
        {"micron", "0x20BA18", "status 0x00, configuration 0x00, non-volatile 0xFFEF"},
        {"spansion", "0x012018", "status 0x00, configuration 0x82, non-volatile 0xFFFF"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string fpga = board(row.name, std::string(R"({"kind": "sfl", "version": 1, "flash": {"id": ")") +
                                                     row.id + R"(", "signature": "0", "size": "0x1000000"}})");
        for (int pass = 0; pass < 2; ++pass)
        {
            const ZENTREL_PROGRAM_RUN result = run(fpga, "p;" + file + "@1");
            EXPECT_EQ(result.status, 0) << result.out << result.err;
            EXPECT_EQ(registers(fpga), std::string("flash 1 registers ") + row.registers);
        }
        EXPECT_EQ(flash_crcs(fpga), programmed(file, 0x1000000));
    }
}

// A Micron-type flash left in quad or dual I/O mode answers no single-lane
// command: when the loader's grant allows it, its configuration registers
// are written back to single lane on its own lanes, clock by clock.
TEST_F(SflRuns, AFlashLeftInQuadOrDualModeIsRecovered)
{
    const std::string file = jic("x.jic", 4096, 13);
    struct ROW
    {
        const char* name;
        const char* nv_config;
        bool recovery;
        int status;
    } rows[] = {
        {"quad", "0xFFF7", true, 0},
        {"dual", "0xFFFB", true, 0},
        {"quad_without_recovery", "0xFFF7", false, 3},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string fpga =
            board(row.name, std::string(R"({"kind": "sfl", "version": 1, "lane_recovery": )") +
                                (row.recovery ? "true" : "false") +
                                R"(, "flash": {"id": "0x20BA18", "signature": "0", "size": "0x1000000",
                                               "io_modes": true, "nv_config": ")" +
                                row.nv_config + R"("}})");
        const ZENTREL_PROGRAM_RUN result = run(fpga, "p;" + file + "@1");
        EXPECT_EQ(result.status, row.status) << result.out << result.err;
        if (row.status != 0)
        {
            EXPECT_NE(result.err.find("Error (209025): Can't recognize silicon ID for device 1."), std::string::npos)
                << result.err;
            continue;
        }
        EXPECT_EQ(flash_crcs(fpga), programmed(file, 0x1000000));
        EXPECT_EQ(registers(fpga), "flash 1 registers status 0x00, configuration 0x00, non-volatile 0xCFEF");
    }
}

// With --initcfg the loader's end starts the FPGA's configuration from the
// flash: instruction 28, loaded once into every loader device together
// (each FPGA counts its own loads); without it, never.
TEST_F(SflRuns, InitiateConfigurationLoadsInstruction28OnceAtTheEnd)
{
    const std::string first = jic("first.jic", 4096, 14);
    const std::string second = jic("second.jic", 4096, 15);
    struct ROW
    {
        const char* name;
        std::vector<std::string> options;
        unsigned devices;
        const char* loads;  // each FPGA's count, as simboard shows it
    } rows[] = {
        {"plain", {"-o", "pi;" + first + "@1"}, 1, "1:0 "},
        {"initcfg", {"-i", "-o", "pi;" + first + "@1"}, 1, "1:1 "},
        {"initcfg_two_devices", {"-i", "-o", "pi;" + first + "@1", "-o", "pi;" + second + "@2"}, 2, "1:1 2:1 "},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string node = R"({"kind": "sfl", "version": 1})";
        const std::string path = board(row.name, std::vector<std::string>(row.devices, node), false);
        ::setenv("ZENTREL_SIM_BOARDS", path.c_str(), 1);
        std::vector<std::string> command = {zentrel_program("zentrel_pgm"), "-c", "1", "-m", "JTAG"};
        command.insert(command.end(), row.options.begin(), row.options.end());
        const ZENTREL_PROGRAM_RUN result = zentrel_run_in(m_dir, command);
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        std::string loads;
        std::istringstream shown_text(shown(path));
        unsigned device = 0;
        for (std::string line; std::getline(shown_text, line);)
        {
            if (line.rfind("device ", 0) == 0)
                ++device;
            const size_t at = line.find("initiate configuration (28)");
            if (at != std::string::npos)
                loads += std::to_string(device) + ":" + std::to_string(std::stoi(line.substr(at + 27))) + " ";
        }
        EXPECT_EQ(loads, row.loads) << shown(path);
    }
}

// A chain read from the cable lists the server's dummy bit as a device of
// its own: the run over it ends as a process should (it used to free that
// element twice and abort), and says nothing of success it did not have.
TEST_F(SflRuns, AChainWithADummyBitEndsCleanly)
{
    const std::string path = board("dummy", std::vector<std::string>(2, R"({"kind": "sfl", "version": 1})"));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t second = text.find(R"({"name": "ZT1A")", text.find(R"({"name": "ZT1A")") + 1);
    text.insert(second, R"({"name": "PGM_DUMMY_PART", "model": "generic", "idcode": "0x0DD00EFD", "ir_length": 2,
                            "instructions": {"BYPASS": "0x3", "IDCODE": "0x1"}},)");
    std::ofstream(path) << text;
    const ZENTREL_PROGRAM_RUN result = run(path, "p;" + jic("x.jic", 4096, 16) + "@1");
    EXPECT_TRUE(result.status == 0 || result.status == 3) << result.status << result.err;
    EXPECT_NE(result.out.find("Device 2 is a dummy bit in JTAG chain."), std::string::npos) << result.out;
    if (result.status != 0)
    {
        EXPECT_EQ(result.out.find("Successfully performed operation(s)"), std::string::npos) << result.out;
    }
}

// Verify, blank check and examine in each loader form: the plain loader's
// page reads, the enhanced verify reads, the speed mode's pipelined reads
// and the loader's CRCs (per-user setting 81 or bit 0x100 of 94, the
// sector path and the whole-device one). A fresh FPGA takes the loader
// design first; then the flash verifies, is not blank, and examines to
// the file's data.
TEST_F(SflRuns, EveryLoaderFormReadsTheFlashBack)
{
    const std::string file = jic("x.jic", 70000, 12);
    struct ROW
    {
        int version;
        const char* user;
        const char* settings;
        const char* verifying;
    } rows[] = {
        {0, "", "", "Info (209021): Performing verification on device(s)"},
        {1, "", "", "Info (209021): Performing standard verification on device(s)"},
        {3, "", "", "Info (209021): Performing standard verification on device(s)"},
        {3, "81=1\n", "", "Info (209021): Performing CRC verification on device(s)"},
        {2, "94=256\n", "", "Info (209021): Performing CRC verification on device(s)"},
        {3, "81=1\n", "perform_enhanced_asc_bulk_erase=1\n", "Info (209021): Performing CRC verification on device(s)"},
        {2, "", "perform_enhanced_asc_bulk_erase=1\nPGM_ENHANCED_SFL_POLL_STATUS=1\n",
         "Info (209021): Performing standard verification on device(s)"},
    };
    for (const ROW& row : rows)
    {
        const std::string name = "v" + std::to_string(row.version) + "_" + std::to_string(&row - rows);
        SCOPED_TRACE(name);
        settings(row.settings);
        user_settings(row.user);
        const std::string fpga = board(name, R"({"kind": "sfl", "version": )" + std::to_string(row.version) + "}", false);
        ASSERT_EQ(run(fpga, "pi;" + file + "@1").status, 0);
        const ZENTREL_PROGRAM_RUN verified = run(fpga, "pv;" + file + "@1");
        EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
        expect_in_order(verified.out, {"Programming device(s)", row.verifying, "Successfully performed operation(s)"});
        EXPECT_EQ(flash_crcs(fpga), programmed(file));

        const ZENTREL_PROGRAM_RUN blank = run(fpga, "b;" + file + "@1");
        EXPECT_EQ(blank.status, 3) << blank.out;
        EXPECT_NE(blank.err.find("Error (209026): Blank-Check failed on device 1"), std::string::npos) << blank.err;

        const std::string out = (m_dir / (name + "_out.jic")).string();
        const ZENTREL_PROGRAM_RUN examined = run(fpga, "e;" + out + ";ZS16@1");
        EXPECT_EQ(examined.status, 0) << examined.out << examined.err;
        EXPECT_NE(examined.out.find("Writing examined data from device ZS16 at position 1 to file " + out),
                  std::string::npos)
            << examined.out;
        EXPECT_TRUE(flash_data(out) == flash_data(file));
    }
}

// Where a read-back fails it says so, naming the place before the device's
// error: a flipped bit in word 2 of page 5, a written flash blank-checked
// (by reading, by CRC), a loader whose CRC of page 7 is wrong.
TEST_F(SflRuns, ReadBackFailuresNameThePlace)
{
    const std::string file = jic("x.jic", 70000, 13);
    const std::string flipped = std::to_string((5 * 256 + 2 * 4) * 8 + 3);
    struct ROW
    {
        std::string node;
        const char* user;
        const char* operation;
        const char* error;
        const char* place;  // the error before it that names where
    } rows[] = {
        {R"({"kind": "sfl", "version": 3, "flash": {"flipped_bit": )" + flipped + "}}", "", "pv",
         "Error (209027): Verification failed for device number 1",
         "Error (209048): Verify (address 0x00000508) failure on device number 1\n"},
        {R"({"kind": "sfl", "version": 3, "flash": {"flipped_bit": )" + flipped + "}}", "", "b",
         "Error (209026): Blank-Check failed on device 1",
         "Error (209048): Blank-Check (address 0x00000000) failure on device number 1\n"},
        {R"({"kind": "sfl", "version": 3, "crc_wrong_page": 7})", "81=1\n", "pv",
         "Error (209027): Verification failed for device number 1",
         "Error (209048): Verify (page 7, address 0x00000700: its CRC reads 0x5C21, expected 0x5C20) failure on "
         "device number 1\n"},
        {R"({"kind": "sfl", "version": 2})", "81=1\n", "b", "Error (209026): Blank-Check failed on device 1",
         "Error (209048): Blank-Check (page 0, address 0x00000000: its CRC reads 0x"},
        {R"({"kind": "sfl", "version": 1, "flash": {"flipped_bit": )" + flipped + "}}", "", "pv",
         "Error (209027): Verification failed for device number 1",
         "Error (209048): Verify (address 0x00000508) failure on device number 1\n"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.node + " " + row.operation);
        user_settings(row.user);
        const std::string fpga = board("faulty", row.node);
        if (row.operation[0] == 'b')
        {
            ASSERT_EQ(run(fpga, "p;" + file + "@1").status, 0);
        }
        const ZENTREL_PROGRAM_RUN result = run(fpga, std::string(row.operation) + ";" + file + "@1");
        EXPECT_EQ(result.status, 3) << result.out;
        EXPECT_NE(result.err.find(row.error), std::string::npos) << result.err;
        const size_t place = result.err.find(row.place);
        EXPECT_NE(place, std::string::npos) << result.err;
        EXPECT_LT(place, result.err.find(row.error)) << result.err;
        EXPECT_EQ(result.out.find("Successfully performed operation(s)"), std::string::npos) << result.out;
    }
}

// Speed-mode programming (versions 2 and 3 by default), each case checked
// by what reached the flashes.
TEST_F(SflRuns, SpeedModeProgramsWhatTheImagesHold)
{
    std::vector<uint8_t> blank_first = seeded(3 * SECTOR_BYTES, 14);
    std::fill(blank_first.begin(), blank_first.begin() + SECTOR_BYTES + 256, 0xFF);
    const std::string late = raw_jic("late.jic", blank_first);
    const std::string early = raw_jic("early.jic", seeded(SECTOR_BYTES + 700, 15));
    std::vector<uint8_t> first_sector = flash_data(early);
    std::fill(first_sector.begin() + SECTOR_BYTES, first_sector.end(), 0xFF);
    const std::string v3 = R"({"kind": "sfl", "version": 3})";
    struct ROW
    {
        const char* name;
        const char* settings;
        const char* user;
        std::vector<std::string> operations;
        std::vector<std::vector<uint8_t>> flashes;
        const char* debug;
    } rows[] = {
        // Sector path, the first image blank at the start, then the other way round.
        {"sector_blank_first", "", "", {"pv;" + late + "@1", "pv;" + early + "@2"}, {flash_data(late), flash_data(early)},
         "Sector Program in Speed Mode"},
        {"sector_data_first", "", "", {"pv;" + early + "@1", "pv;" + late + "@2"}, {flash_data(early), flash_data(late)},
         "Sector Program in Speed Mode"},
        {"polling", "PGM_ENHANCED_SFL_POLL_STATUS=1\n", "", {"pv;" + late + "@1", "pv;" + early + "@2"},
         {flash_data(late), flash_data(early)}, "Polling Status after program"},
        // The whole-device path: the shorter image leaves the set at its end.
        {"whole_device", "perform_enhanced_asc_bulk_erase=1\n", "", {"pv;" + early + "@1", "pv;" + late + "@2"},
         {flash_data(early), flash_data(late)}, "Changing Page at page 259"},
        {"factory", "PGME_SFL_FACTORY_OPTION_ONLY=1\n", "", {"p;" + early + "@1", "p;" + late + "@2"},
         {first_sector, std::vector<uint8_t>(FLASH_BYTES, 0xFF)}, "Sector Program in Speed Mode"},
        {"factory_rig", "", "94=128\n", {"p;" + early + "@1", "p;" + late + "@2"},
         {first_sector, std::vector<uint8_t>(FLASH_BYTES, 0xFF)}, "Sector Program in Speed Mode"},
        {"static_erase_wait", "PGM_ENHANCED_SFL_SECTOR_ERASE_STATIC_WAIT=1\n", "", {"pv;" + late + "@1", "pv;" + early + "@2"},
         {flash_data(late), flash_data(early)}, "Static Wait after sector erase"},
    };
    ::setenv("ZENTREL_DEBUG", "1", 1);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        settings(row.settings);
        user_settings(row.user);
        const std::string chain = board(row.name, {v3, v3});
        const ZENTREL_PROGRAM_RUN result = run(chain, row.operations);
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_NE((result.out + result.err).find(row.debug), std::string::npos) << result.out << result.err;
        EXPECT_EQ(flash_crcs(chain), crc_text(row.flashes[0]) + crc_text(row.flashes[1]));
    }
    ::unsetenv("ZENTREL_DEBUG");
}

// The speed-mode erase leaves sectors without data alone: a flash holding
// old data keeps it where the new image is blank, and the verify, which
// reads every page, finds it; protected sectors with data are refused, a
// protected flash with a blank image is not.
TEST_F(SflRuns, SpeedModeEraseTouchesOnlySectorsWithData)
{
    const std::string old_data = raw_jic("old.jic", seeded(3 * SECTOR_BYTES, 16));
    std::vector<uint8_t> middle(3 * SECTOR_BYTES, 0xFF);
    std::fill(middle.begin() + SECTOR_BYTES, middle.begin() + SECTOR_BYTES + 100, 0x5A);
    const std::string sparse = raw_jic("sparse.jic", middle);
    const std::string fpga = board("erase", R"({"kind": "sfl", "version": 3})");
    ASSERT_EQ(run(fpga, "p;" + old_data + "@1").status, 0);
    const ZENTREL_PROGRAM_RUN result = run(fpga, "p;" + sparse + "@1");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    std::vector<uint8_t> expected = flash_data(old_data);
    std::fill(expected.begin() + SECTOR_BYTES, expected.begin() + 2 * SECTOR_BYTES, 0xFF);
    std::vector<uint8_t> mid = flash_data(sparse);
    std::copy(mid.begin() + SECTOR_BYTES, mid.begin() + SECTOR_BYTES + 100, expected.begin() + SECTOR_BYTES);
    EXPECT_EQ(flash_crcs(fpga), crc_text(expected));
    const ZENTREL_PROGRAM_RUN verified = run(fpga, "v;" + sparse + "@1");
    EXPECT_EQ(verified.status, 3) << verified.out;
    EXPECT_NE(verified.err.find("Error (209027): Verification failed for device number 1"), std::string::npos)
        << verified.err;

    const std::string guarded = board("guarded", R"({"kind": "sfl", "version": 3, "flash": {"status": "0x1C"}})");
    const ZENTREL_PROGRAM_RUN refused = run(guarded, "p;" + sparse + "@1");
    EXPECT_EQ(refused.status, 3) << refused.out;
    EXPECT_NE(refused.err.find("Error (209077): Can't erase or program protected sectors in the Kelso/Kelsq device"),
              std::string::npos)
        << refused.err;
    const std::string blank = raw_jic("blank.jic", std::vector<uint8_t>(SECTOR_BYTES, 0xFF));
    const ZENTREL_PROGRAM_RUN nothing = run(guarded, "p;" + blank + "@1");
    EXPECT_EQ(nothing.status, 0) << nothing.out << nothing.err;
}

// A dummy part of the chain (a one-bit TAP without IDCODE that the JTAG
// server lists as PGM_DUMMY_PART) takes no hub number: the loaders before
// and behind it are found, and each flash takes its own image.
TEST_F(SflRuns, LoadersBehindADummyPartAreFound)
{
    const std::string first = jic("first.jic", 9000, 17);
    const std::string second = jic("second.jic", 5000, 18);
    const std::string loader = fpga(R"({"kind": "sfl", "version": 1})", true, 0);
    const std::string dummy = R"({"name": "PGM_DUMMY_PART", "model": "generic", "ir_length": 1,
                                  "instructions": {"BYPASS": "0x1"}})";
    struct ROW
    {
        const char* name;
        std::string devices;
        std::vector<std::string> operations;
        const char* says;
        std::string flashes;
    } rows[] = {
        {"dummy_first", dummy + "," + loader, {"pv;" + first + "@2"}, "Info (19844): Device 1 is a dummy bit in JTAG chain.",
         programmed(first)},
        {"dummy_between", loader + "," + dummy + "," + loader, {"pv;" + first + "@1", "pv;" + second + "@3"},
         "Info (19844): Device 2 is a dummy bit in JTAG chain.", programmed(first) + programmed(second)},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string path = (m_dir / (std::string(row.name) + ".json")).string();
        std::ofstream(path) << R"({"name": ")" << row.name
                            << R"(", "cable": {"name": "ByteLancer II", "port": "USB-6", "id": 61}, "devices": [)"
                            << row.devices << "]}";
        const ZENTREL_PROGRAM_RUN result = run(path, row.operations);
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        expect_in_order(result.out, {row.says, "Performing standard verification on device(s)",
                                     "Successfully performed operation(s)"});
        EXPECT_EQ(flash_crcs(path), row.flashes);
    }
}

// An 8 Mbit flash whose record has the half-size rule takes the first half
// of a 16 Mbit image: programmed, verified and erased over that half; its
// examine gives that half and 0xFF after it.
TEST_F(SflRuns, AHalfSizeFlashTakesTheFirstHalf)
{
    const std::string file = jic("h.jic", FLASH_BYTES, 19);
    std::vector<uint8_t> half = flash_data(file);
    half.resize(FLASH_BYTES / 2);
    std::vector<uint8_t> expected = flash_data(file);
    std::fill(expected.begin() + FLASH_BYTES / 2, expected.end(), 0xFF);
    // Page mode (versions 0 and 1) as well as the speed mode: the second
    // half would wrap onto the first.
    for (int version : {0, 1, 3})
    {
        SCOPED_TRACE(version);
        const std::string fpga = board("half" + std::to_string(version),
                                       R"({"kind": "sfl", "version": )" + std::to_string(version) +
                                           R"(, "flash": {"size": "0x100000", "id": "0x1F4501", "signature": "0"}})");
        const ZENTREL_PROGRAM_RUN result = run(fpga, "pv;" + file + "@1");
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_NE(result.err.find("Warning (209074): The attached JTAG Indirect Configuration File (.jic) or "
                                  "Programming Object File (.pof), 16Mb, is larger than the Serial Flash device, 8Mb "
                                  "at device 1"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(flash_crcs(fpga), crc_text(half));

        const std::string out = (m_dir / ("half_out" + std::to_string(version) + ".jic")).string();
        const ZENTREL_PROGRAM_RUN examined = run(fpga, "e;" + out + ";ZS16@1");
        EXPECT_EQ(examined.status, 0) << examined.out << examined.err;
        EXPECT_TRUE(flash_data(out) == expected);
    }
}

}  // namespace

// Flashes that take auto-address-increment words only (page programs reach
// nothing in them) behind speed-mode loaders: their runs of programmed
// pages go out two bytes a frame, before the page paths serve the other
// flashes; a flash slower than the fixed wait between words loses words.
TEST_F(SflRuns, WordFlashesAreProgrammedByAutoAddressIncrement)
{
    std::vector<uint8_t> middle(8 * 256, 0xFF);
    std::copy_n(seeded(3 * 256, 21).begin(), 3 * 256, middle.begin() + 3 * 256);
    const std::string one_run = raw_jic("one_run.jic", middle);
    std::vector<uint8_t> scattered(8 * 256, 0xFF);
    std::copy_n(seeded(2 * 256, 22).begin(), 2 * 256, scattered.begin());
    std::copy_n(seeded(256, 23).begin(), 256, scattered.begin() + 4 * 256);
    const std::string two_runs = raw_jic("two_runs.jic", scattered);
    const std::string other = jic("other.jic", SECTOR_BYTES + 300, 24);
    const auto words = [](int version, const char* extra) {
        return std::string(R"({"kind": "sfl", "version": )") + std::to_string(version) +
               R"(, "flash": {"id": "0xBF2541", "signature": "0", "aai_only": true, "busy_us": 10)" + extra + "}}";
    };
    const std::string pages = R"({"kind": "sfl", "version": 3})";
    struct ROW
    {
        const char* name;
        std::vector<std::string> nodes;
        std::vector<std::string> operations;
        std::vector<std::vector<uint8_t>> flashes;
        std::vector<const char*> debug;  // in this order
        int status;
    } rows[] = {
        {"one_run", {words(3, "")}, {"pv;" + one_run + "@1"}, {flash_data(one_run)},
         {"Program in SST Genius Algorithm",
          "Performing SST programming operation at device 1 at address 0x00000300 of size of 0x00000300"},
         0},
        {"two_runs_v2", {words(2, "")}, {"pv;" + two_runs + "@1"}, {flash_data(two_runs)},
         {"Performing SST programming operation at device 1 at address 0x00000000 of size of 0x00000800"}, 0},
        {"words_only_chain", {words(3, ""), words(2, "")}, {"pv;" + two_runs + "@1", "pv;" + one_run + "@2"},
         {flash_data(two_runs), flash_data(one_run)},
         {"Performing SST programming operation at device 1", "Performing SST programming operation at device 2",
          "Performing BYTE verifying at device 2"},
         0},
        {"words_then_pages", {words(3, ""), pages}, {"pv;" + one_run + "@1", "pv;" + other + "@2"},
         {flash_data(one_run), flash_data(other)},
         {"Performing SST programming operation at device 1", "Sector Program in Speed Mode",
          "Performing enhanced program operation at device 2"},
         0},
        {"slow_flash", {words(3, R"(, "busy_us": 50)")}, {"pv;" + one_run + "@1"}, {}, {"Program in SST Genius Algorithm"},
         3},
        // A loader without speed mode has no word programming: refused, not left blank.
        {"page_mode", {words(1, "")}, {"p;" + one_run + "@1"}, {}, {}, 3},
    };
    ::setenv("ZENTREL_DEBUG", "1", 1);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string chain = board(row.name, row.nodes);
        const ZENTREL_PROGRAM_RUN result = run(chain, row.operations);
        EXPECT_EQ(result.status, row.status) << result.out << result.err;
        size_t at = 0;
        for (const char* line : row.debug)
        {
            at = (result.out + result.err).find(line, at);
            EXPECT_NE(at, std::string::npos) << line << "\n" << result.out << result.err;
        }
        if (row.status != 0)
        {
            EXPECT_NE(result.err.find(row.debug.empty()
                                          ? "Can't perform operation on Kelso16 with current SFL IP version for device 1"
                                          : "Verification failed for device number 1"),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(result.out.find("Successfully performed operation(s)"), std::string::npos) << result.out;
            if (row.debug.empty())  // refused before the erase: the flash keeps what it held
            {
                EXPECT_EQ(result.out.find("Erasing ASP configuration device(s)"), std::string::npos) << result.out;
            }
            continue;
        }
        std::string crcs;
        for (const std::vector<uint8_t>& flash : row.flashes)
            crcs += crc_text(flash);
        EXPECT_EQ(flash_crcs(chain), crcs);
        if (row.nodes.size() == 1 || row.name == std::string("words_only_chain"))
        {
            EXPECT_EQ((result.out + result.err).find("Sector Program in Speed Mode"), std::string::npos);
        }
    }
    ::unsetenv("ZENTREL_DEBUG");
}

// A flash of stacked dies takes no program or erase until its flag status
// register was read after the last one: every path reads it after every
// page and every erase, so every page and sector lands (the speed mode's
// sector path over old data; page mode and the whole-device path on a
// fresh flash, "p" alone, so only the flash tells).
TEST_F(SflRuns, StackedDiesHaveTheirFlagStatusReadAfterEveryWrite)
{
    const std::string file = jic("x.jic", 2 * SECTOR_BYTES + 700, 25);
    const auto stacked = [this](const std::string& name, int version) {
        return board(name, R"({"kind": "sfl", "version": )" + std::to_string(version) + R"(, "flash": {"id": "0x20BA18",
                                   "signature": "0", "size": "0x1000000", "needs_flag_read": true}})");
    };
    const std::string fpga = stacked("stacked", 3);
    ASSERT_EQ(run(fpga, "p;" + jic("old.jic", 3 * SECTOR_BYTES, 26) + "@1").status, 0);
    const ZENTREL_PROGRAM_RUN result = run(fpga, "pv;" + file + "@1");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    std::vector<uint8_t> expected = flash_data(jic("old.jic", 3 * SECTOR_BYTES, 26), 0x1000000);
    const std::vector<uint8_t> image = flash_data(file, 0x1000000);
    std::copy_n(image.begin(), 3 * SECTOR_BYTES, expected.begin());
    EXPECT_EQ(flash_crcs(fpga), crc_text(expected));

    struct PATH
    {
        const char* name;
        int version;
        const char* settings;
    } paths[] = {
        {"plain_loader", 0, ""},
        {"page_bulk", 1, ""},
        {"page_sectors", 1, "perform_asc_sector_erase=1\n"},
        {"page_mode_asked", 3, "PGM_ENHANCED_SFL_SWITCH_VERSION=1\n"},
        {"whole_device", 3, "perform_enhanced_asc_bulk_erase=1\n"},
        {"whole_device_polled", 3, "perform_enhanced_asc_bulk_erase=1\nPGM_ENHANCED_SFL_POLL_STATUS=1\n"},
    };
    for (const PATH& path : paths)
    {
        SCOPED_TRACE(path.name);
        settings(std::string("PGME_ALLOW_ALL_SMALLER_FILE=1\n") + path.settings);
        const std::string fresh = stacked(path.name, path.version);
        const ZENTREL_PROGRAM_RUN programmed = run(fresh, "p;" + file + "@1");
        EXPECT_EQ(programmed.status, 0) << programmed.out << programmed.err;
        EXPECT_EQ(flash_crcs(fresh), crc_text(image));
    }
    settings("");
}

// The loader's and its flashes' faults as simboard switches on the FPGA
// that hosts the loader: each fails the run naming what went wrong, and
// the same board programs and verifies again once the switch is cleared.
TEST_F(SflRuns, FaultSwitchesFailTheRunUntilCleared)
{
    const std::string file = jic("x.jic", 70000, 27);
    const std::string flipped = std::to_string((5 * 256 + 2 * 4) * 8 + 3);
    struct ROW
    {
        const char* name;
        std::string value;
        const char* user;
        const char* error;
    } rows[] = {
        {"sfl_never_granted", "1", "",
         "Serial Flash Loader Active Serial Memory Interface on device 1 is not granted ."},
        {"sfl_flash_busy", "1", "", "Error (209012): Operation failed"},
        // More chip selects than the file's one flash: the file must then be a large one per flash.
        {"sfl_chip_selects", "3", "", "Device at index 1 only supports 256 Mb and larger serial flash devices"},
        {"sfl_flipped_bit", flipped, "", "Error (209027): Verification failed for device number 1"},
        {"sfl_crc_wrong_page", "7", "81=1\n", "Error (209027): Verification failed for device number 1"},
        // Each page is confirmed by its status: one that outlasts the poll
        // fails the run naming it.
        {"sfl_flash_slow", "2500000", "",
         "Error (209083): Device 1 did not finish the write of page 0 (address 0x00000000) of its serial flash in time"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        user_settings(row.user);
        const std::string fpga = board(std::string("switch_") + row.name, R"({"kind": "sfl", "version": 3})");
        const ZENTREL_PROGRAM_RUN set =
            zentrel_run_in(m_dir, {zentrel_program("simboard"), "fault", fpga, "1", row.name, row.value});
        ASSERT_EQ(set.status, 0) << set.out << set.err;
        const ZENTREL_PROGRAM_RUN failed = run(fpga, "pv;" + file + "@1");
        EXPECT_EQ(failed.status, 3) << failed.out;
        EXPECT_NE(failed.err.find(row.error), std::string::npos) << failed.err;
        EXPECT_EQ(failed.out.find("Successfully performed operation(s)"), std::string::npos) << failed.out;
        ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("simboard"), "clear", fpga, "1", row.name}).status, 0);
        const ZENTREL_PROGRAM_RUN passed = run(fpga, "pv;" + file + "@1");
        EXPECT_EQ(passed.status, 0) << passed.out << passed.err;
        EXPECT_EQ(flash_crcs(fpga), programmed(file));
    }
    // A value the loader can't take leaves the fault off, and simboard says so.
    const std::string fpga = board("switch_bad_value", R"({"kind": "sfl", "version": 3})");
    ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("simboard"), "fault", fpga, "1", "sfl_flash_busy", "2"}).status, 0);
    EXPECT_NE(shown(fpga).find("fault sfl_flash_busy \"2\" is out of range: off"), std::string::npos) << shown(fpga);
}

// What the .jic says of the flashes it was made for: an image split among
// two cascaded flashes goes half to each behind a loader with two chip
// selects and is refused behind one; the design's active-serial mode word
// decides the Micron-type flash's non-volatile configuration.
TEST_F(SflRuns, TheJicsFlashCountAndModeWordReachTheFlashes)
{
    constexpr uint32_t FLASH = 0x1000000;  // 128 Mbit each
    std::vector<uint8_t> image(2 * size_t(FLASH), 0xFF);
    const std::vector<uint8_t> data = seeded(SECTOR_BYTES + 300, 29);
    std::copy(data.begin(), data.end(), image.begin() + 5 * 256);
    std::copy(data.begin(), data.end(), image.begin() + FLASH - 256);  // across the two flashes
    const std::string cascaded = raw_jic("cascaded.jic", image, {"--flash", "ZS128", "--cascaded", "2"});
    const std::string kelsq = R"({"id": "0xEF4018", "signature": "0", "size": "0x1000000"})";
    const std::string two = board("two", R"({"kind": "sfl", "version": 3, "flashes": [)" + kelsq + "," + kelsq + "]}");
    const ZENTREL_PROGRAM_RUN result = run(two, "pv;" + cascaded + "@1");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    const std::vector<uint8_t> both = flash_data(cascaded, 2 * FLASH);
    EXPECT_EQ(flash_crcs(two), crc_text({both.begin(), both.begin() + FLASH}) + crc_text({both.begin() + FLASH, both.end()}));

    const std::string one = board("one", R"({"kind": "sfl", "version": 3, "flash": )" + kelsq + "}");
    const ZENTREL_PROGRAM_RUN refused = run(one, "p;" + cascaded + "@1");
    EXPECT_EQ(refused.status, 3) << refused.out;
    EXPECT_NE(refused.err.find("Device at index 1 does not support multiple flash devices."), std::string::npos)
        << refused.err;

    // Page mode and the whole-device path keep the first chip select: the
    // second flash's half would land on the first, so the set is refused
    // there and neither flash is touched.
    const std::string written = flash_crcs(two);
    const std::string one_chip_select = board("v1two", R"({"kind": "sfl", "version": 1, "flashes": [)" + kelsq + "," +
                                                            kelsq + "]}");
    const std::string v1_blank = flash_crcs(one_chip_select);
    struct PATH
    {
        const char* settings;
        std::string board;
        std::string crcs;
    } paths[] = {
        {"PGM_ENHANCED_SFL_SWITCH_VERSION=1\n", two, written},
        {"perform_enhanced_asc_bulk_erase=1\n", two, written},
        {"", one_chip_select, v1_blank},
    };
    for (const PATH& path : paths)
    {
        SCOPED_TRACE(path.settings + path.board);
        settings(path.settings);
        const ZENTREL_PROGRAM_RUN page_mode = run(path.board, "p;" + cascaded + "@1");
        EXPECT_EQ(page_mode.status, 3) << page_mode.out;
        EXPECT_NE(page_mode.err.find("Device at index 1 does not support multiple flash devices."), std::string::npos)
            << page_mode.err;
        EXPECT_EQ(flash_crcs(path.board), path.crcs);
    }
    settings("");

    struct ROW
    {
        const char* mode;
        const char* registers;
    } rows[] = {
        {"0", "non-volatile 0xFFEF"},   // no mode: the register's dummy clocks are kept
        {"13", "non-volatile 0xCFEF"},  // mode 13 without dummy clocks: 0xEFCF, high byte first on the wire
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.mode);
        const std::string file = raw_jic(std::string("mode") + row.mode + ".jic", seeded(4096, 30),
                                         {"--flash", "ZS128", "--asc-mode", row.mode});
        const std::string micron = board(std::string("micron") + row.mode,
                                         R"({"kind": "sfl", "version": 1, "flash": {"id": "0x20BA18", "signature": "0",
                                             "size": "0x1000000"}})");
        const ZENTREL_PROGRAM_RUN set_up = run(micron, "p;" + file + "@1");
        EXPECT_EQ(set_up.status, 0) << set_up.out << set_up.err;
        EXPECT_NE(registers(micron).find(row.registers), std::string::npos) << registers(micron);
    }
}

// Verify and examine of the half-size flash say that they covered the
// first half of the image only, once each, in page and speed mode.
TEST_F(SflRuns, AHalfSizeFlashSaysItsVerifyAndExamineCoveredTheFirstHalf)
{
    const std::string file = jic("h.jic", FLASH_BYTES, 19);
    const std::string VERIFIED = "Warning (209097): Only the first 8Mb of the 16Mb JTAG Indirect Configuration File (.jic) or "
        "Programming Object File (.pof) data were verified: the Serial Flash device at device 1 holds 8Mb\n";
    const std::string EXAMINED = "Warning (209098): Only the first 8Mb of the 16Mb examined data were read: the Serial Flash device at "
        "device 1 holds 8Mb; the rest of the examined data is blank, not read\n";
    const auto count_of = [](const std::string& text, const std::string& piece) {
        size_t n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            ++n;
        return n;
    };
    for (int version : {0, 1, 3})
    {
        SCOPED_TRACE(version);
        const std::string fpga = board("half_said" + std::to_string(version),
                                       R"({"kind": "sfl", "version": )" + std::to_string(version) +
                                           R"(, "flash": {"size": "0x100000", "id": "0x1F4501", "signature": "0"}})");
        const ZENTREL_PROGRAM_RUN programmed = run(fpga, "p;" + file + "@1");
        ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
        EXPECT_EQ(count_of(programmed.err, "Warning (20909"), 0u) << programmed.err;
        const ZENTREL_PROGRAM_RUN verified = run(fpga, "v;" + file + "@1");
        EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
        EXPECT_EQ(count_of(verified.err, VERIFIED), 1u) << verified.err;
        const std::string out = (m_dir / ("half_said" + std::to_string(version) + ".jic")).string();
        const ZENTREL_PROGRAM_RUN examined = run(fpga, "e;" + out + ";ZS16@1");
        EXPECT_EQ(examined.status, 0) << examined.out << examined.err;
        EXPECT_EQ(count_of(examined.err, EXAMINED), 1u) << examined.err;
    }
}
