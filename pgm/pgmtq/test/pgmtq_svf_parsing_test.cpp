// The session-log parser on its thread: the bytes it releases for each
// command, what it accepts and refuses with which message, its progress,
// and two parsers at once.
#include "pgmtq_svf_player.h"

#include "settings.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

// Spells the bytes from index from up to, but not including, to as two-digit hex separated by
// single spaces, the form the expected streams below are written in. The end is clamped to the
// size, so a stream shorter than expected yields a shorter text and a readable mismatch instead of
// a read past its end.
std::string hex(const std::vector<unsigned char>& bytes, size_t from = 0, size_t to = std::string::npos)
{
    std::string text;
    // Room for the longest piece: a space, two digits and the terminating null. The first byte
    // gets no space, so the result has none at either end.
    char digits[4];
    for (size_t i = from; i < std::min(to, bytes.size()); ++i)
    {
        std::snprintf(digits, sizeof digits, "%s%02X", text.empty() ? "" : " ", bytes[i]);
        text += digits;
    }
    return text;
}

class PgmtqSvfParsing : public testing::Test
{
protected:
    void SetUp() override { m_folder = zentrel_test_folder("pgmtq_svf_"); }
    // Binary mode keeps CR LF pairs and a missing last newline as given, which the line and size
    // checks depend on. The temporary stream closes at the end of its statement, so the file is
    // complete before its path is returned. A second call with the same name overwrites the first
    // file.
    std::string write(const std::string& text, const std::string& name = "log.svf")
    {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    PGMTQ_SVF_RUN parse(const std::string& text) { return PGMTQ_SVF_PLAYER(write(text)).parse(); }
    // The stream's commands, without the end record.
    static std::string commands(const PGMTQ_SVF_RUN& run)
    {
        // The end record takes 13 bytes: F0, the four bytes DE AD BE EF, a four-byte command count
        // and a four-byte byte count. A stream shorter than that gives an empty text, as the
        // subtraction would otherwise wrap around.
        return run.stream.size() < 13 ? "" : hex(run.stream, 0, run.stream.size() - 13);
    }

    std::filesystem::path m_folder;
};

// Seven bytes for each command and 13 for the end record make 27, the 1B at the end. Both totals
// include the end record itself, hence three commands for two statements. Lengths and counts go
// highest byte first, scan values lowest byte first: 3FF becomes FF 03.
TEST_F(PgmtqSvfParsing, TwoCommandsGiveTheTwentySevenByteStream)
{
    const PGMTQ_SVF_RUN run = parse("SIR 10 TDI (3FF);\nRUNTEST IDLE 100 TCK;\n");
    EXPECT_TRUE(run.parsed);
    EXPECT_EQ(run.total_command, 3u);
    EXPECT_EQ(hex(run.stream), "21 00 00 00 0A FF 03 10 03 00 00 00 64 01 F0 DE AD BE EF 00 00 00 03 00 00 00 1B");
}

TEST_F(PgmtqSvfParsing, AFileOfCommentsIsTheEndRecordAlone)
{
    const PGMTQ_SVF_RUN run = parse("! nothing to do\n// nor here\n\n");
    EXPECT_TRUE(run.parsed);
    EXPECT_EQ(hex(run.stream), "F0 DE AD BE EF 00 00 00 01 00 00 00 0D");
}

TEST_F(PgmtqSvfParsing, EachCommandAssemblesAsTheStreamLayoutSays)
{
    // The high half of a command's first byte tells which command it is; for scans the low half
    // tells which values follow: 1 for TDI, 2 for TDO, 4 for MASK, so 37 is an SDR with all three.
    // A scan that repeats its length without TDI sends no value, as the second SIR 8 with its 20
    // shows. Fractions of a hertz are dropped: 12.5 is stored as 0C.
    const struct
    {
        const char* svf;
        const char* bytes;
    } rows[] = {
        {"HIR 0;", "80 00 00 00 00"},
        {"SIR 8 TDI (FF); SIR 8;", "21 00 00 00 08 FF 20 00 00 00 08"},
        {"SDR 12 TDI (ABC) TDO (000) MASK (FFF);", "37 00 00 00 0C BC 0A 00 00 FF 0F"},
        {"STATE DRPAUSE IDLE;", "40 02 06 01"},
        {"FREQUENCY 1E6 HZ;", "70 00 0F 42 40"},
        {"ENDDR DRPAUSE;", "60 06"},
        {"ENDIR IRPAUSE;", "50 0D"},
        // Bits above the length stay as the digits gave them; only the bytes the length needs are kept.
        {"SDR 10 TDI (FFF);", "31 00 00 00 0A FF 0F"},
        {"SDR 8 TDI (1FF);", "31 00 00 00 08 FF"},
        {"SDR 16 TDI (0);", "31 00 00 00 10 00 00"},
        {"SDR 16 TDI (12\n34);", "31 00 00 00 10 34 12"},
        {"sir 8 tdi (ff);", "21 00 00 00 08 FF"},
        {"SIR 8 TDI (FF); ! note", "21 00 00 00 08 FF"},
        {"SIR 8 TDI (FF); // note", "21 00 00 00 08 FF"},
        {"SIR 8 TDI (FF); // note! more", "21 00 00 00 08 FF"},
        {"STATE IDLE;\r\nSTATE\tRESET ;  \r\n", "40 01 01 40 01 00"},
        {"HDR 3 TDI (7) SMASK (7);", "91 00 00 00 03 07"},
        {"RUNTEST IDLE 100 TCK ENDSTATE IDLE;", "10 23 00 00 00 64 01 01"},
        {"RUNTEST 100 SCK MAXIMUM 1 SEC 100 TCK;", "10 16 00 00 00 64"},
        {"RUNTEST 0 TCK;", "10 02 00 00 00 00"},
        {"RUNTEST 0000000000004294967295 TCK;", "10 02 FF FF FF FF"},
        {"FREQUENCY 1.5E6 HZ;", "70 00 16 E3 60"},
        {"FREQUENCY 1.25E1 HZ;", "70 00 00 00 0C"},
        {"FREQUENCY 2.5 HZ;", "70 00 00 00 02"},
        // Checked only: nothing in the stream.
        {"TRST OFF;", ""},
        {"PIOMAP (IN A OUT B); PIO (HL);", ""},
    };
    for (const auto& row : rows)
    {
        const PGMTQ_SVF_RUN run = parse(row.svf);
        EXPECT_TRUE(run.parsed) << row.svf;
        EXPECT_EQ(commands(run), row.bytes) << row.svf;
    }
}

TEST_F(PgmtqSvfParsing, RefusedCommandsStopWithTheirMessage)
{
    const struct
    {
        const char* svf;
        const char* message;  // "" when the refusal has none
    } rows[] = {
        {"SIR 8;", "2: Invalid command termination at line 1"},
        {"SIR 8 TDI (FF);\nSIR 10 TDO (01);", "2: Shift length had changed, TDI must be specified first"},
        {"SDR 8 TDI (01FF);", ""},
        {"SDR 8 TDI ();", ""},
        {"SDR 8 TDI (G1);", ""},
        {"SDR 8 TDI (1) TDI (2);", ""},
        {"SIR 0 TDI (0);", ""},
        {"HIR 0 TDI (0);", "2: No TDI, TDO, MASK and SMASK should be specified"},
        {"HIR 4;", "2: Invalid command termination at line 1"},
        {"RUNTEST 100 TCK 200 TCK;", ""},
        {"RUNTEST 1.5 TCK;", ""},
        {"RUNTEST 4294967296 TCK;", ""},
        {"RUNTEST 100;", "2: Invalid command termination at line 1"},
        {"RUNTEST 100 SCK 1E-3 SEC;", ""},
        {"RUNTEST 100 TCK ENDSTATE IDLE 1E-3 SEC;", ""},
        {"RUNTEST 1.5 100 TCK;", ""},
        {"RUNTEST 2 SEC 1.5 TCK;", ""},
        {"RUNTEST DRSHIFT 100 TCK;", ""},
        {"FREQUENCY 1E6;", "2: Invalid command termination at line 1"},
        {"FREQUENCY -1E6 HZ;", ""},
        {"FREQUENCY;", "2: Invalid command termination at line 1"},
        {"STATE DRPAUS;", ""},
        {"ENDDR DRSHIFT;", ""},
        {"ENDIR IDLE IDLE;", ""},
        {"TRST OFF ON;", ""},
        {"PIO (HL);", "2: Must define PIOMAP before PIO"},
        {"PIOMAP (IN A OUT B); PIO (HLZ);", "2: Invalid PIOMAP size"},
        {"PIOMAP (IN A OUT B); PIO (HQ);", ""},
        {"PIOMAP (IN TDI);", ""},
        {"PIOMAP (IN A OUT A);", ""},
        {"PIOMAP ();", ""},
        {"!1\n!2\n\n!4\n// 5\nSTATE IDLE;\nXYZ;\n", "2: Invalid command at line 7"},
        // A file cut off inside a command: its check never ran, so the file cannot pass.
        {"SDR 8 TDI (FF)", "2: Invalid command termination at line 1"},
        {"STATE IDLE;\nSDR 32 TDI (0) TDO (1000\n", "2: Invalid command termination at line 3"},
        {"STATE IDLE;\nSDR 32 TDI (0)\n! cut\n", "2: Invalid command termination at line 4"},
    };
    for (const auto& row : rows)
    {
        const PGMTQ_SVF_RUN run = parse(row.svf);
        EXPECT_TRUE(run.parse_error) << row.svf;
        EXPECT_FALSE(run.parsed) << row.svf;
        if (*row.message)
        {
            EXPECT_TRUE(run.has(row.message)) << row.svf << " logged " << testing::PrintToString(run.log);
        }
        else
        {
            // A refusal listed without a message must log nothing at all, so a message added to
            // the parser for one of these rows fails here until the row names it.
            EXPECT_TRUE(run.log.empty()) << row.svf << " logged " << testing::PrintToString(run.log);
        }
    }
}

// Entries starting with 1 are warnings and leave the file accepted; the refusals above log theirs
// with 2. The log is compared whole, so order and number of the warnings count as well.
TEST_F(PgmtqSvfParsing, WarningsLetTheFileGoOn)
{
    PGMTQ_SVF_RUN run = parse("SDR 8 TDI (1) SMASK (FF);\nRUNTEST 1E-3 SEC;\nSTATE IDLE;\n");
    EXPECT_TRUE(run.parsed);
    EXPECT_EQ(run.log, (std::vector<std::string>{"1: SMASK command is not supported",
                                                 "1: Command RUNTEST only supports Test Clock"}));
    // The SDR without its SMASK, no RUNTEST, the STATE.
    EXPECT_EQ(commands(run), "31 00 00 00 08 01 40 01 01");
}

TEST_F(PgmtqSvfParsing, StateListsLongerThanItsCountByteAreRefused)
{
    std::string states;
    // Two states to a line, so the list also runs across line ends inside one command.
    for (int i = 0; i < 255; ++i)
        states += i % 2 ? " IDLE\n" : " DRPAUSE";
    PGMTQ_SVF_RUN run = parse("STATE" + states + ";");
    EXPECT_TRUE(run.parsed);
    // The byte after the command byte holds the number of states; 255 is the most it can hold, and
    // the 256th state below must be refused.
    EXPECT_EQ(run.stream[1], 255);
    run = parse("STATE" + states + " IDLE;");
    EXPECT_TRUE(run.parse_error);
}

TEST_F(PgmtqSvfParsing, AShortTextOfALongScanFitsTheStream)
{
    // 100,000 bits from five characters of value: the stream is sized from what the file assembles to.
    const PGMTQ_SVF_RUN run = parse("SDR 100000 TDI (0) TDO (1) MASK (1);\n");
    ASSERT_TRUE(run.parsed);
    // Command byte and length take 5 bytes, each of the three values 100,000 / 8 = 12,500, and the
    // end record 13: 37,518 in all.
    EXPECT_EQ(run.stream.size(), 5u + 3 * 12500 + 13);
    // First byte of the TDO value, right behind TDI. The 1 stands here because values are stored
    // lowest byte first and filled up with zeros.
    EXPECT_EQ(run.stream[5 + 12500], 0x01);
}

TEST_F(PgmtqSvfParsing, SettingsDropFrequenciesAndScaleRunTests)
{
    CFG_TEST_OVERRIDE settings;
    settings.set("pgmtq_force_no_freq_setting_support", "on");
    PGMTQ_SVF_RUN run = parse("FREQUENCY 1E6 HZ;\nRUNTEST 10 TCK;\n");
    EXPECT_EQ(commands(run), "10 02 00 00 00 0A");
    // The RUNTEST and the end record: a dropped FREQUENCY is not counted either.
    EXPECT_EQ(run.total_command, 2u);
    // Has to be off again, or the FREQUENCY that the scaling works from would be dropped from the
    // stream.
    settings.set("pgmtq_force_no_freq_setting_support", "off");
    settings.set("pgmtq_auto_adjust_runtest_tck", "on");
    run = parse("FREQUENCY 1E6 HZ;\nRUNTEST 10 TCK;\n");
    // 10 clocks at 1 MHz last as long as 80 at 8 MHz.
    EXPECT_EQ(commands(run), "70 00 0F 42 40 10 02 00 00 00 50");
    // 8,000 times a million clocks is more than a count holds: the longest count, never a wrapped one.
    run = parse("FREQUENCY 1E3 HZ;\nRUNTEST 1000000 TCK;\n");
    // 8,000,000,000 clocks are above the 4,294,967,295 that four bytes hold, so all four are FF.
    // The frequency itself stays as written, 3E8 for 1,000 Hz.
    EXPECT_EQ(commands(run), "70 00 00 03 E8 10 02 FF FF FF FF");
}

TEST_F(PgmtqSvfParsing, ProgressCountsEveryLineReadIncludingTheLastEmptyOne)
{
    // Two newlines make three lines, the last one empty, so the steps are 1/3, 2/3 and 3/3 rounded
    // down, and then 100 % is reported once more.
    EXPECT_EQ(parse("!A\n!B\n").parser_progress,
              (std::vector<std::string>{"Parsing Progress: 33 %", "Parsing Progress: 66 %", "Parsing Progress: 100 %",
                                        "Parsing Progress: 100 %"}));
    unsigned int size = 0;
    // Without a newline at the end there is no empty last line: two lines, and five bytes with the
    // one newline.
    EXPECT_EQ(PGMTQ_FRAME_WND::file_total_line(write("!A\n!B"), size), 2u);
    EXPECT_EQ(size, 5u);
}

TEST_F(PgmtqSvfParsing, TwoParsersAtOnceKeepTheirOwnCheckers)
{
    // Each file's checker stops in mid-command at every line end; shared
    // checker state would mix the two values.
    std::string first;
    std::string second;
    for (int i = 0; i < 2000; ++i)
    {
        first += "SDR 16 TDI (\n12\n34);\n";
        second += "SIR 8 TDI\n(A5\n);\n";
    }
    // Each parser needs a file name of its own, since the default name would let the second write
    // replace the first file.
    PGMTQ_SVF_PLAYER one(write(first, "one.svf"));
    PGMTQ_SVF_PLAYER two(write(second, "two.svf"));
    PGMTQ_SVF_RUN a;
    PGMTQ_SVF_RUN b;
    std::thread other([&] { b = two.parse(); });
    a = one.parse();
    // Must come before the assertions: a failing ASSERT returns from the test, and destroying a
    // thread that was not joined ends the whole program. It also makes b, written by the other
    // thread, ready to read.
    other.join();
    ASSERT_TRUE(a.parsed);
    ASSERT_TRUE(b.parsed);
    EXPECT_EQ(hex(a.stream, 0, 7), "31 00 00 00 10 34 12");
    // The last of the 2,000 commands, at 7 bytes each. It sits at this offset only if the commands
    // before it add up to their exact size; the SIR commands below take 6 bytes each.
    EXPECT_EQ(hex(a.stream, 7 * 1999, 7 * 2000), "31 00 00 00 10 34 12");
    EXPECT_EQ(hex(b.stream, 6 * 1999, 6 * 2000), "21 00 00 00 08 A5");
}

}  // namespace
