// The serial configuration flash on the cable's active-serial port as a
// user programs it: zentrel_pgm as a child process against the asc boards
// (sim/boards/asc*.json) on the virtual clock, what reached the flash read
// back with simboard dump (the flash holds every file byte bit-reversed),
// the port's state and fault switches through simboard, and flashrom, a
// program nobody here wrote, reading the flash through simserprog.
#include "progdata.h"

#include "simserprog_process.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The data of a programming file, in the file's bit order.
std::vector<uint8_t> pof_data(const fs::path& path)
{
    PGMIO_BITFIELD data;
    EXPECT_TRUE(PGMIO_CONTAINER::read_file(path.string(), data)) << path;
    const uint8_t* bytes = data.get_sec_base_address(0);
    const size_t n = data.get_n_sections() != 0 ? data.get_section(0)->data.n_bits() / 8 : 0;
    return bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + n) : std::vector<uint8_t>();
}

// What a flash of the size holds once the data is programmed.
std::vector<uint8_t> flash_of(const std::vector<uint8_t>& data, size_t flash_bytes)
{
    std::vector<uint8_t> flash(flash_bytes, 0xFF);
    for (size_t i = 0; i < data.size() && i < flash_bytes; ++i)
        flash[i] = zentrel_reversed(data[i]);
    return flash;
}

class AscRuns : public ZENTREL_BOARD_TEST
{
protected:
    AscRuns() : ZENTREL_BOARD_TEST("asc_runs_", "asc") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }
    static void use_board(const std::string& board) { ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1); }

    // A seeded .pof of a serial configuration device; extra: more of pgmfile's options.
    fs::path pof(const std::string& name, const std::string& device, size_t bytes, unsigned seed,
                 const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> arguments = {"make", "--device", device, "--size", std::to_string(bytes),
                                              "--seed", std::to_string(seed), "-o", (m_dir / name).string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", arguments);
        EXPECT_EQ(made.status, 0) << made.err;
        return m_dir / name;
    }
    // A .pof of the bytes as given.
    fs::path raw_pof(const std::string& name, const std::string& device, const std::vector<uint8_t>& bytes) const
    {
        const fs::path raw = m_dir / (name + ".bin");
        std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", device, "--size",
                                                          std::to_string(bytes.size()), "--input", raw.string(), "-o",
                                                          (m_dir / name).string()});
        EXPECT_EQ(made.status, 0) << made.err;
        return m_dir / name;
    }
    ZENTREL_PROGRAM_RUN pgm(const std::string& operation) const
    {
        return tool("zentrel_pgm", {"-c", "1", "-m", "AS", "-o", operation});
    }
    std::vector<uint8_t> dump(const std::string& board) const
    {
        const ZENTREL_PROGRAM_RUN dumped = tool("simboard", {"dump", board, (m_dir / "dump.bin").string()});
        EXPECT_EQ(dumped.status, 0) << dumped.err;
        return file_bytes(m_dir / "dump.bin");
    }
    std::string show(const std::string& board) const { return tool("simboard", {"show", board, "active_serial"}).out; }
    void fault(const std::string& board, const std::string& target, const std::string& name,
               const std::string& value = "1") const
    {
        ASSERT_EQ(tool("simboard", {"fault", board, target, name, value}).status, 0);
    }
};

// The messages of a run in the order given, each after the one before.
void expect_in_order(const std::string& out, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after offset " << at << " in\n" << out;
        at = found + line.size();
    }
}

