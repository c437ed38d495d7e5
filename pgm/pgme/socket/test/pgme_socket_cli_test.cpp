// The Marrel1 device in the socket of the simulated programming unit
// (board "socket_unit"), driven through zentrel_pgm -m SD as a child
// process: what the run says, what reached the device's blocks and the
// unit's parameter log (simboard show), and how the unit's faults fail it.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned IMAGE_BITS = 8193;
constexpr unsigned IMAGE_BYTES = (IMAGE_BITS + 7) / 8;
constexpr unsigned IGNORE_BIT = 1024 + 6;           // block 1, word 0, bit 0x40
constexpr unsigned PARTNER_BIT = 1024 + 7 * 1023;   // block 1024, word 0, bit 0x1
constexpr unsigned NO_ERROR_BIT = 16 + 11;          // block 0, word 1, bit 0x800

class PgmeSocketCli : public ZENTREL_BOARD_TEST
{
protected:
    explicit PgmeSocketCli(const std::string& board = "socket_unit")
        : ZENTREL_BOARD_TEST("pgme_socket_", board), m_board(board)
    {
    }

    // A raw image: a pattern with the ignore-data bit erased; the no-error
    // bit and its partner as asked.
    std::vector<uint8_t> image(bool no_error_pair) const
    {
        std::vector<uint8_t> bytes(IMAGE_BYTES);
        for (unsigned i = 0; i < IMAGE_BYTES; ++i)
            bytes[i] = uint8_t(i * 37 + 11);
        bytes.back() &= 0x01;  // the bits past 8193 are no data
        auto set = [&](unsigned bit, bool on) {
            if (on)
                bytes[bit / 8] |= uint8_t(1u << (bit % 8));
            else
                bytes[bit / 8] &= uint8_t(~(1u << (bit % 8)));
        };
        set(IGNORE_BIT, true);
        set(NO_ERROR_BIT, no_error_pair);
        set(PARTNER_BIT, no_error_pair);
        return bytes;
    }
    void make_pof(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream((m_dir / (name + ".raw")).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const ZENTREL_PROGRAM_RUN made =
            tool("pgmfile", {"make", "--device", "ZM1C4", "--input", name + ".raw", "-o", name + ".pof"});
        ASSERT_EQ(made.status, 0) << made.out << made.err;
    }
    ZENTREL_PROGRAM_RUN pgm(const std::string& operation) const
    {
        return tool("zentrel_pgm", {"-c", "MasterLancer", "-m", "SD", "-o", operation});
    }
    std::string show() const { return tool("simboard", {"show", m_board, "socket_unit"}).out; }
    // The value of a line of the unit's state ("block 0").
    std::string shown(const std::string& what) const
    {
        return shown_value(show(), what);
    }
    void fault(const std::string& name, const std::string& value) const
    {
        const ZENTREL_PROGRAM_RUN set = tool("simboard", {"fault", m_board, "socket_unit", name, value});
        ASSERT_EQ(set.status, 0) << set.out << set.err;
    }
    // The unit's log entries ("117=0xCE403"), in order.
    std::vector<std::string> unit_log() const
    {
        std::vector<std::string> log;
        std::istringstream lines(show());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("  param ", 0) == 0)
                log.push_back(line.substr(line.find_first_not_of(' ', 8)));
        return log;
    }

    std::string m_board;
};

// The same unit with a Marrel2 in its socket.
class PgmeSocketCliMarrel2 : public PgmeSocketCli
{
protected:
    PgmeSocketCliMarrel2() : PgmeSocketCli("socket_unit_marrel2") {}
};

// Block 0's words as simboard shows them: 64 words of the first 128 bytes.
std::string block0_words(const std::vector<uint8_t>& bytes)
{
    std::string words;
    for (unsigned w = 0; w < 64; ++w)
    {
        char text[8];
        std::snprintf(text, sizeof text, "%s%04X", w ? " " : "", unsigned(bytes[2 * w] | bytes[2 * w + 1] << 8));
        words += text;
    }
    return words;
}

