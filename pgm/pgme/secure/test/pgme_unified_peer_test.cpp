// OpenOCD, through simbitbang, sees the chain that zentrel_pgm's run left:
// the TAP that joined once the library configured the FPGA is in OpenOCD's
// own scan of the board, and was not before.
#include "simbitbang_openocd.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class PgmeUnifiedPeer : public ZENTREL_BOARD_TEST
{
protected:
    PgmeUnifiedPeer() : ZENTREL_BOARD_TEST("pgme_unified_peer_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        const std::string path = (m_dir / "board.json").string();
        // ZD5A20 sits between the other two but stays out of the chain until ZE7H50 is configured,
        // and ZE7H50 starts unconfigured.
        std::ofstream(path) << R"({"name": "joining", "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
            "devices": [{"name": "ZM2P32", "model": "generic"},
                        {"name": "ZD5A20", "model": "generic", "joins_when_configured": "ZE7H50"},
                        {"name": "ZE7H50", "model": "sdm", "sdm": {"configured": false}}]})";
        ::setenv("ZENTREL_SIM_BOARDS", path.c_str(), 1);
        // A fatal failure in SetUp keeps the test body from running without its file.
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZE7H50", "--seed", "5", "-o", "new.sof"}).status, 0);
    }
    // Starts a new OpenOCD on each call, so the result is the chain as it stands then. If it does
    // not start, the check fails and an empty string is returned.
    std::string openocd_scan()
    {
        SIMBITBANG_OPENOCD peer;
        peer.start("joining", true);
        EXPECT_TRUE(peer.started());
        return peer.started() ? peer.run({"scan_chain"}) : std::string();
    }
};

}  // namespace

// The first scan is needed as proof that 0x02a05efd was absent, so that finding it later can be
// put down to the configuration.
TEST_F(PgmeUnifiedPeer, OpenocdFindsTheTapThatJoinedAfterConfiguration)
{
    const std::string before = openocd_scan();
    EXPECT_NE(before.find("0x02a06efd"), std::string::npos) << before;
    EXPECT_EQ(before.find("0x02a05efd"), std::string::npos) << before;
    // The FPGA is device 2 here because the absent TAP is not counted; once that has joined, the
    // FPGA is third.
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;new.sof@2"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string after = openocd_scan();
    EXPECT_NE(after.find("0x02a05efd"), std::string::npos) << after;
    EXPECT_NE(after.find("0x02a06efd"), std::string::npos) << after;
}