TEST_F(AscRuns, ProgramAndVerifyPutTheFileBitReversedIntoTheFlashWhileTheCableHoldsNconfigLow)
{
    // A flash of zeros first: the second file's tail sector must be erased
    // too, or programming lands on cells that were never erased.
    const fs::path zeros = raw_pof("zeros.pof", "ZS128", std::vector<uint8_t>(0x50000, 0x00));
    ASSERT_EQ(pgm("p;" + zeros.string()).status, 0);
    const fs::path file = pof("f.pof", "ZS128", 300000, 7);
    const ZENTREL_PROGRAM_RUN run = pgm("pv;" + file.string());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    expect_in_order(run.out, {"Device 1 silicon ID is 0x18", "Erasing ASP configuration device(s)",
                              "Programming device 1", "Performing verification on device 1",
                              "Successfully performed operation(s)"});
    EXPECT_TRUE(dump("asc") == flash_of(pof_data(file), 0x1000000));
    const std::string state = show("asc");
    EXPECT_NE(state.find("nCONFIG        high"), std::string::npos) << state;
    EXPECT_NE(state.find("pulled low     2 times"), std::string::npos) << state;
    // A 3-byte flash is sent neither 0xB7 nor 0xE9.
    EXPECT_NE(state.find("addresses      3 bytes, 4-byte mode entered 0 times, left 0 times"), std::string::npos)
        << state;
}

TEST_F(AscRuns, ExamineWritesTheFlashBackInTheFilesBitOrder)
{
    const fs::path file = pof("f.pof", "ZS128", 100000, 3);
    ASSERT_EQ(pgm("p;" + file.string()).status, 0);
    const ZENTREL_PROGRAM_RUN examined = pgm("e;" + (m_dir / "out.pof").string() + ";ZS128");
    ASSERT_EQ(examined.status, 0) << examined.out << examined.err;
    EXPECT_NE(examined.out.find("Examining device 1"), std::string::npos);
    std::vector<uint8_t> expected = pof_data(file);
    expected.resize(0x1000000, 0xFF);
    EXPECT_TRUE(pof_data(m_dir / "out.pof") == expected);
}

// A 16 Mbit file on the half-size flash: 1 MiB is programmed, blank-checked
// and verified, the warning posted once; the examined image's second half
// is blank.
TEST_F(AscRuns, HalfSizeFlashTakesTheFirstHalfOfASixteenMegabitFile)
{
    use_board("asc_half");
    const fs::path file = pof("f.pof", "ZS16", 0x200000, 9);
    const ZENTREL_PROGRAM_RUN run = pgm("bpv;" + file.string());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string warning = "is larger than the Serial Flash device, 8Mb at device 1";
    ASSERT_NE(run.err.find(warning), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(warning, run.err.find(warning) + 1), std::string::npos) << "warned twice";
    std::vector<uint8_t> data = pof_data(file);
    EXPECT_TRUE(dump("asc_half") == flash_of(std::vector<uint8_t>(data.begin(), data.begin() + 0x100000), 0x100000));

    ASSERT_EQ(pgm("e;" + (m_dir / "out.pof").string() + ";ZS16").status, 0);
    std::fill(data.begin() + 0x100000, data.end(), 0xFF);
    EXPECT_TRUE(pof_data(m_dir / "out.pof") == data);
}

