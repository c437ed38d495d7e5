// A fixture for the debug-hub tests: the shared in-process one (a folder and
// board state of the test's own, the virtual clock) with the built-in boards
// "hub" (an FPGA with three test nodes, then ZS3C) and "dummy_bit", raw hub reads through vji_*, a look at the
// board's state as another program sees it, and a second process
// (debughub_test_peer) to contend with.
#pragma once

#include "jtaglink_peer.h"

#include "debughub.h"
#include "sim_board.h"
#include "zentrel_sim_test.h"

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

class DEBUGHUB_FIXTURE : public ZENTREL_SIM_TEST
{
protected:
    DEBUGHUB_FIXTURE() : ZENTREL_SIM_TEST("debughub_", "hub:dummy_bit") {}
    // The hub's handles are forgotten too.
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
    // The board state of a run of its own, in this folder of the test's.
    void use_state(const std::string& folder) const;
    // The hub's and the client's handles forgotten, as by another program.
    static void forget_handles();
};

// The peer process: runs one command of debughub_test_peer with the test's
// environment; it answers "ready" on a line and holds what it took until
// release() or its end.
class DEBUGHUB_PEER : public JTAGLINK_PEER
{
public:
    explicit DEBUGHUB_PEER(const std::vector<std::string>& arguments)
        : JTAGLINK_PEER(arguments, "debughub_test_peer")
    {
    }
};