// Program and verify reach the device's blocks; a blank check then stops at
// the first block; an examine gives the file back bit for bit.
TEST_F(PgmeSocketCli, ProgramAndVerifyWriteTheBlocksThatExamineReadsBack)
{
    const std::vector<uint8_t> bytes = image(false);
    make_pof("m1", bytes);
    const ZENTREL_PROGRAM_RUN run = pgm("pv;m1.pof");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* line : {"Info (209018): Device 1 silicon ID is ZM1C4 (15)", "Info (209024): Programming device 1",
                             "Info (209022): Performing verification on device 1",
                             "Info (209011): Successfully performed operation(s)"})
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    // The probe for a Marrel2, which the device does not answer, posts nothing.
    EXPECT_FALSE(has(run.out + run.err, "Error")) << run.out << run.err;
    EXPECT_FALSE(has(run.out, "JTAG ID code")) << run.out;
    EXPECT_EQ(shown("block 0"), block0_words(bytes));
    // Block 1's one 7-bit word: byte 128's low bits, the rest of the cell erased.
    char block1[8];
    std::snprintf(block1, sizeof block1, "%04X", 0xFF80u | (bytes[128] & 0x7F));
    EXPECT_EQ(shown("block 1"), block1);

    ::setenv("ZENTREL_DEBUG", (m_dir / "debug.txt").c_str(), 1);
    const ZENTREL_PROGRAM_RUN blank = pgm("b;m1.pof");
    ::unsetenv("ZENTREL_DEBUG");
    EXPECT_EQ(blank.status, 3) << blank.out;
    EXPECT_TRUE(has(blank.out + blank.err, "Error (209026): Blank-Check failed on device 1")) << blank.out << blank.err;
    std::stringstream debug;
    debug << std::ifstream((m_dir / "debug.txt").string()).rdbuf();
    // Word 0 of block 0 holds programmed bits: the first failure.
    EXPECT_TRUE(has(debug.str(), "Blank-check failed at address 0000:0000")) << debug.str();
    EXPECT_TRUE(has(debug.str(), "Adapter Id 7")) << debug.str();

    const ZENTREL_PROGRAM_RUN examine = pgm("e;back.pof;ZM1C4");
    ASSERT_EQ(examine.status, 0) << examine.out << examine.err;
    EXPECT_TRUE(has(examine.out, "Info (209039): Examining device 1")) << examine.out;
    EXPECT_EQ(checksum("back.pof"), checksum("m1.pof"));
    EXPECT_TRUE(has(tool("pgmfile", {"print", "back.pof"}).out, "8193 bits"));
    // 8193 bits fill 1025 bytes of data.
    std::stringstream raw;
    raw << std::ifstream((m_dir / "m1.raw").string(), std::ios::binary).rdbuf();
    EXPECT_EQ(raw.str().size(), size_t(1025));
}

// The unit's log holds the start-up, the continuity test and the Marrel1
// set-ups in the order the engine sent them.
TEST_F(PgmeSocketCli, TheUnitLogsTheStartUpAndTheSetUpsInOrder)
{
    make_pof("m1", image(false));
    ASSERT_EQ(pgm("p;m1.pof").status, 0);
    const std::string text = show();
    const std::vector<std::string> log = unit_log();
    ASSERT_GE(log.size(), size_t(12)) << text;
    // Reset, adapter id, JTAG pin map (tck 1, tdi 2, tdo 3, tms 4), nominal
    // supply, the continuity mask of channels 1 to 8 and 18, status, two
    // result words, then the nominal supply on channel 3 (3300 << 8 | 3).
    const std::vector<std::string> start = {"69=0xFF", "98?", "67=0x1020304", "122=0xCE4", "103#8", "99?",
                                            "100? x2", "117=0xCE403", "121=0x3E8", "117=0x0", "117=0x1",
                                            "117=0x2", "121=0x3E8", "116=0x4FF"};
    for (size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(log[i], start[i]) << "entry " << i << "\n" << text;
    // The programming set-up: the pulse (entry 69), then 5000 mV on
    // channels 3 and 2 (flag 16).
    EXPECT_TRUE(has(text, "param          72=0x64\n  param          117=0x138803")) << text;
    EXPECT_TRUE(has(text, "117=0xCE400\n  param          117=0xCE401\n  param          117=0x138802")) << text;
    // The Marrel1 program/verify mode's packed group steps.
    EXPECT_TRUE(has(text, "119=0x305FA\n  param          119=0x400FF\n  param          119=0x504FB\n"
                          "  param          118=0x30DF2\n  param          118=0x400FF\n  param          118=0x507F8\n"
                          "  param          116=0x301"))
        << text;
    EXPECT_TRUE(has(text, "73=0x402")) << text;          // 1026 blocks announced
    EXPECT_TRUE(has(text, "111#264\n  param          111#12 x1025")) << text;  // 64 words, then one a block
}

// The no-error bit: programming clears it in what it sends when its partner
// bit is set, and a verify, with the programming or alone, compares with it
// cleared and restores it.
TEST_F(PgmeSocketCli, TheNoErrorBitIsForcedWhileProgrammingAndVerifying)
{
    const std::vector<uint8_t> bytes = image(true);
    make_pof("m1", bytes);
    const ZENTREL_PROGRAM_RUN program = pgm("pv;m1.pof");
    ASSERT_EQ(program.status, 0) << program.out << program.err;
    EXPECT_TRUE(has(program.out, "Info (209011): Successfully performed operation(s)")) << program.out;
    const std::string block0 = shown("block 0");
    const unsigned word1 = unsigned(std::stoul(block0.substr(5, 4), nullptr, 16));
    EXPECT_EQ(word1, unsigned((bytes[2] | bytes[3] << 8) & ~0x800)) << block0;
    const ZENTREL_PROGRAM_RUN verify = pgm("v;m1.pof");
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    // A second verify still forces: the first restored the bit.
    EXPECT_EQ(pgm("v;m1.pof").status, 0);
    // An examine gives the device's word as it stands.
    ASSERT_EQ(pgm("e;back.pof;ZM1C4").status, 0);
    EXPECT_NE(checksum("back.pof"), checksum("m1.pof"));
}

// The unit's faults fail the run (exit 3) with the message of what failed.
TEST_F(PgmeSocketCli, FaultsOfTheUnitAndTheSocketFailTheRun)
{
    make_pof("m1", image(false));
    struct CASE
    {
        const char* what;
        const char* fault;
        const char* value;
        const char* operation;
        const char* message;
        bool blocks_erased;  // nothing reached the blocks
    };
    const CASE cases[] = {
        {"an unknown adapter", "adapter_id", "200", "p;m1.pof", "Error (209047): Adapter not recognized", true},
        {"an adapter for other devices", "adapter_id", "40", "p;m1.pof",
         "Error (209046): Current adapter cannot be used with device ZM1C4", true},
        {"an empty socket", "socket_empty", "1", "p;m1.pof", "Error (209050): Socket must contain device", true},
        {"an open pin", "open_pin", "5", "p;m1.pof", "Error (209058): Device has pin continuity failure", true},
        {"a device in backwards", "backwards", "1", "p;m1.pof", "Error (209058): Device has pin continuity failure", true},
        {"an unknown silicon ID", "unknown_siid", "1", "p;m1.pof", "Error (209025): Can't recognize silicon ID for device 1", true},
        {"a block that will not program", "stuck_block", "5", "p;m1.pof", "Error (209012): Operation failed", false},
        {"a refused start", "failing_param", "70", "v;m1.pof", "Error (209012): Operation failed", true},
        {"an erase, which the device does not take", "", "", "r;m1.pof", "Error (209012): Operation failed", true},
        {"a refused programming pulse", "failing_param", "72", "p;m1.pof", "Error (209012): Operation failed", true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (*c.fault)
            fault(c.fault, c.value);
        const ZENTREL_PROGRAM_RUN run = pgm(c.operation);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.out + run.err, c.message)) << run.out << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
        if (c.blocks_erased)
        {
            EXPECT_EQ(shown("block 0"), "");
        }
        tool("simboard", {"clear", "socket_unit", "socket_unit"});
        tool("simboard", {"reset", "socket_unit"});
    }
    // The faults gone, the same file programs.
    EXPECT_EQ(pgm("pv;m1.pof").status, 0);
}

