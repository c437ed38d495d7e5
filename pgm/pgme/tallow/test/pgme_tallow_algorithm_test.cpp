// The older Tallow algorithm in the engine's process, over simulated Tallow
// devices: which devices each selection activates and counts, the status
// poll on the virtual clock, and an identification that finds a device
// fewer than asked.
#include "pgme_sim_fixture.h"
#include "pgme_tallow_algorithm.h"

#include "genutil.h"
#include "settings.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PgmeTallowAlgorithm : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        cfg_set_value("PGME_REVERT_TALLOW_ALGO", "on");
    }
    void TearDown() override
    {
        m_algorithm.reset();
        cfg_set_value("PGME_REVERT_TALLOW_ALGO", "off");
        PGME_SIM_FIXTURE::TearDown();
    }
    // devices: the board's entries; elements: the chain's database
    // devices with their operation masks.
    void build(const std::string& devices, const std::vector<std::string>& elements, const std::vector<unsigned>& masks)
    {
        // A board and cable of their own for each chain: the client keeps
        // what it scanned of a cable.
        ++m_boards;
        use_board(R"({"name": "old)" + std::to_string(m_boards) +
                  R"(", "cable": {"name": "ByteLancer II", "port": "USB-9", "id": )" + std::to_string(90 + m_boards) +
                  R"(}, "devices": [)" + devices + "]}");
        ASSERT_TRUE(m_engine.set_hardware(90 + m_boards));
        make_chain(elements);
        for (size_t p = 0; p < masks.size(); ++p)
            m_chain[p]->set_operation_mask(masks[p]);
        m_scan_layer = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
        m_algorithm = std::make_unique<PGME_TALLOW_ALGORITHM>(&m_engine, m_scan_layer.get(), m_engine.get_chain_id(),
                                                              false);
    }
    std::vector<bool> active() const
    {
        std::vector<bool> flags;
        for (size_t p = 0; p < m_chain.size(); ++p)
            flags.push_back(m_algorithm->get_op_mask()[p].get(0));
        return flags;
    }
    // Starts an erase of block 0 on every device, then polls.
    bool erase_and_poll(unsigned microseconds)
    {
        m_algorithm->set_active_device(PGME_ALL_DEVICES, PGM_OP_PROGRAM);
        PGME_TALLOW_ALGORITHM::HANDLES handles;
        unsigned bits = 0, first = 0;
        EXPECT_TRUE(m_algorithm->get_count_and_lock(handles, bits, first));
        EXPECT_TRUE(m_algorithm->enable_isp(handles.data(), PGME_TALLOW_ALGORITHM::MODE_ERASE, PGME_ALL_DEVICES));
        for (PGM_CHAIN_ELEMENT* element : m_chain)
            element->pdata() = PGM_BIT_ARRAY(23);
        PGME_JTAG_CHAIN::BIT_ARRAYS addresses;
        for (PGM_CHAIN_ELEMENT* element : m_chain)
            addresses.push_back(&element->pdata());
        EXPECT_TRUE(m_algorithm->load_instruction(PGM_INSTR_ERASE, 13));
        EXPECT_TRUE(m_scan_layer->load_dr(addresses, 0, handles.data(), 3));
        const uint64_t before = gen_get_wall_time_ns();
        const bool ready = m_algorithm->poll_status(microseconds, handles.data(), false, PGME_ALL_DEVICES);
        m_elapsed_us = (gen_get_wall_time_ns() - before) / 1000;
        return ready;
    }

    std::unique_ptr<PGME_JTAG_CHAIN> m_scan_layer;
    std::unique_ptr<PGME_TALLOW_ALGORITHM> m_algorithm;
    uint64_t m_elapsed_us = 0;
    unsigned m_boards = 0;
};

const std::string ZT4 = R"({"name": "ZT4", "model": "tallow", "mbit": 4})";

