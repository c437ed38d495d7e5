// Quenby flash FPGAs programmed through zentrel_pgm as a child process on
// the simulated board "quenby" (a ZQ02SA and a larger ZQ04SA): what the run
// says, what reached the devices' flash (simboard show) and how faulty
// devices fail the run.
#include "pgm_programming_data.h"
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using RUN = ZENTREL_PROGRAM_RUN;

class PgmeQuenbyCli : public ZENTREL_BOARD_TEST
{
protected:
    PgmeQuenbyCli() : ZENTREL_BOARD_TEST("pgme_quenby", "quenby") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        // A device database of the test's own: no helper images unless a
        // test writes them, so the runs take the JTAG road.
        ::setenv("ZENTREL_DEVICE_DB", (m_dir / "devdb").c_str(), 1);
        ::unsetenv("ZENTREL_DEBUG");
        m_made[0] = tool("pgmfile", {"make", "--device", "ZQ02SA", "--seed", "1", "-o", "q1.pof"}).out;
        m_made[1] = tool("pgmfile", {"make", "--device", "ZQ04SA", "--seed", "2", "-o", "q2.pof"}).out;
        tool("pgmfile", {"make", "--device", "ZQ04SA", "--seed", "3", "-o", "other.pof"});
    }
    void TearDown() override
    {
        ::unsetenv("ZENTREL_DEVICE_DB");
        ::unsetenv("ZENTREL_DEBUG");
        ZENTREL_BOARD_TEST::TearDown();
    }
    // The fast mode's helper images of these devices, where the programmer
    // looks for them.
    void write_helpers(const std::vector<std::string>& devices) const
    {
        std::vector<std::string> arguments = {"quenby-helpers", (m_dir / "devdb/programmer/quenby_speedmode").string()};
        arguments.insert(arguments.end(), devices.begin(), devices.end());
        ASSERT_EQ(tool("pgmfile", arguments).status, 0);
    }

    RUN both(const std::string& first, const std::string& second) const
    {
        return pgm({"-o", first + ";q1.pof@1", "-o", second + ";q2.pof@2"});
    }
    // A line of `simboard show` for device n.
    std::string shown(unsigned n, const std::string& what) const
    {
        return shown_on(m_board, std::to_string(n), what);
    }
    void fault(unsigned n, const std::string& name, const std::string& value) const
    {
        tool("simboard", {"fault", m_board, std::to_string(n), name, value});
    }
    // The CRC-32 pgmfile gave for the file of device n ("ICB", "sectors").
    std::string made_crc(unsigned n, const std::string& what) const
    {
        const std::string& text = m_made[n - 1];
        const size_t at = text.find(what + " CRC-32 ");
        return at == std::string::npos ? "none" : "crc32 " + text.substr(at + what.size() + 8, 8);
    }
    std::string crc_shown(unsigned n, const std::string& what) const
    {
        const std::string line = shown(n, what);
        const size_t at = line.find("crc32 ");
        return at == std::string::npos ? line : line.substr(at);
    }
    // Uses a copy of the board named name with a piece of its text replaced.
    void use_board_with(const std::string& name, const std::string& from, const std::string& to)
    {
        std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/quenby.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.replace(text.find(from), from.size(), to);
        text.replace(text.find("\"quenby\""), 8, "\"" + name + "\"");
        const fs::path board = m_dir / (name + ".json");
        std::ofstream(board) << text;
        ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        m_board = board.string();
    }

    std::string m_made[2];
    std::string m_board = "quenby";
};