// 4-byte addresses: data past 16 MiB lands at its own place only when the
// flash entered 4-byte mode (0xB7, or the Spansion-type bank register) and
// every address went out in 32 bits; the flash leaves it at the run's end. The Micron-type flash's register
// takes the 4-byte form of mode 13 (low 0xEE, high 0xAF).
TEST_F(AscRuns, FourByteFlashesTakeDataBeyondSixteenMegabytes)
{
    struct CASE
    {
        const char* board;
        const char* flash;  // a board of the test's own: the flash's keys
        const char* silicon_id;
        const char* nv_config;
    } cases[] = {
        {"asc_4byte", nullptr, "0xEF4019", nullptr},
        {"micron256", R"("id": "0x20BA19", "signature": "0x00", "needs_flag_read": true)", "0x20BA19", "0xAFEE"},
        {"spansion256", R"("id": "0x010219", "signature": "0x00")", "0x10219", nullptr},
    };
    std::vector<uint8_t> data(0x2000000, 0xFF);
    for (size_t i = 0; i < 4096; ++i)
        data[i] = uint8_t(i * 7), data[0x1800000 + i] = uint8_t(i * 13 + 1);
    const fs::path raw = m_dir / "big.bin";
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), long(data.size()));
    const fs::path file = m_dir / "big.pof";
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZS512", "--size", std::to_string(data.size()), "--input",
                               raw.string(), "--asc-mode", "13", "-o", file.string()})
                  .status,
              0);
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.board);
        std::string board = c.board;
        if (c.flash != nullptr)
        {
            board = (m_dir / (std::string(c.board) + ".json")).string();
            std::ofstream(board) << R"({"name": ")" << c.board << R"(", "cable": {"name": "ByteLancer II",
                "port": "USB-48", "id": 481, "features": "0x2000"}, "devices": [],
                "active_serial": {"model": "spi_nor", "size": "0x2000000", )"
                                 << c.flash << "}}";
        }
        use_board(board);
        const ZENTREL_PROGRAM_RUN run = pgm("pv;" + file.string());
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(std::string("Device 1 silicon ID is ") + c.silicon_id), std::string::npos) << run.out;
        EXPECT_TRUE(dump(board) == flash_of(data, 0x2000000));
        // Entered once, and left at the run's end: the FPGA reads the flash
        // with 3-byte addresses again.
        EXPECT_NE(show(board).find("addresses      3 bytes, 4-byte mode entered 1 times, left 1 times"),
                  std::string::npos)
            << show(board);
        if (c.nv_config != nullptr)
        {
            EXPECT_NE(show(board).find(std::string("nv config      ") + c.nv_config), std::string::npos)
                << show(board);
        }
    }
}

// A file made for a flash of 256 Mbit or more programs a 4-byte flash
// however little data it holds, below or past the first 16 MiB.
TEST_F(AscRuns, FileForALargeFlashProgramsAFourByteFlashWhateverItsDataSize)
{
    use_board("asc_4byte");
    for (const size_t bytes : {size_t(65536), size_t(0x1000100)})
    {
        SCOPED_TRACE(bytes);
        ASSERT_EQ(tool("simboard", {"reset", "asc_4byte"}).status, 0);
        const fs::path file = pof("f.pof", "ZS512", bytes, 1);
        const ZENTREL_PROGRAM_RUN run = pgm("pv;" + file.string());
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Device 1 silicon ID is 0xEF4019"), std::string::npos) << run.out;
        EXPECT_TRUE(dump("asc_4byte") == flash_of(pof_data(file), 0x2000000));
    }
}

// Auto-address-increment words: a blank word ends a sequence and the next
// word starts a new one at its address; an all-blank file sends nothing
// and succeeds.
TEST_F(AscRuns, AutoAddressIncrementFlashSkipsBlankWords)
{
    use_board("asc_aai");
    const std::vector<uint8_t> six = {0x12, 0x34, 0xFF, 0xFF, 0x56, 0x78};
    const ZENTREL_PROGRAM_RUN run = pgm("pv;" + raw_pof("six.pof", "ZS16", six).string());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(dump("asc_aai") == flash_of(six, 0x200000));

    const ZENTREL_PROGRAM_RUN blank = pgm("pv;" + raw_pof("blank.pof", "ZS16", std::vector<uint8_t>(4096, 0xFF)).string());
    EXPECT_EQ(blank.status, 0) << blank.out << blank.err;
}

