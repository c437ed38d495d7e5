// STAPL programs played by zentrel_pgm as a child process on simulated
// boards: a .jbc that pads the outer devices of the sample board, checks the
// middle one's ID code and loads and verifies a boundary pattern with
// EXTEST; a .jam the engine wrote for the sample board, which configures its
// FPGA; and their failure rows (another board, a bad file, a refused
// request).
#include "pgme_stapl_assembler.h"
#include "pgme_stapl_boundary_program.h"
#include "pgme_stapl_sample_files.h"
#include "zentrel_program_test.h"

#include "pgmio_jam_reader.h"
#include "pgmio_jbi_jtag.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {


class PgmeStaplCli : public ZENTREL_BOARD_TEST
{
protected:
    PgmeStaplCli() : ZENTREL_BOARD_TEST("pgme_stapl_", "sample:sram_chain") {}
    ZENTREL_PROGRAM_RUN pgm(const std::string& operation, const std::string& cable = "1") const
    {
        return tool("zentrel_pgm", {"-c", cable, "-m", "JTAG", "-o", operation});
    }
    void write(const std::string& file, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(m_dir / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void write(const std::string& file, const std::string& text) const { std::ofstream(m_dir / file) << text; }
    std::string boundary(const std::string& board, const std::string& device) const
    {
        const std::string text = tool("simboard", {"show", board, device}).out;
        size_t at = text.find("  boundary ");
        if (at == std::string::npos)
            return text;
        at = text.find("0x", at);
        return text.substr(at, text.find(' ', at) - at);
    }
};

TEST_F(PgmeStaplCli, AByteCodeProgramLoadsAndVerifiesABoundaryPattern)
{
    write("x.jbc", pgme_stapl_assemble(BOUNDARY_PROGRAM));
    const ZENTREL_PROGRAM_RUN run = pgm("pv;x.jbc");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Programming status: padding set"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Successfully performed operation(s)"), std::string::npos) << run.out;
    EXPECT_EQ(boundary("sample", "ZC2B"), "0xA5C30F96");
    // The outer devices only saw BYPASS.
    EXPECT_EQ(boundary("sample", "ZS3C"), "0x0000");
}

TEST_F(PgmeStaplCli, FailureRowsOfAByteCodeProgram)
{
    write("x.jbc", pgme_stapl_assemble(BOUNDARY_PROGRAM));
    std::vector<uint8_t> truncated = pgme_stapl_assemble(BOUNDARY_PROGRAM);
    truncated.resize(40);
    write("short.jbc", truncated);
    write("text.jbc", std::string("JAM is not byte code"));
    struct CASE
    {
        const char* what;
        std::string operation, cable;
        int status;
        std::string error;
    };
    const CASE cases[] = {
        {"another board's middle device", "pv;x.jbc", "2", 3,
         "Error (209001): JTAG ID code specified in JEDEC STAPL Format File does not match"},
        {"a file too short for its header", "p;short.jbc", "1", 2, "it is not STAPL byte code"},
        {"text in a .jbc", "p;text.jbc", "1", 2, "it is not STAPL byte code"},
        {"a missing file", "p;none.jbc", "1", 2, "none.jbc"},
        {"Program with checksum reading", "pc;x.jbc", "1", 3, "performs one operation per run"},
        {"an action the file lacks", "v;x.jbc", "1", 3, "Programming error: ACTION statement not found"},
    };
    for (const CASE& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = pgm(c.operation, c.cable);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.what << "\n" << run.err;
        EXPECT_EQ(run.out.find("Successfully performed"), std::string::npos) << c.what;
    }
    // Nothing reached the sample board's middle device.
    EXPECT_EQ(boundary("sample", "ZC2B"), "0x00000000");
}

TEST_F(PgmeStaplCli, ProgramWithoutVerifyLeavesTheVerifyProcedureOut)
{
    // The verify procedure would fail: the capture mask asks for a bit the
    // pattern does not hold.
    std::string text = BOUNDARY_PROGRAM;
    text.replace(text.find("0xC0 CAPTURED PATTERN ONES"), 26, "0xC0 CAPTURED EXPECTED_ID ONES");
    write("x.jbc", pgme_stapl_assemble(text));
    EXPECT_EQ(pgm("p;x.jbc").status, 0);
    const ZENTREL_PROGRAM_RUN run = pgm("pv;x.jbc");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("Error (209000): Can't verify device"), std::string::npos) << run.err;
}