// Both devices in one multi-device pass: one full-chip erase each, every
// sector and the ICB programmed and verified, the two done entries; each
// device then runs CFM0 and holds the file's flash.
TEST_F(PgmeQuenbyCli, TwoDevicesAreProgrammedTogether)
{
    const RUN run = both("pv", "pv");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> order = {
        "Device 1 contains JTAG ID code 0x03100EFD", "Device 2 contains JTAG ID code 0x03106EFD",
        "Info (209044): Erasing BRELK 10 configuration device(s)", "Info (209023): Programming device(s)",
        "Info (209021): Performing verification on device(s)", "Info (209011): Successfully performed operation(s)"};
    size_t at = 0;
    for (const std::string& line : order)
    {
        const size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in order in\n" << run.out;
        at = found;
    }
    // Sector words, one ICB page and the two done entries; each word a scan.
    const unsigned sector_words[] = {49152 / 4, 98304 / 4};
    for (unsigned n : {1u, 2u})
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(shown(n, "running"), "CFM0");
        EXPECT_EQ(shown(n, "mode"), "user");
        EXPECT_EQ(crc_shown(n, "icb"), made_crc(n, "ICB"));
        EXPECT_EQ(crc_shown(n, "sectors"), made_crc(n, "sectors"));
        EXPECT_EQ(shown(n, "done entries"), "6C48A50F 6C48A50F");
        EXPECT_EQ(shown(n, "full erases"), "1");
        EXPECT_EQ(shown(n, "erases"), "0") << "a full-chip request is not erased sector by sector";
        EXPECT_EQ(shown(n, "program words"), std::to_string(sector_words[n - 1] + 512 + 2));
        EXPECT_EQ(shown(n, "lost words"), "0") << "every word waited for the last one";
        EXPECT_EQ(shown(n, "mode entries"), "1");
    }

    // The ZQ04SA clamps its pins: held as sampled while it was programmed
    // (its two clamp pins let go), then pin B driven at start-up and pin A
    // only 150 ms later, 1 ms before the 20 ms user-mode delay.
    EXPECT_EQ(shown(2, "clamped pins"), std::string(94, '0') + "ZZ");
    EXPECT_EQ(shown(2, "start-up"), "AZ B1, +150 ms A1 B1, +21 ms");
    EXPECT_EQ(shown(1, "clamped pins"), "") << "the ZQ02SA does not clamp";

    const RUN again = both("v", "v");
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    const RUN other = pgm({"-o", "v;q1.pof@1", "-o", "v;other.pof@2"});
    EXPECT_EQ(other.status, 3) << other.out;
    EXPECT_TRUE(has(other.err, "Verify (address 0x00001000) failure on device number 2")) << other.err;
}

// Per-user setting 87 turns on the user-mode delay of setting 88, in
// microseconds; a negative delay keeps the default 20 ms instead of an hour.
TEST_F(PgmeQuenbyCli, TheUserModeDelayIsAPerUserSetting)
{
    const struct
    {
        const char* delay;
        const char* start_up;
    } rows[] = {{"5000", "AZ B1, +150 ms A1 B1, +6 ms"}, {"-5", "AZ B1, +150 ms A1 B1, +21 ms"}};
    fs::create_directories(m_dir / "config" / "zentrel");
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = before != nullptr ? before : "";
    ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.delay);
        std::ofstream(m_dir / "config" / "zentrel" / "user.ini") << "87=1\n88=" << row.delay << "\n";
        const RUN run = both("p", "p");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(shown(2, "start-up"), row.start_up);
    }
    if (before != nullptr)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// A device that fails leaves the run with status 3 and the message that
// names it; where the failure comes before any erase the flash is kept.
TEST_F(PgmeQuenbyCli, FaultyDevicesFailTheRun)
{
    struct ROW
    {
        const char* name;
        const char* fault;   // on device 2
        const char* value;
        const char* message; // on stderr
        const char* full_erases;  // of device 2 afterwards
    } rows[] = {
        {"an id mismatch", "wrong_idcode", "0x03100EFD",
         "Expected JTAG ID code 0x03106EFD for device 2, but found JTAG ID code 0x03100EFD", "1"},
        {"a configuration check that reads 0", "check_bit_zero", "1", "", "2"},
        {"done entries that do not take", "no_done_words", "1", "ICB done bit programing failure on device number 2",
         "2"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        tool("simboard", {"reset", "quenby"});
        ASSERT_EQ(both("p", "p").status, 0);
        fault(2, row.fault, row.value);
        const RUN run = both("pv", "pv");
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, row.message)) << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
        EXPECT_EQ(shown(2, "full erases"), row.full_erases);
        EXPECT_EQ(shown(2, "mode"), "user") << "the end sequence leaves the mode";
        tool("simboard", {"clear", "quenby", "2", row.fault});
    }
    // The id is checked before programming mode is entered.
    tool("simboard", {"reset", "quenby"});
    fault(2, "wrong_idcode", "0x03100EFD");
    EXPECT_EQ(both("p", "p").status, 3);
    EXPECT_EQ(shown(2, "mode entries"), "0");
    EXPECT_EQ(shown(1, "mode entries"), "0");
}

