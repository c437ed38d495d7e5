// Requests that no device of the run would carry out, through the built
// zentrel_pgm as a user gives them on the shipped boards: operation letters
// that a flash behind a loader does not take, and options that no device of
// the run acts on. Each is refused naming the letters or the option, before
// any device is touched; the options a device does take still run.
#include "zentrel_program_test.h"

#include "pgmio_jbi_jtag.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct ROW
{
    const char* name;
    const char* board;
    std::vector<std::string> arguments;
    int status;
    std::string cause;  // the error that names what is refused
};

class ZpgmRefusedRequests : public ZENTREL_BOARD_TEST
{
protected:
    ZpgmRefusedRequests() : ZENTREL_BOARD_TEST("zpgm_refused_requests_", "") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        pgmfile_make({"--device", "ZT1A", "--flash", "NAND_512Mb", "--seed", "3", "--size", "4096", "-o", "nand.pof"});
        pgmfile_make({"--device", "ZT1A", "--flash", "CFI_4Mb", "--seed", "3", "--size", "4096", "-o", "pair.pof"});
        pgmfile_make({"--device", "ZE7H50", "--flash", "KELSQ256", "--seed", "3", "--size", "4096", "-o", "sdm.jic"});
        for (const char* device : {"ZB7128AE", "ZT4", "ZM1C4", "ZM2P32"})
            pgmfile_make({"--device", device, "--seed", "1", "-o", std::string(device) + ".pof"});
    }


    // The row's run fails with its status, names its cause once and
    // leaves the board as it was.
    void run_row(const ROW& row)
    {
        SCOPED_TRACE(row.name);
        ::setenv("ZENTREL_SIM_BOARDS", row.board, 1);
        std::filesystem::remove_all(m_dir / "state");
        const std::string before = held(row.board);
        const ZENTREL_PROGRAM_RUN r = tool("zentrel_pgm", row.arguments);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_EQ(r.out.find("Successfully performed"), std::string::npos) << r.out;
        const size_t at = r.err.find(row.cause);
        EXPECT_NE(at, std::string::npos) << r.out << r.err;
        if (at != std::string::npos)
        {
            EXPECT_EQ(r.err.find(row.cause, at + 1), std::string::npos) << "posted twice:\n" << r.err;
        }
        EXPECT_EQ(r.out.find("Started Programmer operation"), std::string::npos) << "a device was touched:\n" << r.out;
        EXPECT_TRUE(held(row.board) == before) << "the board changed";
    }
    // What the board's devices hold, as simboard shows them (its first line,
    // the TAP controller's state, moves with the chain scan).
    std::string held(const std::string& board) const
    {
        const std::string shown = tool("simboard", {"show", board}).out;
        return shown.substr(std::min(shown.size(), shown.find('\n')));
    }
};

std::vector<std::string> jtag(std::vector<std::string> words)
{
    words.insert(words.begin(), {"-c", "1", "-m", "JTAG"});
    return words;
}

std::string illegal_letters(const std::string& letters)
{
    return "Error (213002): Programming option " + letters +
           " is illegal. Refer to --help for legal programming option combinations.";
}

std::string illegal_option(const std::string& option)
{
    return "Error (213041): Can't run Programmer (zentrel_pgm) -- option \"" + option + "\" is illegal or missing";
}

// A flash behind a loader is programmed, verified, blank-checked, examined
// and erased: security, clamp and key letters reach nothing there.
TEST_F(ZpgmRefusedRequests, LettersAFlashBehindALoaderDoesNotTake)
{
    for (const char* letters : {"vl", "vi", "vc"})
    {
        const std::string upper = std::string("V") + char(std::toupper(letters[1]));
        run_row({"NAND loader", "npfl", jtag({"-o", std::string(letters) + ";nand.pof@1"}), 3, illegal_letters(upper)});
        run_row({"parallel flash pair", "pfl_pair", jtag({"-o", std::string(letters) + ";pair.pof@1"}), 3,
                 illegal_letters(upper)});
    }
}

// Options that only some families act on, on runs with no such device.
TEST_F(ZpgmRefusedRequests, OptionsThatNoDeviceOfTheRunTakes)
{
    const std::vector<std::string> rendal_verify = {"-o", "v;ZB7128AE.pof@1"};
    const struct
    {
        const char* option;
        const char* named;
    } rendal[] = {
        {"-b", "bgp"},
        {"-i", "initcfg"},
        {"-z", "haltcc"},
        {"-k", "non_volatile_key"},
        {"--key_storage=EFUSE", "key_storage"},
        {"--erase_all", "erase_all"},
        {"--dualdie", "dualdie"},
        {"--base=0x100", "base"},
        {"--erase=0+16", "erase"},
        {"--read_bytes=0+16", "read_bytes"},
        {"--instance=3", "instance"},
        {"--device=2", "device"},
        // A value that can't be read is named too, not only written out.
        {"--read_bytes=16", "read_bytes"},
        {"--width=12", "width"},
        {"--sidp=zz", "sidp"},
    };
    for (const auto& c : rendal)
    {
        std::vector<std::string> words = rendal_verify;
        words.insert(words.begin(), c.option);
        run_row({c.option, "rendal", jtag(words), 2, illegal_option(c.named)});
    }
    run_row({"-b in the socket", "socket_unit", {"-c", "MasterLancer [COM1]", "-m", "SD", "-b", "-o", "p;ZM1C4.pof"}, 2,
             illegal_option("bgp")});
    for (const auto& [option, named] : std::vector<std::pair<std::string, std::string>>{
             {"-b", "bgp"}, {"-z", "haltcc"}, {"--key_storage=BBRAM", "key_storage"}})
        run_row({"sdm with a .jic", "sdm", jtag({option, "-o", "p;sdm.jic@1"}), 2, illegal_option(named)});
    // -u makes a soft-CPU flash run, which would pass the device run over.
    run_row({"-u beside a device run", "rendal", jtag({"-u", "-o", "v;ZB7128AE.pof@1"}), 2,
             illegal_option("operation")});
    // A soft-CPU flash run takes no mode (it blamed the chain).
    run_row({"-m beside -u", "softcpu", jtag({"-u"}), 2, illegal_option("mode")});
    // The CPLDs and the Tallow devices start their configuration only after
    // they programmed their flash.
    run_row({"-i on a Tallow verify", "tallow", jtag({"-i", "-o", "v;ZT4.pof@1"}), 2, illegal_option("initcfg")});
    run_row({"-i on a Marrel2 verify", "marrel2", jtag({"-i", "-o", "v;ZM2P32.pof@1"}), 2,
             illegal_option("initcfg")});
    // --force authorises an unrecognised bitstream, and these files are known.
    run_row({"--force with known files", "tallow", jtag({"--force", "-o", "p;ZT4.pof@1"}), 2,
             illegal_option("force")});
    // Listing the cables and detecting the chain program nothing.
    run_row({"-i on a cable listing", "tallow", {"-l", "-i"}, 2, illegal_option("initcfg")});
    run_row({"--force on a chain detection", "tallow", {"-c", "1", "-a", "--force"}, 2, illegal_option("force")});
    run_row({"-k on a chain detection", "tallow", {"-c", "1", "-a", "-k"}, 2, illegal_option("non_volatile_key")});
}

