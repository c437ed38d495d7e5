// The older Tallow algorithm ("PGME_REVERT_TALLOW_ALGO" on) through
// zentrel_pgm as a child process on the simulated board "tallowold" (ZT4,
// ZT8 and ZT16, plain devices, ahead of an FPGA): what the run says, what
// reached the devices (simboard show: memory, counts), the settings and
// cables it tells apart, and how faulty devices fail the run.
#include "pgme_tallow_cli_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tallow_cli;

constexpr const char* REVERT = "PGME_REVERT_TALLOW_ALGO = on\n";

class PgmeTallowCli : public FIXTURE
{
protected:
    PgmeTallowCli() : FIXTURE("tallowold") {}
    void SetUp() override
    {
        FIXTURE::SetUp();
        settings(REVERT);
        // ZT4: data in pages 0 and 1 (block 0), the control word (block
        // 2) and page 64 (block 4); ZT8: page 8 (block 1), the control word
        // and pages 146 and 147 (block 6), beyond the end of ZT4.
        m_images["t4"] = image(4 * MBIT_WORDS, {0, 2048, 131072}, 1);
        m_images["t8"] = image(8 * MBIT_WORDS, {16384, 300000}, 2);
        make("t4", "ZT4");
        make("t8", "ZT8");
    }
    RUN both(const std::string& letters, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> arguments = {"-o", letters + ";t4.pof@1", "-o", letters + ";t8.pof@2"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return pgm(arguments);
    }
    std::string memory_crc(unsigned n) const { return crc_in(shown(n, "memory")); }
    // A board of one ZT4 (its entry's further keys in `more`) on a cable of
    // that name, made the hardware list and reset; its file's path.
    std::string one_device_board(const std::string& cable, const std::string& more = "") const
    {
        const fs::path board = m_dir / "one.json";
        std::ofstream(board) << R"({"name": "one", "cable": {"name": ")" << cable
                             << R"(", "port": "USB-9", "jtag_clock": 6000000, "clocks": [6000000]}, )"
                             << R"("devices": [{"name": "ZT4", "model": "tallow", "mbit": 4)" << more << "}]}";
        ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        tool("simboard", {"reset", board.string()});
        return board.string();
    }
};

// Two devices of different sizes: erased block by block, programmed page by
// page (the smaller one drops out at its end and the larger one goes on
// alone), verified, and the done bit written by end; examine gives each
// file back and a later verify expects the done bit programmed.
TEST_F(PgmeTallowCli, TwoDevicesOfDifferentSizesAreProgrammedAndVerified)
{
    const RUN run = both("pv");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* line : {"Info (209017): Device 1 contains JTAG ID code 0x0100A0DD",
                             "Info (209018): Device 1 silicon ID is 0x410", "Info (209018): Device 2 silicon ID is 0x810",
                             "Info (209044): Erasing Marrel4/8/16 configuration device(s)",
                             "Info (209023): Programming device(s)", "Info (209021): Performing verification on device(s)",
                             "Info (209011): Successfully performed operation(s)"})
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    EXPECT_EQ(memory_crc(1), crc_of(programmed(m_images["t4"])));
    EXPECT_EQ(memory_crc(2), crc_of(programmed(m_images["t8"])));
    EXPECT_EQ(shown(2, "control word"), "0C5A") << "end cleared the done bit";
    EXPECT_EQ(count(1, "block erases"), 6u) << "every block of the 4 Mbit device";
    EXPECT_EQ(count(2, "block erases"), 10u) << "the 8 Mbit device's last four blocks alone";
    // Both silicon-ID bytes; five pages programmed while both take part
    // (one device's data is enough for a page), the larger device alone for
    // its last two; every page verified, those blank in the file too (128
    // of the 4 Mbit device, 256 of the 8 Mbit one); the control word, and
    // its read-back once end wrote it.
    EXPECT_EQ(count(1, "address loads"), 2u + 5 + 128 + 1 + 1);
    EXPECT_EQ(count(2, "address loads"), 2u + 7 + 256 + 1 + 1);
    EXPECT_LT(count(1, "data scans"), count(2, "data scans"));
    EXPECT_EQ(count(3, "data scans"), 0u) << "a device without an operation takes part in no scan";
    for (unsigned n = 1; n <= 2; ++n)
    {
        EXPECT_EQ(shown(n, "ISP mode"), "no") << n;
        EXPECT_EQ(count(n, "words lost"), 0u) << n;
        EXPECT_EQ(count(n, "configuration starts"), 0u) << "no --initcfg";
    }

    // A device programmed and ended in an earlier run holds its done bit
    // programmed; verify expects it so, and examine hands back the file.
    const RUN again = both("v");
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    const RUN examine = pgm({"-o", "e;back4.pof;ZT4@1", "-o", "e;back8.pof;ZT8@2"});
    ASSERT_EQ(examine.status, 0) << examine.out << examine.err;
    EXPECT_TRUE(has(examine.out, "Examining devices")) << examine.out;
    EXPECT_EQ(checksum("back4.pof"), checksum("t4.pof"));
    EXPECT_EQ(checksum("back8.pof"), checksum("t8.pof"));

    // A device that no longer holds its file fails the verify; a programmed
    // one is not blank.
    m_images["t4"][2 * 2050] ^= 0x01;
    make("t4", "ZT4");
    const RUN changed = pgm({"-o", "v;t4.pof@1"});
    EXPECT_EQ(changed.status, 3);
    EXPECT_TRUE(has(changed.err, "Error (209048): Verify (address 0x00001004) failure on device number 1"))
        << changed.err;
    const RUN blank = pgm({"-o", "b;t8.pof@2"});
    EXPECT_EQ(blank.status, 3);
    EXPECT_TRUE(has(blank.err, "Blank-Check (address 0x00008000) failure on device number 2")) << blank.err;
    EXPECT_EQ(shown(2, "ISP mode"), "no") << "a failed blank-check leaves ISP mode";
}

