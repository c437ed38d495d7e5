// The Marrel2 bulk erase in the engine's process, over a simulated ZM2P32 on
// the virtual clock: the erase is waited for by the device's time, with
// status polls that grow apart, so that an erase that never ends fails
// after its 20 s bound in a few thousand scans rather than two million.
#include "pgme_cpld_algorithm.h"
#include "pgme_sim_fixture.h"

#include "genutil.h"
#include "jtaglink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// More scans than the erase's polls need, far fewer than one poll every
// 10 µs of the erase's bound would take: the scan after them fails.
constexpr unsigned SCAN_BUDGET = 20000;

class PgmeCpldErase : public PGME_SIM_FIXTURE
{
protected:
    void TearDown() override
    {
        vji_test_fail_scan(0, VJI_NO_ERROR);
        m_algorithm.reset();
        PGME_SIM_FIXTURE::TearDown();
    }
    // One ZM2P32 of the entry's further keys, on a board and cable of its
    // own (the client keeps what it scanned of a cable).
    void build(const std::string& more)
    {
        m_algorithm.reset();
        ++m_boards;
        use_board(R"({"name": "m)" + std::to_string(m_boards) +
                  R"(", "cable": {"name": "ByteLancer II", "port": "USB-9", "id": )" + std::to_string(80 + m_boards) +
                  R"(}, "devices": [{"name": "ZM2P32", "model": "marrel2")" + more + "}]}");
        ASSERT_TRUE(m_engine.set_hardware(80 + m_boards));
        make_chain({"ZM2P32"}, PGM_OP_ERASE | PGM_OP_PROGRAM);
        m_scan_layer = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
        m_algorithm =
            std::make_unique<PGME_CPLD_ALGORITHM>(&m_engine, m_scan_layer.get(), m_engine.get_chain_id(), false);
    }

    std::unique_ptr<PGME_JTAG_CHAIN> m_scan_layer;
    std::unique_ptr<PGME_CPLD_ALGORITHM> m_algorithm;
    unsigned m_boards = 0;
};

// A good erase passes once the device is ready, within a poll's wait of
// its time; one that stays busy fails after the 20 s bound of device time.
TEST_F(PgmeCpldErase, TheEraseIsWaitedForByTheDevicesTime)
{
    struct ROW
    {
        const char* what;
        const char* more;
        bool erased;
        uint64_t min_us, max_us;
    };
    const ROW rows[] = {
        {"a 5 ms erase", R"(, "erase_us": 5000)", true, 5000, 20000},
        {"a 3 s erase", R"(, "erase_us": 3000000)", true, 3000000, 3020000},
        {"an erase that never ends", R"(, "faults": {"busy_forever": "1"})", false, 20000000, 20100000},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        build(row.more);
        ASSERT_TRUE(m_algorithm->init(PGME_ALL_DEVICES));
        vji_test_fail_scan(SCAN_BUDGET, VJI_BAD_JTAG_CHAIN);
        const uint64_t before = gen_get_wall_time_ns();
        EXPECT_EQ(m_algorithm->erase(PGME_ALL_DEVICES), row.erased);
        const uint64_t elapsed_us = (gen_get_wall_time_ns() - before) / 1000;
        vji_test_fail_scan(0, VJI_NO_ERROR);
        EXPECT_GE(elapsed_us, row.min_us);
        EXPECT_LE(elapsed_us, row.max_us);
        m_algorithm->unlock(true);
    }
}

}  // namespace
