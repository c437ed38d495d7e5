// STAPL programs against a peer, on twin boards (a state folder each):
// the boundary program's scans as hand-written SVF, played by OpenOCD
// through simbitbang, leave the same board state as zentrel_pgm playing the
// byte code, and OpenOCD's TDO checks pass where the player's compare
// passes and fail where it fails; the engine's .jam file, compiled and
// played, loads the FPGA with the same image as OpenOCD playing the
// engine's SVF file of the same chain.
#include "pgme_stapl_assembler.h"
#include "pgme_stapl_boundary_program.h"
#include "pgme_stapl_sample_files.h"
#include "simbitbang_openocd.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* const BOUNDARY_SVF = R"(ENDIR IDLE;
ENDDR IDLE;
STATE RESET;
STATE IDLE;
HIR 8 TDI (FF);
TIR 10 TDI (3FF);
HDR 1 TDI (1);
TDR 1 TDI (1);
SIR 6 TDI (01);
SDR 32 TDI (FFFFFFFF) TDO (1A2B3EFD) MASK (FFFFFFFF);
SIR 6 TDI (00);
SDR 32 TDI (A5C30F96);
SDR 32 TDI (A5C30F96) TDO (A5C30F96) MASK (FFFFFFFF);
)";

class PgmeStaplPeer : public ZENTREL_BOARD_TEST
{
protected:
    PgmeStaplPeer() : ZENTREL_BOARD_TEST("pgme_stapl_peer_", "sample:sram_chain") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        const std::vector<uint8_t> image = pgme_stapl_assemble(BOUNDARY_PROGRAM);
        std::ofstream(m_dir / "x.jbc", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        std::ofstream(m_dir / "x.svf") << BOUNDARY_SVF;
    }
    void use_state(const std::string& name) const { ::setenv("ZENTREL_SIM_STATE", (m_dir / name).c_str(), 1); }
    std::string shown(const std::string& board, const std::string& device) const
    {
        return tool("simboard", {"show", board, device}).out;
    }
    // The player's exit status; OpenOCD's in peer_status.
    int play_both(const std::string& board, const std::string& cable, int& peer_status,
                  const std::string& operation = "pv;x.jbc", const std::string& svf = "x.svf")
    {
        use_state("player");
        const int status = tool("zentrel_pgm", {"-c", cable, "-m", "JTAG", "-o", operation}).status;
        use_state("peer");
        SIMBITBANG_OPENOCD peer;
        peer.start(board, true);
        EXPECT_TRUE(peer.started());
        peer.run({"svf " + (m_dir / svf).string() + " quiet"}, &peer_status);
        return status;
    }
};

TEST_F(PgmeStaplPeer, OpenOcdLeavesTheSameBoardState)
{
    int peer_status = -1;
    EXPECT_EQ(play_both("sample", "1", peer_status), 0);
    EXPECT_EQ(peer_status, 0);
    for (const char* device : {"ZT1A", "ZC2B", "ZS3C"})
    {
        use_state("player");
        const std::string player = shown("sample", device);
        use_state("peer");
        EXPECT_EQ(shown("sample", device), player) << device;
    }
    use_state("peer");
    EXPECT_NE(shown("sample", "ZC2B").find("0xA5C30F96"), std::string::npos);
}

TEST_F(PgmeStaplPeer, OpenOcdFailsWhereThePlayerFails)
{
    int peer_status = -1;
    EXPECT_EQ(play_both("sram_chain", "2", peer_status), 3);
    EXPECT_NE(peer_status, 0);
}

TEST_F(PgmeStaplPeer, TheEnginesJamAndSvfFilesConfigureTheFpgaAlike)
{
    ASSERT_FALSE(pgme_stapl_write_sample_files(m_dir, "ZT1A", true).empty());
    int peer_status = -1;
    EXPECT_EQ(play_both("sample", "1", peer_status, "p;design.jam", "design.svf"), 0);
    EXPECT_EQ(peer_status, 0);
    auto image_line = [&](const std::string& state) {
        use_state(state);
        const std::string text = shown("sample", "ZT1A");
        const size_t at = text.find("configured image");
        return at == std::string::npos ? text : text.substr(at, text.find('\n', at) - at);
    };
    const std::string player = image_line("player");
    EXPECT_EQ(player.rfind("configured image 1048576 of 1048576 bits, CRC-32 0x", 0), 0u) << player;
    // (OpenOCD's RUNTEST in seconds sleeps without clocks, so the simulated
    // FPGA misses its initialisation wait and does not start: only the
    // image is compared.)
    EXPECT_EQ(image_line("peer"), player);
}

}  // namespace