// With --initcfg a programmed device starts the FPGA after end: instruction
// 18 and 256 idle clocks reached it.
TEST_F(PgmeTallowCli, InitcfgStartsTheConfigurationAfterProgramming)
{
    const RUN run = pgm({"--initcfg", "-o", "pv;t4.pof@1"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(count(1, "configuration starts"), 1u);
    EXPECT_EQ(count(2, "configuration starts"), 0u);
}

// What the settings change of what reaches the devices.
TEST_F(PgmeTallowCli, SettingsDecideWhichBlocksAndPagesAreWritten)
{
    struct ROW
    {
        const char* settings;
        const char* letters;
        unsigned long erases_4, erases_8;  // blocks erased
        const char* boot_4;                // ZT4's boot area afterwards
    };
    const ROW rows[] = {
        // Asked only to erase, the larger device still gets its last blocks
        // after the smaller one dropped out.
        {"", "r", 6, 10, "blank"},
        // Blocks blank in the file are not erased: ZT4 blocks 0, 2 and 4,
        // ZT8 blocks 1, 2 and 6.
        {"erase_blocks = on\n", "r", 3, 3, "blank"},
        {"erase_blocks = on\n", "p", 3, 3, "holds data"},
        {"tallow_skip_bottom_boot_during_program = on\n", "p", 6, 10, "blank"},
        {"", "p", 6, 10, "holds data"},
    };
    for (const ROW& row : rows)
    {
        tool("simboard", {"reset", "tallowold"});
        settings(std::string(REVERT) + row.settings);
        const RUN run = both(row.letters);
        ASSERT_EQ(run.status, 0) << row.settings << row.letters << run.out << run.err;
        EXPECT_EQ(count(1, "block erases"), row.erases_4) << row.settings << row.letters;
        EXPECT_EQ(count(2, "block erases"), row.erases_8) << row.settings << row.letters;
        EXPECT_EQ(shown(1, "boot area"), row.boot_4) << row.settings << row.letters;
    }
    // An image blank everywhere erases no block with "erase_blocks".
    tool("simboard", {"reset", "tallowold"});
    m_images["blank"] = std::vector<uint8_t>(4 * MBIT_WORDS * 2, 0xFF);
    make("blank", "ZT4");
    settings(std::string(REVERT) + "erase_blocks = on\n");
    const RUN blank = pgm({"-o", "r;blank.pof@1"});
    EXPECT_EQ(blank.status, 0) << blank.out << blank.err;
    EXPECT_EQ(count(1, "block erases"), 0u);
}

// Cables named "USB-Lancer..." write each word with a wait after it; the
// others let the client poll each word's status. (Feature 0x400 takes the
// waits too, but the client marks an in-socket unit with it, on which the
// engine opens no device over JTAG.)
TEST_F(PgmeTallowCli, TheCableDecidesBetweenWaitsAndStatusPolls)
{
    struct CABLE
    {
        const char* name;
        bool polls;
    };
    for (const CABLE& cable : {CABLE{"USB-Lancer", false}, CABLE{"ByteLancer II", true}})
    {
        const std::string board = one_device_board(cable.name);
        const RUN run = pgm({"-o", "p;t4.pof@1"});
        ASSERT_EQ(run.status, 0) << cable.name << run.out << run.err;
        const unsigned long words = count(1, "words programmed", board);
        const unsigned long reads = count(1, "status reads", board);
        EXPECT_EQ(words, 4u * 2048 + 1) << "four pages, and the control word";
        // Every word's scan captures the status; a poll repeats the scan
        // while the last word is still being programmed.
        if (cable.polls)
        {
            EXPECT_GT(reads, words + 2048) << "repeated scans while busy";
        }
        else
        {
            EXPECT_LT(reads, words + 200) << cable.name << ": a wait, no repeats";
        }
        EXPECT_EQ(crc_in(shown(1, "memory", board)), crc_of(programmed(m_images["t4"])));
    }
}

// A device slower than the 200 µs wait loses words on a "USB-Lancer" cable
// (and outruns the client's repeated scans on the others): a program-only
// run of an image without the control word, which end would poll, fails
// rather than report the lost words as programmed.
TEST_F(PgmeTallowCli, WordsLostToASlowDeviceFailTheProgram)
{
    make_short("short", "ZT4", m_images["t4"], 8192);
    for (const char* cable : {"USB-Lancer", "ByteLancer II"})
    {
        const std::string board = one_device_board(cable, R"(, "program_us": 300)");
        const RUN run = pgm({"-o", "p;short.pof@1"});
        EXPECT_GT(count(1, "words lost", board), 0u) << cable;
        EXPECT_EQ(run.status, 3) << cable << "\n" << run.out << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed operation(s)")) << cable;
        EXPECT_EQ(shown(1, "ISP mode", board), "no") << cable;
    }
}

// A device that misbehaves fails the run with its reason, no failed run
// says it succeeded, and the devices are not left in ISP mode.
TEST_F(PgmeTallowCli, FaultyDevicesFailTheRun)
{
    struct ROW
    {
        unsigned device;
        const char* fault;
        const char* value;
        const char* letters;
        const char* message;  // in standard error; empty: only the failure
        unsigned long max_erases_8;
    };
    const ROW rows[] = {
        {1, "no_isp_ready", "1", "v", "Error (209012): Operation failed", 0},
        {2, "no_address_ready", "1", "v", "Error (209012): Operation failed", 0},
        {1, "silicon_id", "0x1234", "v", "Error (209090): The file is for ZT4, but device 1 answers with silicon ID 0x1234", 0},
        {2, "silicon_id", "0x0410", "v", "The file is for ZT8, but device 2 answers with silicon ID 0x0410", 0},
        // An error status fails the first block's erase at once.
        {1, "status_11", "1", "p", "", 1},
        // A block erase that never ends times out after its 100 polls.
        {2, "busy_forever", "1", "p", "", 1},
        {1, "stuck_word", "2049", "pv", "Verify (address 0x00001002) failure on device number 1", 10},
    };
    for (const ROW& row : rows)
    {
        tool("simboard", {"reset", "tallowold"});
        fault(row.device, row.fault, row.value);
        const RUN run = both(row.letters);
        EXPECT_EQ(run.status, 3) << row.fault << "\n" << run.out << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed operation(s)")) << row.fault;
        if (*row.message != '\0')
        {
            EXPECT_TRUE(has(run.err, row.message)) << row.fault << "\n" << run.err;
        }
        EXPECT_LE(count(2, "block erases"), row.max_erases_8) << row.fault;
        for (unsigned n = 1; n <= 2; ++n)
            EXPECT_EQ(shown(n, "ISP mode"), "no") << row.fault << ", device " << n;
    }
}

// The other revision of a density is recognised: its two bytes make the
// silicon ID shown.
TEST_F(PgmeTallowCli, TheSiliconIdIsReadAsTwoBytes)
{
    fault(1, "silicon_id", "0x0411");
    const RUN run = both("v");
    EXPECT_TRUE(has(run.out, "Info (209018): Device 1 silicon ID is 0x411")) << run.out << run.err;
}

// An image that ends before the control word: the control word is neither
// written by end nor expected by verify, and the runs pass.
TEST_F(PgmeTallowCli, AnImageWithoutTheControlWordLeavesItAlone)
{
    expect_short_image_leaves_the_control_word();
}

// An erase of a block below the boot boundary, with a blank boot area in
// the file, enters ISP mode again after its poll; a poll that ran out of
// tries still fails the run.
TEST_F(PgmeTallowCli, AnEraseThatNeverEndsFailsAlsoWhenItReentersIsp)
{
    const fs::path board = m_dir / "slow.json";
    std::ofstream(board) << R"({"name": "slow", "cable": {"name": "ByteLancer II", "port": "USB-9"}, "devices": [)"
                         << R"({"name": "ZT4", "model": "tallow", "mbit": 4, "erase_us": 7000000}]})";
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    m_images["high"] = image(4 * MBIT_WORDS, {131072}, 4);
    for (size_t b = 0; b < 2 * 32768; ++b)
        m_images["high"][b] = 0xFF;
    make("high", "ZT4");
    const RUN run = pgm({"-o", "p;high.pof@1"});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_FALSE(has(run.out, "Successfully performed operation(s)"));
    EXPECT_FALSE(has(run.out, "Programming device(s)")) << "the erase failed";
    // Identification, the erase and the re-entry after the timed-out poll.
    EXPECT_EQ(count(1, "ISP entries", board.string()), 3u);
    EXPECT_EQ(shown(1, "ISP mode", board.string()), "no");
}

}  // namespace
