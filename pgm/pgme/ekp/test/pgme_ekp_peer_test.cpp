// OpenOCD, which nobody here wrote, reads the key state of an FPGA whose
// key zentrel_pgm programmed: a hand-written SVF file loads the key-state
// instruction (33, code 0x1D5 of the device database) and checks the 6-bit
// register of key family 2 through the model behind simbitbang.
#include "simbitbang_openocd.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string svf_state(const std::string& expected)
{
    return "! key family 2: the key-state register\n"
           "TRST ABSENT;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n"
           "SIR 10 TDI (1D5);\nSDR 6 TDI (00) TDO (" +
           expected + ") MASK (3F);\nSIR 10 TDI (3FF);\n";
}

// The ZG7P12 of the board ekp alone on a board of the test's own.
fs::path one_fpga_board(const fs::path& dir)
{
    std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/ekp.json");
    nlohmann::json root = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    root["name"] = "ekp_one";
    nlohmann::json fpga;
    for (const nlohmann::json& entry : root["devices"])
        if (entry["name"] == "ZG7P12")
            fpga = entry;
    fpga["chain_pad_bits"] = 0;
    root["devices"] = nlohmann::json::array({fpga});
    const fs::path board = dir / "ekp_one.json";
    std::ofstream(board) << root.dump();
    return board;
}

// The test's board file is its own, written by the test.
class PgmeEkpPeer : public ZENTREL_BOARD_TEST
{
protected:
    PgmeEkpPeer() : ZENTREL_BOARD_TEST("pgme_ekp_peer_", "") {}
};

TEST_F(PgmeEkpPeer, OpenocdReadsTheKeyStateZentrelPgmLeft)
{
    const fs::path& dir = m_dir;
    const fs::path board = one_fpga_board(dir);
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    std::ofstream(dir / "none.svf") << svf_state("00");
    EXPECT_TRUE(simbitbang_svf_plays(board.string(), (dir / "none.svf").string()));

    ASSERT_EQ(zentrel_run_in(dir, {zentrel_program("pgmfile"), "make", "--kind", "ekp", "--device", "ZG7P12", "--seed",
                                   "5", "--device-type", "0x80", "-o", "g.ekp"})
                  .status,
              0);
    const ZENTREL_PROGRAM_RUN run = zentrel_run_in(dir, {zentrel_program("zentrel_pgm"), "-c", "1", "-m", "JTAG", "-o",
                                                         "p;g.ekp@1"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // A volatile key in exclusive-secure mode: 0x11.
    std::ofstream(dir / "secured.svf") << svf_state("11");
    EXPECT_TRUE(simbitbang_svf_plays(board.string(), (dir / "secured.svf").string()));
    EXPECT_FALSE(simbitbang_svf_plays(board.string(), (dir / "none.svf").string()));
}

}  // namespace