// A flash id the device's files are not for ends init after mode entry,
// before any erase.
TEST_F(PgmeQuenbyCli, ARejectedFlashIdErasesNothing)
{
    use_board_with("quenby_fid", "0x5A00033E", "0x5A000339");
    const RUN run = both("pv", "pv");
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_FALSE(has(run.out, "Erasing")) << run.out;
    EXPECT_EQ(shown(2, "full erases"), "0");
    EXPECT_EQ(shown(1, "full erases"), "0");
}

// A blank check finds the programmed device and names it.
TEST_F(PgmeQuenbyCli, BlankCheckNamesTheProgrammedDevice)
{
    ASSERT_EQ(pgm({"-o", "pv;q2.pof@2"}).status, 0);
    const RUN run = both("b", "b");
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_TRUE(has(run.err, "Blank-Check (address 0x00001000) failure on device number 2")) << run.err;
    const RUN erased = pgm({"-o", "rb;q2.pof@2"});
    EXPECT_EQ(erased.status, 0) << erased.out << erased.err;
    EXPECT_EQ(shown(2, "running"), "nothing") << "an erased device has no configuration to load";
}

// Background programming (the real-time ISP flag of the chain file): the
// designs run on while the flash is rewritten, and a device that refuses
// the entry makes the erase ask for user mode.
TEST_F(PgmeQuenbyCli, BackgroundProgrammingKeepsTheDesignRunning)
{
    ASSERT_EQ(both("p", "p").status, 0);
    std::ofstream(m_dir / "chain.cdf") << "ChainDescriptionFile 1;\nMode JTAG;\n"
                                          "Device \"ZQ02SA\" {\n    File \"q1.pof\";\n    Operation 0x3;\n"
                                          "    Flags background;\n}\n"
                                          "Device \"ZQ04SA\" {\n    File \"q2.pof\";\n    Operation 0x3;\n}\n";
    const RUN run = tool("zentrel_pgm", {"-c", "1", "chain.cdf"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (unsigned n : {1u, 2u})
    {
        EXPECT_EQ(shown(n, "running"), "CFM0");
        EXPECT_EQ(crc_shown(n, "sectors"), made_crc(n, "sectors"));
    }
    fault(2, "bgp_refused", "1");
    const RUN refused = tool("zentrel_pgm", {"-c", "1", "chain.cdf"});
    EXPECT_EQ(refused.status, 3) << refused.out;
    EXPECT_TRUE(has(refused.out + refused.err, "Warning (16328): The real-time ISP option for Brelk 10 is selected"))
        << refused.out << refused.err;
    EXPECT_EQ(shown(2, "running"), "CFM0") << "the refusing device was never touched";
    EXPECT_EQ(shown(2, "full erases"), "2") << "the two runs before erased it, the refused one did not";
}

// Examine reads the sectors back and rebuilds the ICB from the backup at
// CFM0's start: the options with a copy read as the backup says (a set
// pattern bit gives 0xF0A51236 in the ICB's bit order), the key bits read
// 0; the file's text carries the flash map. Two examine requests at once
// are refused.
TEST_F(PgmeQuenbyCli, ExamineRebuildsTheIcbFromTheBackup)
{
    ASSERT_EQ(both("p", "p").status, 0);
    const RUN run = pgm({"-o", "e;back.pof;ZQ02SA@1"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    PGMIO_BITFIELD file, back;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "q1.pof").string(), file, nullptr, true));
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "back.pof").string(), back, nullptr, true));
    EXPECT_EQ(back.get_text(), "Programmer\nbICB 00000000 00004000;mCFM0 00005800 0003C000;tUFM 00001000 00024000;");
    ASSERT_EQ(back.get_cff_bit_count(), file.get_cff_bit_count());
    const uint8_t* read = back.get_cff_base_address();
    const uint8_t* made = file.get_cff_base_address();
    EXPECT_TRUE(std::equal(read + 4096, read + 53248, made + 4096)) << "the sectors come back as programmed";
    const auto word = [](const uint8_t* bytes, unsigned index) {
        return uint32_t(bytes[4 * index]) | uint32_t(bytes[4 * index + 1]) << 8 |
               uint32_t(bytes[4 * index + 2]) << 16 | uint32_t(bytes[4 * index + 3]) << 24;
    };
    // The backup vector's bits 30 to 35 copy the six pattern options at ICB
    // words 45 to 50; vector byte i is CFM0 byte 2i + 1.
    const uint64_t vector_bits = uint64_t(made[32768 + 7]) | uint64_t(made[32768 + 9]) << 8;
    for (unsigned k = 0; k < 6; ++k)
    {
        const bool set = (vector_bits >> (30 - 24 + k)) & 1;
        EXPECT_EQ(word(read, 45 + k), set ? 0x6C48A50Fu : 0xFFFFFFFFu) << "pattern option " << k;
    }
    for (unsigned w = 33; w < 41; ++w)
        EXPECT_EQ(word(read, w), 0u) << "the key bits are not read back";
    EXPECT_EQ(word(read, 41), 0xFFFFFFFFu) << "PROGRAM_DONE is kept as read";

    const RUN two = pgm({"-o", "e;b1.pof;ZQ02SA@1", "-o", "e;b2.pof;ZQ04SA@2"});
    EXPECT_EQ(two.status, 3) << two.out;
    EXPECT_TRUE(has(two.err, "Internal Error: count == 1 && device_size > 0")) << two.err;
    EXPECT_FALSE(fs::exists(m_dir / "b1.pof"));
}