// A program with both key actions: the key storage the command line asks
// for picks one.
TEST_F(PgmeStaplCli, TheKeyStoragePicksTheKeyAction)
{
    write("k.jbc", pgme_stapl_assemble("version 1\naction KEY_PROGRAM K\naction KEY_CONFIGURE C\n"
                                       "procedure K\n0x45 \"key program\"\n0x14\n0x11\n"
                                       "procedure C\n0x45 \"key configure\"\n0x14\n0x11\n"));
    ZENTREL_PROGRAM_RUN run = pgm("p;k.jbc");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Programming status: key configure"), std::string::npos) << run.out;
    run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "--non_volatile_key", "-o", "p;k.jbc"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Programming status: key program"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("key configure"), std::string::npos) << run.out;
}

// A version-0 program has no actions: one request plays it once.
TEST_F(PgmeStaplCli, AVersionZeroProgramRunsOncePerRequest)
{
    write("v0.jbc", pgme_stapl_assemble("version 0\n0x45 \"played\"\n0x14\n0x40 0\n0x25\n"));
    for (const char* operation : {"p;v0.jbc", "pv;v0.jbc"})
    {
        const ZENTREL_PROGRAM_RUN run = pgm(operation);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const size_t first = run.out.find("Programming status: played");
        EXPECT_NE(first, std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Programming status: played", first + 1), std::string::npos) << operation << "\n" << run.out;
    }
}

// The command line's options reach the program as its procedure switches.
TEST_F(PgmeStaplCli, OptionsSwitchTheirProcedures)
{
    std::string text = "version 1\naction PROGRAM ";
    const char* const switches[] = {"DO_REAL_TIME_ISP", "DO_INIT_CONFIGURATION", "DO_VERIFY"};
    for (const char* name : switches)
        text += std::string(name) + " ";
    text += "\n";
    for (const char* name : switches)
        text += std::string("procedure ") + name + " 1\n0x45 \"" + name + "\"\n0x14\n0x11\n";
    write("o.jbc", pgme_stapl_assemble(text));
    struct ROW
    {
        std::vector<std::string> options;
        std::vector<std::string> ran;
    };
    const ROW rows[] = {
        {{"-o", "p;o.jbc"}, {}},
        {{"--bgp", "-o", "p;o.jbc"}, {"DO_REAL_TIME_ISP"}},
        {{"--initcfg", "-o", "pv;o.jbc"}, {"DO_INIT_CONFIGURATION", "DO_VERIFY"}},
    };
    for (const ROW& row : rows)
    {
        std::vector<std::string> arguments = {"-c", "1", "-m", "JTAG"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", arguments);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        for (const char* name : switches)
        {
            const bool expected = std::find(row.ran.begin(), row.ran.end(), name) != row.ran.end();
            EXPECT_EQ(run.out.find(std::string("Programming status: ") + name) != std::string::npos, expected)
                << name << "\n" << run.out;
        }
    }
}

// ---------------------------------------------------------------- .jam

class PgmeStaplJamCli : public PgmeStaplCli
{
protected:
    // The engine's STAPL file for the sample board's chain: its text.
    std::string make_jam(const std::string& fpga = "ZT1A")
    {
        m_checksum = pgme_stapl_write_sample_files(m_dir, fpga, false);
        EXPECT_FALSE(m_checksum.empty());
        std::ifstream in(m_dir / "design.jam");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string m_checksum;  // pgmfile's checksum of the .sof
};

TEST_F(PgmeStaplJamCli, TheEnginesJamFileConfiguresTheSampleBoardsFpga)
{
    make_jam();
    const ZENTREL_PROGRAM_RUN run = pgm("p;design.jam");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string shown = tool("simboard", {"show", "sample", "ZT1A"}).out;
    EXPECT_NE(shown.find("user mode"), std::string::npos) << shown;
    EXPECT_NE(shown.find("configured image 1048576 of 1048576 bits"), std::string::npos) << shown;
    // The checksum of the file's data is the image's.
    EXPECT_NE(shown.find("CRC-32 0x" + m_checksum), std::string::npos) << m_checksum << "\n" << shown;
}

TEST_F(PgmeStaplJamCli, AJamFileForAnotherChainOrWithAFaultFails)
{
    make_jam("ZT4A016");
    ZENTREL_PROGRAM_RUN run = pgm("p;design.jam");
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("Error (209001)"), std::string::npos) << run.err;

    std::string text = make_jam();
    text.insert(text.find("\tSTATE IDLE;"), "\tPRINT \"hello\", N;\n");
    write("design.jam", text);
    const size_t line = size_t(std::count(text.begin(), text.begin() + long(text.find("PRINT")), '\n')) + 1;
    run = pgm("p;design.jam");
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("STAPL file design.jam, line " + std::to_string(line) +
                           ": the variable N is not declared: \"PRINT \"hello\", N\""),
              std::string::npos)
        << run.err;
    EXPECT_EQ(tool("simboard", {"show", "sample", "ZT1A"}).out.find("configured image 1048576"), std::string::npos);
}

TEST_F(PgmeStaplJamCli, TheWritersJamCompilesToTheWritersByteCode)
{
    const std::string text = make_jam();
    PGMIO_JAM_READER reader;
    ASSERT_TRUE(reader.read(text, "design.jam")) << reader.error();
    // The writer's .jbc of the same chain.
    EXPECT_EQ(pgme_stapl_write_sample_files(m_dir, "ZT1A", false, "design.jbc"), m_checksum);
    std::ifstream jbc(m_dir / "design.jbc", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(jbc)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, reader.image());
}

// A program in the standard's style for the sample board's FPGA, made of
// the scans the engine's own file makes: actions PROGRAM, VERIFY and
// BLANKCHECK, optional and recommended procedures, the configuration data
// compressed. flip changes one data bit.
std::string standard_program(const std::string& engine_jam, bool flip)
{
    // The configuration data: the engine file's one long array (the standard
    // library's matcher recurses per character, so it is cut out by hand).
    const size_t name = engine_jam.find("SCAN_3[");
    const size_t bits = std::stoul(engine_jam.substr(name + 7));
    const size_t from = engine_jam.find('$', name) + 1;
    std::string hex = engine_jam.substr(from, engine_jam.find(';', from) - from);
    hex.erase(std::remove_if(hex.begin(), hex.end(), [](unsigned char c) { return std::isspace(c); }), hex.end());
    std::vector<uint8_t> bytes((bits + 7) / 8, 0);
    for (size_t digit = 0; digit < hex.size(); ++digit)
    {
        const unsigned value = unsigned(std::stoul(std::string(1, hex[hex.size() - 1 - digit]), nullptr, 16));
        for (unsigned b = 0; b < 4; ++b)
            if ((value >> b) & 1)
                bytes[(digit * 4 + b) / 8] |= uint8_t(1u << ((digit * 4 + b) % 8));
    }
    if (flip)
        bytes[bytes.size() / 2] ^= 0x10;
    const std::string aca = PGMIO_JBI_JTAG::aca_encode(PGMIO_JBI_JTAG::jbi_compress(bytes));
    std::string text = R"(' ZT1A on the sample board, in the standard's style
NOTE "CREATOR" "a hand";
NOTE "DEVICE" "ZT1A";
ACTION PROGRAM "Configure the FPGA" = CHECK_ID, DO_BLANKCHECK OPTIONAL, CONFIGURE, DO_VERIFY RECOMMENDED;
ACTION VERIFY = CHECK_ID, DO_VERIFY;
ACTION BLANKCHECK = CHECK_ID, DO_BLANKCHECK;
BOOLEAN DONE;
DATA STREAM;
	BOOLEAN BITS[)" + std::to_string(bits) + "] = @" + aca + R"(;
ENDDATA;
PROCEDURE CHECK_ID;
	BOOLEAN ID[34];
	BOOLEAN OK;
	DRSTOP IDLE;
	IRSTOP IDLE;
	STATE RESET IDLE;
	IRSCAN 24, $01BFFF;
	DRSCAN 34, $0, CAPTURE ID, COMPARE $0082C7BF4, $03FFFFFFC, OK;
	IF !OK THEN EXIT 6;
ENDPROC;
PROCEDURE DONE_CHECK;
	IRSCAN 24, $013FFF;
	DRSCAN 66, $0, COMPARE $00000008000000000, $00000008000000000, DONE;
ENDPROC;
PROCEDURE CONFIGURE USES STREAM, DONE_CHECK;
	INTEGER TRY;
	PRINT "configuring ", )" + std::to_string(bits) + R"( - 34, " bits";
	IRSCAN 24, $00BFFF;
	WAIT 1000 USEC;
	DRSCAN )" + std::to_string(bits) + R"(, BITS;
	IRSCAN 24, $00FFFF;
	WAIT IDLE, 200 CYCLES, IDLE;
	CALL DONE_CHECK;
	IF !DONE THEN EXIT 10;
	IRSCAN 24, $FFFFFF;
ENDPROC;
PROCEDURE DO_VERIFY USES DONE_CHECK;
	CALL DONE_CHECK;
	IF !DONE THEN EXIT 11;
	PRINT "verified";
ENDPROC;
PROCEDURE DO_BLANKCHECK USES DONE_CHECK;
	CALL DONE_CHECK;
	IF DONE THEN EXIT 9;
	PRINT "blank";
ENDPROC;
)";
    return text;
}