// The Micron-type flash's non-volatile configuration register after a run,
// by the file's active-serial mode word and the overwrite settings (the
// register shows the first byte sent low).
TEST_F(AscRuns, QuadFlashConfigurationRegisterFollowsTheModeWord)
{
    use_board("asc_micron");
    struct CASE
    {
        const char* what;
        unsigned mode_word;
        const char* settings;
        const char* nv_config;
    } cases[] = {
        {"mode 5 rewrites 0xFFFF as 0xEF 0xFF (bit 0 and the dummy clocks kept)", 5, "", "0xFFEF"},
        {"mode 13, d = 0, 3-byte flash", 13, "", "0xCFEF"},
        {"mode 13, d = 3", 13 | 3 << 9, "", "0x3FEF"},
        {"mode 7, d = 15", 7 | 15 << 9, "", "0xFFEF"},
        {"PGM_KELSQ_REG_VALUE with the overwrite setting", 13,
         "PGM_KELSQ_OVERWRITE_AUTO_SETTING=1\nPGM_KELSQ_REG_VALUE=0x1234\n", "0x3412"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings(c.settings);
        ASSERT_EQ(tool("simboard", {"reset", "asc_micron"}).status, 0);
        const fs::path file = pof("m.pof", "ZS128", 4096, 1, {"--asc-mode", std::to_string(c.mode_word)});
        const ZENTREL_PROGRAM_RUN run = pgm("pv;" + file.string());
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(show("asc_micron").find(std::string("nv config      ") + c.nv_config), std::string::npos)
            << show("asc_micron");
    }
    // A register that already holds what is wanted in the compared bits is left alone.
    ASSERT_EQ(tool("simboard", {"reset", "asc_micron"}).status, 0);
    settings("");
    ASSERT_EQ(pgm("p;" + pof("m.pof", "ZS128", 4096, 1, {"--asc-mode", "5"}).string()).status, 0);
    ASSERT_EQ(pgm("p;" + pof("m.pof", "ZS128", 4096, 1, {"--asc-mode", "5"}).string()).status, 0);
    EXPECT_NE(show("asc_micron").find("nv config      0xFFEF"), std::string::npos);
}

TEST_F(AscRuns, SpansionFlashConfigurationRegisterIsSetTo0x82)
{
    use_board("asc_spansion");
    const ZENTREL_PROGRAM_RUN run = pgm("pv;" + pof("s.pof", "ZS128", 4096, 2).string());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(show("asc_spansion").find("config         0x82"), std::string::npos) << show("asc_spansion");
}

// Per-user setting 82 unprotects a protected flash instead of refusing it,
// never the Spansion-type one.
TEST_F(AscRuns, UnprotectSettingClearsTheProtectionOfAllButSpansionFlashes)
{
    user_settings("82=1\n");
    fault("asc", "active_serial", "as_protected");
    const ZENTREL_PROGRAM_RUN run = pgm("pv;" + pof("f.pof", "ZS128", 4096, 4).string());
    EXPECT_EQ(run.status, 0) << run.out << run.err;

    // Its register set-up writes the status too: once the register holds
    // 0x82 that write is left out, and the protection stays.
    use_board("asc_spansion");
    ASSERT_EQ(pgm("p;" + pof("f.pof", "ZS128", 4096, 4).string()).status, 0);
    fault("asc_spansion", "active_serial", "as_protected");
    const ZENTREL_PROGRAM_RUN refused = pgm("pv;" + pof("f.pof", "ZS128", 4096, 4).string());
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.err.find("Can't erase or program protected sectors in the Kelso/Kelsq device"),
              std::string::npos)
        << refused.err;
}