// One device programmed while the other is examined in the same run: the
// programmed one gets its done entries and runs its design, the examined
// one's file is written.
TEST_F(PgmeQuenbyCli, ADeviceProgrammedBesideAnExamineStartsItsDesign)
{
    ASSERT_EQ(pgm({"-o", "pv;q2.pof@2"}).status, 0);
    const RUN run = pgm({"-o", "pv;q1.pof@1", "-o", "e;back.pof;ZQ04SA@2"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(fs::exists(m_dir / "back.pof"));
    EXPECT_EQ(shown(1, "done entries"), "6C48A50F 6C48A50F");
    EXPECT_EQ(shown(1, "running"), "CFM0");
    EXPECT_EQ(crc_shown(1, "sectors"), made_crc(1, "sectors"));
    for (unsigned n : {1u, 2u})
        EXPECT_EQ(shown(n, "mode"), "user") << n;
    EXPECT_EQ(shown(2, "running"), "CFM0") << "the examined device was only read";
}

// The key file: the device is erased, the key backup programmed and read
// back, the ICB words written and checked. The key bytes reach no message
// and no debug line; a key that does not read back fails the run, and the
// device still leaves programming mode.
TEST_F(PgmeQuenbyCli, TheKeyIsProgrammedAndNeverShown)
{
    tool("pgmfile", {"make", "--device", "ZQ02SA", "--seed", "7", "-o", "k.ekp"});
    PGMIO_BITFIELD key;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "k.ekp").string(), key, nullptr, true));
    ASSERT_EQ(key.get_n_key_bits(), 147u * 8);
    const uint8_t* bytes = key.get_key_data_base_address();
    ::setenv("ZENTREL_DEBUG", "1", 1);
    const RUN run = pgm({"-o", "p;k.ekp@1"});
    ::unsetenv("ZENTREL_DEBUG");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out + run.err, "EKP QNBY: activation on 1")) << "the debug lines were on";
    const std::string shown_text = run.out + run.err + tool("simboard", {"show", "quenby", "1"}).out;
    for (unsigned k = 3; k + 4 <= 147; k += 4)
    {
        char le[16], be[16];
        std::snprintf(le, sizeof le, "%02X%02X%02X%02X", bytes[k], bytes[k + 1], bytes[k + 2], bytes[k + 3]);
        std::snprintf(be, sizeof be, "%02X%02X%02X%02X", bytes[k + 3], bytes[k + 2], bytes[k + 1], bytes[k]);
        EXPECT_FALSE(has(shown_text, le) || has(shown_text, be)) << "key word at byte " << k;
    }
    const std::vector<uint8_t> backup(bytes + 3, bytes + 19);
    char crc[32];
    std::snprintf(crc, sizeof crc, "programmed, crc32 %08X", unsigned(zentrel_crc32(backup)));
    EXPECT_EQ(shown(1, "key"), crc);
    EXPECT_EQ(shown(2, "key"), "none");
    EXPECT_EQ(shown(1, "full erases"), "1");

    // A key file of another size is refused before the run starts.
    PGMIO_BITFIELD other;
    other.set_file_kind(PGMIO_FILE_EKP);
    other.set_device_name("ZQ02SA");
    other.set_key_data(PGM_BIT_ARRAY(256));
    ASSERT_TRUE(PGMIO_CONTAINER::write_file((m_dir / "short.ekp").string(), other));
    const RUN refused = pgm({"-o", "p;short.ekp@1"});
    EXPECT_NE(refused.status, 0) << refused.out;
    EXPECT_TRUE(has(refused.out + refused.err, "key bits, but device ZQ02SA takes")) << refused.out << refused.err;
    EXPECT_EQ(shown(1, "full erases"), "1") << "nothing reached the device";

    fault(1, "key_reads_wrong", "1");
    const RUN wrong = pgm({"-o", "p;k.ekp@1"});
    EXPECT_EQ(wrong.status, 3) << wrong.out;
    EXPECT_TRUE(has(wrong.err, "Key programing failure on device number 1")) << wrong.err;
    EXPECT_EQ(shown(1, "mode"), "user") << "the ISP exit still runs";
}