TEST_F(PgmeStaplJamCli, AProgramInTheStandardsStyleConfiguresAndVerifiesTheFpga)
{
    const std::string engine = make_jam();
    write("hand.jam", standard_program(engine, false));
    ZENTREL_PROGRAM_RUN run = pgm("b;hand.jam");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Programming status: blank"), std::string::npos) << run.out;
    run = pgm("pv;hand.jam");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Programming status: configuring 1048576 bits"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Programming status: verified"), std::string::npos) << run.out;
    const std::string shown = tool("simboard", {"show", "sample", "ZT1A"}).out;
    EXPECT_NE(shown.find("configured image 1048576 of 1048576 bits"), std::string::npos) << shown;
    EXPECT_NE(shown.find("CRC-32 0x" + m_checksum), std::string::npos) << shown;
    run = pgm("v;hand.jam");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Configured: not blank (exit code 9, which the player keeps as 5).
    run = pgm("b;hand.jam");
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("Error (209002): Blank-Check failed on device"), std::string::npos) << run.err;
}

TEST_F(PgmeStaplJamCli, OneWrongDataBitFailsWithTheProgramsExitCode)
{
    write("hand.jam", standard_program(make_jam(), true));
    const ZENTREL_PROGRAM_RUN run = pgm("p;hand.jam");
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("Error (209004): Programming error: STAPL exit code 10: Device programming failure"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Error (209012): Operation failed"), std::string::npos) << run.err;
    EXPECT_EQ(tool("simboard", {"show", "sample", "ZT1A"}).out.find("user mode"), std::string::npos);
}

// A program's exit code that has no message of the engine's own is named
// with its meaning, so the failed run says why it failed.
TEST_F(PgmeStaplJamCli, EveryFailingExitCodeIsNamed)
{
    const struct
    {
        int code;
        const char* meaning;
    } codes[] = {{1, "Checking chain failure"}, {3, "Reading USERCODE failure"}, {4, "Reading UESCODE failure"},
                 {8, "Erase failure"},          {17, "Performing system test failure"},
                 {200, "a code the standard does not name"}};
    for (const auto& c : codes)
    {
        SCOPED_TRACE(c.code);
        write("exit.jam", "ACTION PROGRAM = P;\nPROCEDURE P;\n\tEXIT " + std::to_string(c.code) + ";\nENDPROC;\n");
        const ZENTREL_PROGRAM_RUN run = pgm("p;exit.jam");
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE(run.err.find("Error (209004): Programming error: STAPL exit code " + std::to_string(c.code) + ": " +
                               c.meaning),
                  std::string::npos)
            << run.out << run.err;
    }
}

TEST_F(PgmeStaplJamCli, AFaultyFileEndsWithItsLineAndNothingShifted)
{
    const std::string head = "ACTION PROGRAM = P;\nPROCEDURE P;\n\tIRSCAN 24, $FFFFFF;\n";
    struct CASE
    {
        const char* what;
        std::string text;
        std::string error;
    };
    const CASE cases[] = {
        {"a syntax error", head + "\tIRSCAN 24 $FFFFFF;\nENDPROC;\n", "line 4: syntax error at 'FFFFFF'"},
        {"an undefined variable", head + "\tLET X = 1;\nENDPROC;\n", "line 4: the variable X is not declared"},
        {"a type mismatch", head + "\tBOOLEAN B;\n\tLET B = 2 + 3;\nENDPROC;\n", "line 5: type mismatch"},
        {"an index out of range", head + "\tBOOLEAN A[4];\n\tLET A[4] = 1;\nENDPROC;\n",
         "line 5: the index 4 is outside the array A[4]"},
        {"a missing ENDPROC", head + "PROCEDURE Q;\nENDPROC;\n", "line 4: the procedure P has no ENDPROC before this"},
        {"a VECTOR statement", head + "\tVECTOR 8, $FF;\nENDPROC;\n",
         "line 4: the VECTOR statement has no byte code in this player"},
    };
    for (const CASE& c : cases)
    {
        write("bad.jam", c.text);
        const ZENTREL_PROGRAM_RUN run = pgm("p;bad.jam");
        EXPECT_EQ(run.status, 2) << c.what << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find("Error (210003): STAPL file bad.jam, " + c.error), std::string::npos)
            << c.what << "\n" << run.err;
    }
    // 100 MB that is not STAPL, most of it never written (a sparse file).
    {
        std::ofstream big(m_dir / "big.jam", std::ios::binary);
        big << "MZ this is no STAPL program\n";
    }
    fs::resize_file(m_dir / "big.jam", 100u << 20);
    const ZENTREL_PROGRAM_RUN run = pgm("p;big.jam");
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("STAPL file big.jam, line 1: this is not a STAPL statement outside a procedure"),
              std::string::npos)
        << run.err;
    // Nothing reached the board: the FPGA's instruction register never left its reset value.
    EXPECT_EQ(tool("simboard", {"show", "sample", "ZT1A"}).out.find("user mode"), std::string::npos);
}

}  // namespace