// One selection, the devices it activates and the count it leaves.
TEST_F(PgmeTallowAlgorithm, SelectionActivatesAndCountsTheFamilyDevices)
{
    build(ZT4 + "," + ZT4 + "," + ZT4, {"ZT4", "ZT4", "ZT4"},
          {PGM_OP_PROGRAM | PGM_OP_VERIFY, PGM_OP_VERIFY, PGM_OP_PROGRAM});
    // Every device with an operation counts, also the one without Verify.
    m_algorithm->set_active_device(PGME_ALL_DEVICES, PGM_OP_VERIFY);
    EXPECT_EQ(active(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(m_algorithm->get_n_active(), 3u);
    // One position: only it, and the count stays.
    m_algorithm->set_active_device(2, PGM_OP_PROGRAM);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(m_algorithm->get_n_active(), 3u);
    // Taking one out keeps the others only when they have the operation.
    m_algorithm->reset_flags();
    EXPECT_EQ(active(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(m_algorithm->set_bypass_device(1, PGM_OP_PROGRAM));
    EXPECT_EQ(active(), (std::vector<bool>{true, false, true}));
    m_algorithm->reset_flags();
    EXPECT_TRUE(m_algorithm->set_bypass_device(0, PGM_OP_VERIFY));
    EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));
}

// The poll's waits on the virtual clock: 1500 µs polls 100 times without a
// wait, 6,000,000 µs waits 60 ms before each read; a device still busy
// keeps the poll going while another one is ready.
TEST_F(PgmeTallowAlgorithm, ThePollWaitsByItsTimeAndForEveryDevice)
{
    struct ROW
    {
        std::string devices;
        unsigned microseconds;
        bool ready;
        uint64_t min_us, max_us;
    };
    const std::string slow = R"({"name": "ZT4", "model": "tallow", "mbit": 4, "erase_us": 7000000})";
    const std::string busy = R"({"name": "ZT4", "model": "tallow", "mbit": 4, "erase_us": 400000})";
    const std::string quick = R"({"name": "ZT4", "model": "tallow", "mbit": 4, "erase_us": 50000})";
    const ROW rows[] = {
        {slow, 1500, false, 0, 10000},
        {slow, 6000000, false, 6000000, 6200000},
        {quick + "," + busy, 6000000, true, 400000, 500000},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.devices + " " + std::to_string(row.microseconds));
        build(row.devices, std::vector<std::string>(row.ready ? 2 : 1, "ZT4"),
              std::vector<unsigned>(row.ready ? 2 : 1, PGM_OP_PROGRAM));
        ASSERT_TRUE(m_algorithm->init(PGME_ALL_DEVICES));
        EXPECT_EQ(erase_and_poll(row.microseconds), row.ready);
        EXPECT_GE(m_elapsed_us, row.min_us);
        EXPECT_LE(m_elapsed_us, row.max_us);
        m_algorithm->unlock(true);
        m_algorithm.reset();
    }
}

// The ID-code check finds one device fewer than the chain asks for: init
// fails and leaves no device open; ending then has nothing to do.
TEST_F(PgmeTallowAlgorithm, AnInitThatFindsADeviceFewerClosesEverything)
{
    build(ZT4 + R"(, {"name": "ZT1A", "model": "generic"})", {"ZT4", "ZT4"}, {PGM_OP_PROGRAM, PGM_OP_PROGRAM});
    EXPECT_FALSE(m_algorithm->init(PGME_ALL_DEVICES));
    EXPECT_EQ(m_algorithm->get_open_id(0), nullptr);
    EXPECT_EQ(m_algorithm->get_open_id(1), nullptr);

    // No device selected: end succeeds without a scan.
    build(ZT4, {"ZT4"}, {0});
    EXPECT_TRUE(m_algorithm->end(PGME_ALL_DEVICES));
}

// The devices refuse ISP mode when end comes: end fails (it does not end a
// failed run as a success) and closes every device.
TEST_F(PgmeTallowAlgorithm, EndFailsWhenTheDevicesRefuseIsp)
{
    build(ZT4, {"ZT4"}, {PGM_OP_VERIFY});
    ASSERT_TRUE(m_algorithm->init(PGME_ALL_DEVICES));
    const ZENTREL_PROGRAM_RUN set = zentrel_run_in(m_dir, {zentrel_program("simboard"), "fault", (m_dir / "board.json").string(), "1", "no_isp_ready", "1"});
    ASSERT_EQ(set.status, 0) << set.out << set.err;
    EXPECT_FALSE(m_algorithm->end(PGME_ALL_DEVICES));
    EXPECT_EQ(m_algorithm->get_open_id(0), nullptr);
}

}  // namespace