// The fast programming mode on the board quenby_fast (a ZQ02SA and a
// ZQ08SA, neither clamps): helper images present, the debug lines on.
class PgmeQuenbyFastCli : public PgmeQuenbyCli
{
protected:
    void SetUp() override
    {
        PgmeQuenbyCli::SetUp();
        ::setenv("ZENTREL_SIM_BOARDS", "quenby_fast", 1);
        m_board = "quenby_fast";
        m_made[1] = tool("pgmfile", {"make", "--device", "ZQ08SA", "--seed", "2", "-o", "q2.pof"}).out;
        tool("pgmfile", {"make", "--device", "ZQ08SA", "--seed", "3", "-o", "other.pof"});
        write_helpers({"ZQ02SA", "ZQ08SA", "ZQ04SA"});
        ::setenv("ZENTREL_DEBUG", "1", 1);
    }
    static bool fast(const RUN& run) { return has(run.out + run.err, "QNBY IP: Device"); }
    // Whether the run itself (not a helper image's configuration within it)
    // said it succeeded: its own last lines.
    static bool succeeded(const RUN& run)
    {
        const std::string success = "Info (209011): Successfully performed operation(s)\n";
        const size_t end = run.out.rfind("Info (209061): Ended Programmer operation");
        return end != std::string::npos && end >= success.size() &&
               run.out.compare(end - success.size(), success.size(), success) == 0;
    }
};