// A status write that clears the protection lasts a while, and the flash
// ignores the write enable of the first sector erase until it is over: the
// run must wait for it, or the first sector keeps its old cells and a
// program without verify reports success over them.
TEST_F(AscRuns, UnprotectWaitsForTheStatusWriteBeforeErasing)
{
    struct CASE
    {
        const char* what;
        const char* flash;  // the active-serial entry's keys
        bool setting_82;
    } cases[] = {
        {"per-user setting 82 on a protected flash", R"("size": "0x1000000", "signature": "0x18")", true},
        {"a flash that comes up protected (KELSO32P)", R"("size": "0x400000", "signature": "0x15")", false},
    };
    const fs::path zeros = raw_pof("zeros.pof", "ZS128", std::vector<uint8_t>(0x20000, 0x00));
    const fs::path file = pof("f.pof", "ZS128", 0x20000, 12);
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string board = (m_dir / (std::string("protected") + (c.setting_82 ? "82" : "") + ".json")).string();
        std::ofstream(board) << R"({"name": "asc_protected", "cable": {"name": "ByteLancer II", "port": "USB-4A",
            "id": 4100, "features": "0x2000"}, "devices": [], "active_serial": {"model": "spi_nor", )"
                             << c.flash << "}}";
        use_board(board);
        ASSERT_EQ(tool("simboard", {"reset", board}).status, 0);
        user_settings(c.setting_82 ? "82=1\n" : "");
        ASSERT_EQ(pgm("p;" + zeros.string()).status, 0);
        if (c.setting_82)
            fault(board, "active_serial", "as_protected");
        const ZENTREL_PROGRAM_RUN run = pgm("p;" + file.string());
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(dump(board) == flash_of(pof_data(file), c.setting_82 ? 0x1000000 : 0x400000));
    }
    // A status write that never ends is the flash not responding, not a protection.
    use_board("asc");
    user_settings("82=1\n");
    fault("asc", "active_serial", "as_busy_forever");
    const ZENTREL_PROGRAM_RUN busy = pgm("p;" + file.string());
    EXPECT_EQ(busy.status, 3);
    EXPECT_NE(busy.err.find("Device not responding"), std::string::npos) << busy.err;
    EXPECT_EQ(busy.err.find("protected sectors"), std::string::npos) << busy.err;
}

// What a user sees when the flash, the file or the cable is not right.
TEST_F(AscRuns, FailuresEndWithTheirMessageAndOperationFailed)
{
    const std::string siid = "Can't recognize silicon ID for device 1";
    struct CASE
    {
        const char* what;
        const char* board;
        const char* target;  // a fault switch's target, or null
        const char* fault;
        const char* device;  // the file's
        size_t bytes;
        const char* operation;
        std::string error;
        const char* value = "1";  // the fault switch's
    } cases[] = {
        {"unknown signature, no identification", "asc", "active_serial", "as_unknown_signature", "ZS128", 4096, "p",
         siid},
        // Neither size rule is the flash's identification: no cable advice.
        {"file larger than the flash", "asc_half", nullptr, nullptr, "ZS128", 0x1000000, "p",
         "Can't complete the operation on device 1: the data for ZS128, 16777216 bytes, is larger than the serial "
         "flash, 1048576 bytes"},
        {"128 Mbit file on a 256 Mbit flash", "asc_4byte", nullptr, nullptr, "ZS128", 4096, "p",
         "Can't complete the operation on device 1: the file is made for ZS128, a flash of 128 Mb, but a serial "
         "flash of 256 Mb or more, as this one of 256 Mb, takes only a file made for a flash of 256 Mb or more"},
        {"protection bits set", "asc", "active_serial", "as_protected", "ZS128", 4096, "p",
         "Can't erase or program protected sectors in the Kelso/Kelsq device"},
        {"a write never ends", "asc", "active_serial", "as_busy_forever", "ZS128", 4096, "p",
         "Error (209012): Operation failed"},
        // Bit 4 of byte 12 (100), named before the device's error.
        {"a bit reads flipped", "asc", "active_serial", "as_flipped_bit", "ZS128", 4096, "pv",
         "Error (209048): Verify (address 0x0000000C) failure on device number 1\nError (209027): Verification failed "
         "for device number 1",
         "100"},
        {"the pin control fails", "asc", "cable", "pin_control_fails", "ZS128", 4096, "p",
         "Unexpected error in JTAG server -- error code 93"},
        {"blank check of a programmed flash", "asc", nullptr, nullptr, "ZS128", 4096, "pb",
         "Blank-Check failed on device 1"},
        // A register that could not be read is not taken for prepared.
        {"the Spansion-type configuration register cannot be read", "asc_spansion", "cable", "as_command_fails",
         "ZS128", 4096, "p", "JTAG Server can't access selected programming hardware", "0x35"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        use_board(c.board);
        ASSERT_EQ(tool("simboard", {"reset", c.board}).status, 0);
        if (c.target != nullptr)
            fault(c.board, c.target, c.fault, c.value);
        const fs::path file = pof("f.pof", c.device, c.bytes, 5);
        if (std::string(c.operation) == "pb")
        {
            ASSERT_EQ(pgm("p;" + file.string()).status, 0);
        }
        const ZENTREL_PROGRAM_RUN run = pgm(std::string(c.operation == std::string("pb") ? "b" : c.operation) + ";" +
                                            file.string());
        EXPECT_EQ(run.status, 3) << run.out;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Operation failed"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Successfully performed"), std::string::npos) << run.out;
        if (c.error != siid)
        {
            EXPECT_EQ(run.err.find("Verify that all cables"), std::string::npos) << run.err;
        }
        if (c.target != nullptr)
        {
            ASSERT_EQ(tool("simboard", {"clear", c.board, c.target}).status, 0);
        }
    }
}