// The same options still reach the devices that act on them: -i a Tallow
// program, --force a raw bitstream that names no device.
TEST_F(ZpgmRefusedRequests, AnOptionADeviceTakesStillRuns)
{
    pgmfile_make({"--device", "ZT1A", "--seed", "1", "-o", "raw.rbf"});
    const struct
    {
        const char* board;
        std::vector<std::string> arguments;
    } rows[] = {{"tallow", {"-i", "-o", "p;ZT4.pof@1"}}, {"sfl", {"--force", "-o", "p;raw.rbf@1"}}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.board);
        ::setenv("ZENTREL_SIM_BOARDS", row.board, 1);
        const ZENTREL_PROGRAM_RUN r = pgm(row.arguments);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("Successfully performed"), std::string::npos) << r.out;
    }
}

// STAPL text programs on the sample board (three devices, IR 10, 6 and 8
// bits): a compressed array that does not decode exactly, a run-time error,
// an action the file lacks, each named; a scan of variable length plays.
TEST_F(ZpgmRefusedRequests, StaplProgramsNameTheLineOfTheirFault)
{
    ::setenv("ZENTREL_SIM_BOARDS", "sample", 1);
    const auto write = [this](const std::string& name, const std::string& text) {
        std::ofstream(m_dir / name) << text;
    };
    const auto program = [](const std::string& globals, const std::string& body) {
        return globals + "ACTION PROGRAM = P;\nPROCEDURE P;\n" + body + "ENDPROC;\n";
    };
    // Two bytes in the tree's coding, then a byte the coding never reads.
    std::vector<uint8_t> block = PGMIO_JBI_JTAG::jbi_compress({0x12, 0x34});
    const std::string exact = PGMIO_JBI_JTAG::aca_encode(block);
    block.push_back(0x00);
    const std::string left_over = PGMIO_JBI_JTAG::aca_encode(block);
    write("exact.jam", program("BOOLEAN C[16] = @" + exact + ";\n", "PRINT \"low \", INT(C[1]);\n"));
    write("left_over.jam", program("INTEGER K = 1;\nBOOLEAN C[16] = @" + left_over + ";\n", "PRINT INT(C[1]);\n"));
    write("variable.jam", program("", "INTEGER N = 3;\nIRSCAN 24, $FFFFFF;\nDRSCAN N, $0;\nPRINT \"scanned \", N;\n"));
    write("bounds.jam", program("BOOLEAN B[8];\n", "INTEGER I = 9;\nPRINT \"before\";\nLET B[I] = 1;\n"));
    write("configure.jam", "ACTION CONFIGURE = P;\nPROCEDURE P;\nPRINT \"x\";\nENDPROC;\n");

    const ZENTREL_PROGRAM_RUN decoded = pgm({"-o", "p;exact.jam"});
    EXPECT_EQ(decoded.status, 0) << decoded.out << decoded.err;
    EXPECT_NE(decoded.out.find("low 1"), std::string::npos) << decoded.out;
    const ZENTREL_PROGRAM_RUN variable = pgm({"-o", "p;variable.jam"});
    EXPECT_EQ(variable.status, 0) << variable.out << variable.err;
    EXPECT_NE(variable.out.find("scanned 3"), std::string::npos) << variable.out;

    const struct
    {
        const char* operation;
        int status;
        std::string cause;
    } refused[] = {
        {"p;left_over.jam", 2,
         "STAPL file left_over.jam, line 2: the compressed value does not expand to the array's 16 bits"},
        {"p;bounds.jam", 3,
         "Error (209004): Programming error: Bounds error in line 6 of bounds.jam: \"LET B [ I ] = 1;\""},
        {"v;configure.jam", 3,
         "Error (209004): Programming error: ACTION statement not found: configure.jam has no action VERIFY; its "
         "action is CONFIGURE"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.operation);
        const ZENTREL_PROGRAM_RUN r = pgm({"-o", c.operation});
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.out.find("Successfully performed"), std::string::npos) << r.out;
    }
}

}  // namespace
