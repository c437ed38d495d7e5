// OpenOCD, which nobody here wrote, reads a Marrel2 device that zentrel_pgm
// programmed: a hand-written SVF file enters ISP mode, checks the silicon
// id "A9801" and reads word 0 back through the model behind simbitbang;
// the word must be the one the run left (as simboard shows it).
#include "simbitbang_openocd.h"
#include "pgme_cpld_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string run_tool(const fs::path& dir, const std::string& name, const std::vector<std::string>& arguments,
                     int* status = nullptr)
{
    const PGME_CPLD_RUN run = pgme_cpld_tool(dir, name, arguments);
    if (status != nullptr)
        *status = run.status;
    return run.out + run.err;
}

// The Marrel2 codes of the device database: 5 enter ISP, 7 leave it, 9 start,
// 10 address, 15 read, 17 silicon id.
std::string svf_reading(const std::string& word0)
{
    return "! Marrel2: silicon id and word 0\n"
           "TRST ABSENT;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n"
           "SIR 10 TDI (0D4);\nRUNTEST 16 TCK;\n"
           "SIR 10 TDI (0DD);\nSDR 32 TDI (00000000) TDO (41393801) MASK (FFFFFFFF);\n"
           "SIR 10 TDI (0D7);\nSIR 10 TDI (0D8);\nSDR 15 TDI (0000);\nSIR 10 TDI (0DB);\n"
           "SDR 64 TDI (0000000000000000) TDO (" +
           word0 + ") MASK (FFFFFFFFFFFFFFFF);\nSIR 10 TDI (0D5);\nRUNTEST 16 TCK;\n";
}

// The test's board file is its own, written by the test.
class PgmeCpldPeer : public ZENTREL_BOARD_TEST
{
protected:
    PgmeCpldPeer() : ZENTREL_BOARD_TEST("pgme_cpld_peer_", "") {}
};

TEST_F(PgmeCpldPeer, OpenocdReadsTheSiliconIdAndTheProgrammedWord)
{
    const fs::path& dir = m_dir;
    const fs::path board = pgme_cpld_board(dir, "one", {"A9801"});
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    run_tool(dir, "pgmfile", {"make", "--device", "ZM2P32", "--seed", "3", "-o", "m2.pof"});
    int status = -1;
    const std::string run = run_tool(dir, "zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pv;m2.pof@1"}, &status);
    ASSERT_EQ(status, 0) << run;
    const std::string shown = run_tool(dir, "simboard", {"show", board.string()});
    const size_t at = shown.find("word 0         ");
    ASSERT_NE(at, std::string::npos) << shown;
    const std::string word0 = shown.substr(at + 15, 16);

    const fs::path good = dir / "good.svf", wrong = dir / "wrong.svf";
    std::ofstream(good) << svf_reading(word0);
    std::string other = word0;
    other[15] = other[15] == '0' ? '1' : '0';
    std::ofstream(wrong) << svf_reading(other);
    std::string output;
    EXPECT_TRUE(simbitbang_svf_plays(board.string(), good.string(), &output)) << output;
    EXPECT_FALSE(simbitbang_svf_plays(board.string(), wrong.string(), &output)) << output;
}

}  // namespace