// The number of times the text appears in the output.
size_t count_of(const std::string& out, const std::string& text)
{
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + text.size()))
        ++n;
    return n;
}

// A blank check reads the whole flash, not only as much of it as the file
// holds: one bit that reads 0 in the flash's last byte fails it there,
// whatever the file's size, as a verify names its first difference.
TEST_F(AscRuns, BlankCheckReadsTheWholeFlash)
{
    struct CASE
    {
        const char* what;
        const char* board;
        const char* device;  // the file's
        size_t bytes;
        const char* flipped_bit;  // null: the flash is blank
        const char* address;
    } cases[] = {
        {"64 KiB file on a 16 MiB flash", "asc", "ZS128", 0x10000, "134217723", "0x00FFFFFF"},
        {"file as large as the flash", "asc", "ZS128", 0x1000000, "134217723", "0x00FFFFFF"},
        {"16 Mbit file on the half-size flash", "asc_half", "ZS16", 0x200000, "8388603", "0x000FFFFF"},
        {"64 KiB file, bit in the file's range", "asc", "ZS128", 0x10000, "800", "0x00000064"},
        {"blank flash", "asc", "ZS128", 0x10000, nullptr, nullptr},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        use_board(c.board);
        ASSERT_EQ(tool("simboard", {"reset", c.board}).status, 0);
        if (c.flipped_bit != nullptr)
            fault(c.board, "active_serial", "as_flipped_bit", c.flipped_bit);
        const ZENTREL_PROGRAM_RUN run = pgm("b;" + pof("f.pof", c.device, c.bytes, 3).string());
        if (c.flipped_bit == nullptr)
        {
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_NE(run.out.find("Successfully performed operation(s)"), std::string::npos) << run.out;
            continue;
        }
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        expect_in_order(run.err, {std::string("Error (209048): Blank-Check (address ") + c.address +
                                      ") failure on device number 1",
                                  "Error (209026): Blank-Check failed on device 1",
                                  "Error (209012): Operation failed"});
        EXPECT_EQ(count_of(run.err, "Error (209048)"), 1u) << run.err;
        EXPECT_EQ(run.out.find("Successfully performed"), std::string::npos) << run.out;
        ASSERT_EQ(tool("simboard", {"clear", c.board, "active_serial"}).status, 0);
    }
}

// A run names the flash's silicon ID once, though it identifies the flash
// at its start and again at its end.
TEST_F(AscRuns, SiliconIdIsShownOncePerRun)
{
    struct CASE
    {
        const char* board;
        const char* device;
        size_t bytes;
        const char* operation;
        const char* silicon_id;
    } cases[] = {
        {"asc", "ZS128", 4096, "pv", "0x18"},
        {"asc", "ZS128", 4096, "v", "0x18"},
        {"asc_half", "ZS16", 0x200000, "bpv", "0x1F4501"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.board) + " " + c.operation);
        use_board(c.board);
        ASSERT_EQ(tool("simboard", {"reset", c.board}).status, 0);
        const fs::path file = pof("f.pof", c.device, c.bytes, 6);
        if (std::string(c.operation) == "v")
        {
            ASSERT_EQ(pgm("p;" + file.string()).status, 0);
        }
        const ZENTREL_PROGRAM_RUN run = pgm(std::string(c.operation) + ";" + file.string());
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(count_of(run.out, "silicon ID is"), 1u) << run.out;
        EXPECT_NE(run.out.find(std::string("Info (209018): Device 1 silicon ID is ") + c.silicon_id), std::string::npos)
            << run.out;
    }
}

