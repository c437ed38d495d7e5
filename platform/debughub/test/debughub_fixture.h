// A fixture for the debug-hub tests: the built-in boards "hub" (an FPGA with
// three test nodes, then ZS3C) and "dummy_bit", a state folder of the
// test's own, the virtual clock, raw hub reads through vji_*, a look at the
// board's state as another program sees it, and a second process
// (debughub_test_peer) to contend with.
#pragma once

#include "debughub.h"
#include "sim_board.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

enum : unsigned
{
    HUB_USER0 = 0x00C,
    HUB_USER1 = 0x00E,
    HUB_BOARD_ID = 11,       // the "hub" board's cable
    NODE_ECHO = 1,           // the test node's instructions
    NODE_COUNT = 2
};

class DEBUGHUB_FIXTURE : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string hardware_name();
    // The hub of the board's first device, and a locked node of it.
    SLD_HUB_HANDLE open_hub();
    SLD_NODE_HANDLE open_node(SLD_HUB_HANDLE hub, unsigned index, bool lock = true);
    // The hub's information words read raw, as a debugger does.
    std::vector<uint32_t> raw_hub_words(size_t words);
    // The board's state as another program sees it (nothing of this
    // process may hold the chain).
    std::unique_ptr<SIM_BOARD> inspect();
    std::string state_line(SIM_BOARD& board, const std::string& what);

    std::string m_root;
};

// The peer process: runs one command of debughub_test_peer with the test's
// environment; it answers "ready" on a line and holds what it took until
// release() or its end.
class DEBUGHUB_PEER
{
public:
    explicit DEBUGHUB_PEER(const std::vector<std::string>& arguments);
    ~DEBUGHUB_PEER();
    std::string line();
    int release();

private:
    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};