// Each device is configured with its helper image and found twice on its
// hub; the option block and the done entries go over JTAG in background
// mode, the sectors through the IP in chunks of 256 words (the model fails
// a chunk handed to a busy memory, so a run that passes kept at most two
// outstanding). The devices then run CFM0 with the files' flash.
TEST_F(PgmeQuenbyFastCli, SectorsGoThroughTheHelperImagesIp)
{
    const RUN run = both("pv", "pv");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string text = run.out + run.err;
    EXPECT_TRUE(succeeded(run)) << run.out;
    for (unsigned n : {1u, 2u})
    {
        SCOPED_TRACE(n);
        const std::string device = "QNBY IP: Device " + std::to_string(n) + ": ";
        EXPECT_TRUE(has(text, device + "First detection 1")) << text;
        EXPECT_TRUE(has(text, device + "Second detection 1"));
        EXPECT_TRUE(has(text, device + "Memory Count 2, Memory Depth 256"));
        for (unsigned b = 1; b <= 5; ++b)
            EXPECT_TRUE(has(text, device + "Block " + std::to_string(b) + " operation e0 b0 p1 v1 - retry 0")) << b;
        EXPECT_FALSE(has(text, device + "Block 1 operation e1")) << "no block needed a second attempt";
        EXPECT_EQ(shown(n, "running"), "CFM0");
        EXPECT_EQ(shown(n, "mode"), "user");
        EXPECT_EQ(crc_shown(n, "icb"), made_crc(n, "ICB"));
        EXPECT_EQ(crc_shown(n, "sectors"), made_crc(n, "sectors"));
        EXPECT_EQ(shown(n, "done entries"), "6C48A50F 6C48A50F");
        // Over JTAG: the helper configuration's done marking of the new
        // device (4 words), then the ICB page and the two done entries, in
        // background mode; no sector word.
        EXPECT_EQ(shown(n, "program words"), "518");
        EXPECT_EQ(shown(n, "background words"), "514");
    }

    // A verify goes through the IP too; a file the flash does not hold
    // fails the run and leaves the flash as it was.
    const RUN again = both("v", "v");
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_TRUE(has(again.out + again.err, "QNBY IP: Device 2: Block 5 operation e0 b0 p0 v1 - retry 0"));
    const RUN other = pgm({"-o", "v;q1.pof@1", "-o", "v;other.pof@2"});
    EXPECT_EQ(other.status, 3) << other.out << other.err;
    EXPECT_FALSE(succeeded(other)) << other.out;
    EXPECT_EQ(crc_shown(2, "sectors"), made_crc(2, "sectors"));
    EXPECT_EQ(shown(2, "running"), "CFM0");
}

// The single flash FPGA of the board sram_flash_fpga takes a .pof through
// its helper image as well: programmed and verified; not blank until it
// was erased.
TEST_F(PgmeQuenbyFastCli, TheSramFlashFpgaBoardTakesAPof)
{
    ::setenv("ZENTREL_SIM_BOARDS", "sram_flash_fpga", 1);
    m_board = "sram_flash_fpga";
    const RUN run = pgm({"-o", "pv;q1.pof@1"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(succeeded(run)) << run.out;
    EXPECT_TRUE(has(run.out + run.err, "QNBY IP: Device 1: Second detection 1")) << run.out << run.err;
    EXPECT_EQ(shown(1, "running"), "CFM0");
    EXPECT_EQ(crc_shown(1, "icb"), made_crc(1, "ICB"));
    EXPECT_EQ(crc_shown(1, "sectors"), made_crc(1, "sectors"));

    struct ROW
    {
        const char* operation;
        int status;
    } rows[] = {{"v", 0}, {"b", 3}, {"r", 0}, {"b", 0}};
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.operation);
        const RUN next = pgm({"-o", std::string(row.operation) + ";q1.pof@1"});
        EXPECT_EQ(next.status, row.status) << next.out << next.err;
        EXPECT_EQ(succeeded(next), row.status == 0) << next.out;
    }
}