// An identification read the cable does not carry is named once, with the
// cable's answer; the flash's identification was never read, so it is not
// one the database does not know (no silicon-ID error, no cable advice).
TEST_F(AscRuns, AnIdentificationReadTheCableDoesNotCarryIsNamedOnce)
{
    struct CASE
    {
        const char* what;
        const char* opcode;
        bool unknown_signature;  // the signature is one the database does not know
        const char* named;
    } cases[] = {
        {"signature read", "0xAB", false, "the serial flash's signature read command (0xAB)"},
        {"identification read after an unknown signature", "0x9F", true,
         "the serial flash's identification read command (0x9F)"},
    };
    const fs::path file = pof("f.pof", "ZS128", 4096, 8);
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(tool("simboard", {"reset", "asc"}).status, 0);
        if (c.unknown_signature)
            fault("asc", "active_serial", "as_unknown_signature");
        fault("asc", "cable", "as_command_fails", c.opcode);
        const ZENTREL_PROGRAM_RUN run = pgm("v;" + file.string());
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        const std::string cause = std::string("Error (209089): Can't complete the operation on device 1: the cable's "
                                              "active-serial port did not carry ") +
                                  c.named;
        expect_in_order(run.err, {cause, "Error (209037): JTAG Server can't access selected programming hardware",
                                  "Error (209012): Operation failed"});
        EXPECT_EQ(count_of(run.err, "Error (209089)"), 1u) << run.err;
        EXPECT_EQ(count_of(run.err, "Error ("), 3u) << run.err;
        EXPECT_EQ(run.err.find("Can't recognize silicon ID"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("silicon ID is"), std::string::npos) << run.out;
        ASSERT_EQ(tool("simboard", {"clear", "asc", "cable"}).status, 0);
        ASSERT_EQ(tool("simboard", {"clear", "asc", "active_serial"}).status, 0);
    }
}

// flashrom reads, through simserprog, what zentrel_pgm programmed on the
// port: the file bit-reversed byte by byte.
TEST_F(AscRuns, FlashromReadsWhatZentrelPgmProgrammed)
{
    const std::string board = (m_dir / "peer.json").string();
    std::ofstream(board) << R"({"name": "asc_peer", "cable": {"name": "ByteLancer II", "port": "USB-46", "id": 461,
        "features": "0x2000"}, "devices": [],
        "active_serial": {"model": "spi_nor", "size": "0x200000", "sector_size": "0x10000", "signature": "0x14",
                          "id": "0xEF4015"}})";
    use_board(board);
    const fs::path file = pof("f.pof", "ZS16", 0x200000, 11);
    const ZENTREL_PROGRAM_RUN run = pgm("pv;" + file.string());
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    SERPROG_SERVER server({"--board", board, "--once", "--idle-timeout", "60"});
    ASSERT_FALSE(server.port().empty());
    const ZENTREL_PROGRAM_RUN read =
        zentrel_run_in(m_dir, {"timeout", "-k", "5", "300", "flashrom", "-p", "serprog:ip=127.0.0.1:" + server.port(),
                               "-c", "W25Q16.V", "-r", (m_dir / "flashrom.bin").string()});
    ASSERT_EQ(read.status, 0) << read.out << read.err;
    EXPECT_EQ(server.wait(), 0);
    EXPECT_TRUE(file_bytes(m_dir / "flashrom.bin") == flash_of(pof_data(file), 0x200000));
}

}  // namespace
