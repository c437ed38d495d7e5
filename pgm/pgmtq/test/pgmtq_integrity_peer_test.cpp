// Peer check of "Test JTAG Chain": OpenOCD's scan of the same boards over
// simbitbang lists the same IDCODEs in the same order as our reading, on a
// board the JTAG server reads and on one only the raw analysis reads, and
// fails with all zeroes and all ones where we find the chain stuck.
#include "pgmtq_chain_board.h"
#include "pgmtq_sim_fixture.h"
#include "simbitbang_openocd.h"

#include "pgm_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <vector>

namespace {

class PgmtqIntegrityPeer : public PGMTQ_SIM_FIXTURE
{
protected:
    void TearDown() override
    {
        PGM_DEVICE_INDEX::clear_user_devices();
        PGMTQ_SIM_FIXTURE::TearDown();
    }
    // Our reading of the board: the result and the IDCODEs from the TDI end.
    PGMTQ_CHAIN_ERROR ours(const std::string& name, const std::string& devices, std::vector<uint32_t>& ids)
    {
        use_boards(write_board(name + ".json", pgmtq_chain_board(name, devices)));
        PGMTQ_MANAGER* manager = make_manager();
        PGMTQ_CHAIN_ERROR error = PGMTQ_CHAIN_OTHER;
        unsigned count = 0;
        std::unique_ptr<VJI_DEVICE[]> found(manager->scan_chain(error, count));
        for (unsigned i = 0; i < count; ++i)
            ids.push_back(found[i].device_id);
        m_manager.reset();
        return error;
    }
    static std::string openocd_scan(const std::string& board)
    {
        SIMBITBANG_OPENOCD openocd;
        openocd.start(board, true);
        return openocd.run({"scan_chain"});
    }
};

// OpenOCD's taps, which it counts from the TDO end, in our order from TDI.
std::vector<uint32_t> openocd_ids(const std::string& output)
{
    const std::regex row(R"(\s\d+ auto\d+\.tap\s+Y\s+0x([0-9a-f]{8}))");
    std::vector<uint32_t> ids;
    for (std::sregex_iterator it(output.begin(), output.end(), row), end; it != end; ++it)
        ids.insert(ids.begin(), uint32_t(std::stoul((*it)[1], nullptr, 16)));
    return ids;
}

TEST_F(PgmtqIntegrityPeer, OpenOcdReadsTheSameChain)
{
    const std::string fpga = pgmtq_db_device("ZT1A", "0x00000001");
    const std::string bypass = pgmtq_generic_device("ZB0A", 0x0B0A0EFD, R"("faults": {"no_idcode": "1"})");
    const std::string refused = pgmtq_generic_device("ZR1F", 0x0F1E0EFD, R"("faults": {"ir_capture": "0x2"})");
    struct
    {
        const char* board;
        std::string devices;
        PGMTQ_CHAIN_ERROR result;
    } const cases[] = {
        {"peer_good", fpga + "," + pgmtq_generic_device("ZC2B", 0x1A2B3EFD), PGMTQ_CHAIN_GOOD},
        {"peer_uncertain", fpga + "," + bypass + "," + refused, PGMTQ_CHAIN_UNCERTAIN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.board);
        std::vector<uint32_t> ids;
        EXPECT_EQ(ours(c.board, c.devices, ids), c.result);
        ASSERT_EQ(ids.size(), 3u - (c.result == PGMTQ_CHAIN_GOOD ? 1 : 0));
        const std::string output = openocd_scan(c.board);
        EXPECT_EQ(openocd_ids(output), ids) << output;
    }
}

TEST_F(PgmtqIntegrityPeer, OpenOcdFindsTheStuckChainsStuck)
{
    struct
    {
        const char* board;
        const char* stuck;
        PGMTQ_CHAIN_ERROR result;
        const char* openocd_says;
    } const cases[] = {
        {"peer_gnd", "low", PGMTQ_CHAIN_GND, "all zeroes"},
        {"peer_vcc", "high", PGMTQ_CHAIN_VCC, "all ones"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.board);
        std::vector<uint32_t> ids;
        const std::string devices = pgmtq_generic_device("ZC2B", 0x1A2B3EFD) + "," +
                                    pgmtq_generic_device("ZS3C", 0x0C0D4EFD,
                                                         std::string(R"("faults": {"tdo_stuck": ")") + c.stuck + "\"}");
        EXPECT_EQ(ours(c.board, devices, ids), c.result);
        EXPECT_TRUE(ids.empty());
        const std::string output = openocd_scan(c.board);
        EXPECT_NE(output.find(c.openocd_says), std::string::npos) << output;
        EXPECT_TRUE(openocd_ids(output).empty()) << output;
    }
}

}  // namespace