// A Marrel2 in the socket: the Marrel1 file is refused before anything
// reaches the unit's blocks.
TEST_F(PgmeSocketCliMarrel2, AMarrel1FileIsRefusedForAMarrel2)
{
    make_pof("m1", image(false));
    const ZENTREL_PROGRAM_RUN run = pgm("pv;m1.pof");
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_TRUE(has(run.err, "Error (209054): Can't program MARREL2 device with MARREL1 Programmer Object File in "
                             "current version of the Zentrel software"))
        << run.err;
    EXPECT_FALSE(has(run.out, "Programming device 1")) << run.out;
    EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
    const std::vector<std::string> log = unit_log();
    EXPECT_EQ(std::find(log.begin(), log.end(), "70=0x0"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "73=0x402"), log.end());
}

// A STAPL file for the Marrel1 played in the socket: the CPLD set-up runs
// first; a device in backwards fails it with the orientation message and
// nothing is played.
TEST_F(PgmeSocketCli, AStaplFileInTheSocketIsPlayedAfterTheCpldSetUp)
{
    std::ofstream((m_dir / "m1.jam").string()) << "ACTION PROGRAM = DO_PROGRAM;\nPROCEDURE DO_PROGRAM;\nENDPROC;\n";
    const ZENTREL_PROGRAM_RUN run = pgm("p;m1.jam;ZM1C4");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<std::string> log = unit_log();
    // The set-up's last steps: header levels 1 (control 2) and 2 (control 3).
    ASSERT_GE(log.size(), size_t(3));
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"116=0x201", "116=0x302", "121=0x3E8"}));

    tool("simboard", {"reset", m_board});
    fault("backwards", "1");
    const ZENTREL_PROGRAM_RUN turned = pgm("p;m1.jam;ZM1C4");
    EXPECT_EQ(turned.status, 3) << turned.out << turned.err;
    EXPECT_TRUE(has(turned.err, "Error (209058): Device has pin continuity failure")) << turned.err;
    EXPECT_TRUE(has(turned.err, "Error (209045): Orientation of device in socket is backwards")) << turned.err;
    EXPECT_FALSE(has(turned.out, "Successfully performed")) << turned.out;
    // Nothing after the continuity test: no supply of the set-up.
    log = unit_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "100? x2");
}

}  // namespace
