// Two programs on one hub: a node locked by one makes the other's lock wait
// and give up with the documented code.
#include "debughub_fixture.h"

#include "genutil.h"


namespace {

class DebughubProcesses : public DEBUGHUB_FIXTURE
{
};

TEST_F(DebughubProcesses, ANodeLockedByAnotherProgramMakesTheLockWaitAndFail)
{
    SLD_HUB_HANDLE hub = open_hub();
    SLD_NODE_HANDLE node = open_node(hub, 1, false), other = open_node(hub, 0, false);
    DEBUGHUB_PEER peer({"hold-node", "1"});
    ASSERT_EQ(peer.line(), "ready");

    uint64_t before = gen_get_tick_count_us();
    EXPECT_EQ(sld_node_lock_manual(node, 10000), SLD_CHAIN_IN_USE);
    EXPECT_GE(gen_get_tick_count_us() - before, 10000000u);  // the whole time-out, on the virtual clock
    // The lock holds the chain: the hub's other nodes wait as well.
    EXPECT_EQ(sld_node_lock_manual(other, 0), SLD_CHAIN_IN_USE);
    SLD_HUB_HANDLE second = 0;
    EXPECT_EQ(sld_hub_open(hardware_name().c_str(), "@1: ZN1F40 (0x02A01EFD)", &second), SLD_CHAIN_IN_USE);

    EXPECT_EQ(peer.release(), 0);
    EXPECT_EQ(sld_node_lock_manual(node, 0), SLD_NO_ERROR);
    EXPECT_EQ(sld_node_unlock(node), SLD_NO_ERROR);
}

}  // namespace