// A device that fails in the fast mode fails the run; one whose new option
// block may have been written is erased in full before it leaves ISP. A
// failed program and verify is tried again with the erase added.
TEST_F(PgmeQuenbyFastCli, ADeviceThatFailsIsErasedBeforeItLeavesIsp)
{
    struct ROW
    {
        const char* name;
        const char* fault;  // on device 2
        const char* value;
        const char* text;   // in the output
    } rows[] = {
        {"a memory of the IP fails", "ip_memory_fails", "1",
         "QNBY IP: Device 2: Block 1 operation e1 b0 p1 v1 - retry 1"},
        {"the IP's counter runs ahead", "ip_counter_ahead", "3", "QNBY IP: Device 2 status fail iteration 3"},
        {"the check bit reads 0", "check_bit_zero", "1", "QNBY IP: DSM_CLEAR device 2"},
        {"background entry is refused", "bgp_refused", "1", "QNBY IP: DSM_CLEAR device 2"},
        {"the done words go missing", "no_done_words", "1", "ICB done bit programing failure on device number 2"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        tool("simboard", {"reset", m_board});
        ASSERT_EQ(both("p", "p").status, 0);
        fault(2, row.fault, row.value);
        const RUN run = both("pv", "pv");
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.out + run.err, row.text)) << run.out << run.err;
        EXPECT_FALSE(succeeded(run)) << run.out;
        EXPECT_EQ(shown(2, "done entries"), "FFFFFFFF FFFFFFFF") << "erased in full";
        EXPECT_EQ(shown(2, "running"), "nothing");
        EXPECT_EQ(shown(2, "mode"), "user") << "no device is left in a programming mode";
        EXPECT_EQ(crc_shown(1, "sectors"), made_crc(1, "sectors")) << "device 1 passed before it";
        tool("simboard", {"clear", m_board, "2", row.fault});
    }
}

// Helper images present, yet these runs take the JTAG road: an examine, an
// erase alone, background programming, a device that clamps its pins, and
// the setting PGM_BRELK10_POF_SPEEDMODE off.
TEST_F(PgmeQuenbyFastCli, SomeRequestsKeepTheJtagRoad)
{
    ASSERT_EQ(both("p", "p").status, 0);
    std::ofstream(m_dir / "chain.cdf") << "ChainDescriptionFile 1;\nMode JTAG;\n"
                                          "Device \"ZQ02SA\" {\n    File \"q1.pof\";\n    Operation 0x3;\n"
                                          "    Flags background;\n}\n"
                                          "Device \"ZQ08SA\" {\n    File \"q2.pof\";\n    Operation 0x3;\n}\n";
    std::ofstream(m_dir / "slow.ini") << "PGM_BRELK10_POF_SPEEDMODE=0\n";
    tool("pgmfile", {"make", "--device", "ZQ04SA", "--seed", "4", "-o", "q4.pof"});
    struct ROW
    {
        const char* name;
        std::vector<std::string> arguments;
        const char* board;
        const char* ini;
    } rows[] = {
        {"an examine", {"-c", "1", "-m", "JTAG", "-o", "e;back.pof;ZQ02SA@1"}, "quenby_fast", ""},
        {"an erase alone", {"-c", "1", "-m", "JTAG", "-o", "r;q1.pof@1", "-o", "r;q2.pof@2"}, "quenby_fast", ""},
        {"background programming", {"-c", "1", "chain.cdf"}, "quenby_fast", ""},
        {"a clamping device", {"-c", "1", "-m", "JTAG", "-o", "pv;q1.pof@1", "-o", "pv;q4.pof@2"}, "quenby", ""},
        {"the setting off", {"-c", "1", "-m", "JTAG", "-o", "pv;q1.pof@1", "-o", "pv;q2.pof@2"}, "quenby_fast",
         "slow.ini"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        ::setenv("ZENTREL_SIM_BOARDS", row.board, 1);
        ::setenv("ZENTREL_INI", *row.ini ? (m_dir / row.ini).c_str() : "", 1);
        const RUN run = tool("zentrel_pgm", row.arguments);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_FALSE(fast(run)) << run.out << run.err;
        EXPECT_TRUE(has(run.out + run.err, "QNBY: ")) << "the JTAG road's debug lines";
    }
}

}  // namespace
