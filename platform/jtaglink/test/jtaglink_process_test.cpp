// Two programs on one board: real locks, claims and state between processes.
#include "jtaglink_fixture.h"

#include "genutil.h"

#include <filesystem>
#include <fstream>

namespace {

class JtaglinkProcesses : public JTAGLINK_FIXTURE
{
protected:
    void SetUp() override
    {
        JTAGLINK_FIXTURE::SetUp();
        m_chain = find();
        scan(m_chain);
    }
    VJI_CHAIN* m_chain = nullptr;
};

TEST_F(JtaglinkProcesses, ASecondProgramWaitsForTheChainUntilItsTimeOut)
{
    JTAGLINK_PEER peer({"hold-chain"});
    ASSERT_EQ(peer.line(), "ready");
    uint64_t before = gen_get_tick_count_us();
    EXPECT_EQ(vji_lock_chain(m_chain, 10000), VJI_CHAIN_IN_USE);
    EXPECT_EQ(gen_get_tick_count_us() - before, 10000000u);  // the whole time-out, on the virtual clock

    VJI_OPEN* open = open_device(m_chain, 0);
    EXPECT_EQ(vji_lock(open, 1000, VJI_PACK_STREAM), VJI_CHAIN_LOCK_TIMEOUT);
    EXPECT_EQ(peer.release(), 0);
    EXPECT_EQ(vji_lock(open, 1000, VJI_PACK_STREAM), VJI_NO_ERROR);
}

TEST_F(JtaglinkProcesses, AProgramWaitingForADeviceLearnsWhoHoldsIt)
{
    JTAGLINK_PEER peer({"hold-device", "Peer Programmer"});
    ASSERT_EQ(peer.line(), "ready");
    VJI_OPEN* open = open_device(m_chain, 2);
    EXPECT_EQ(vji_lock(open, 2000, VJI_PACK_STREAM), VJI_DEVICE_LOCKED);
    ASSERT_NE(vji_get_error_info(), nullptr);
    EXPECT_STREQ(vji_get_error_info(), "Peer Programmer");
    EXPECT_EQ(peer.release(), 0);
}

TEST_F(JtaglinkProcesses, ALockHeldByAProgramThatDiedIsFree)
{
    JTAGLINK_PEER peer({"hold-chain"});
    ASSERT_EQ(peer.line(), "ready");
    EXPECT_EQ(vji_lock_chain(m_chain, 0), VJI_CHAIN_IN_USE);
    peer.kill();
    EXPECT_EQ(vji_lock_chain(m_chain, 0), VJI_NO_ERROR);
    EXPECT_EQ(vji_unlock_chain(m_chain), VJI_NO_ERROR);
}

TEST_F(JtaglinkProcesses, AClaimedInstructionIsRefusedToAnotherProgram)
{
    {
        JTAGLINK_PEER peer({"claim", "Peer Debugger", "0x00C"});
        ASSERT_EQ(peer.line(), "ready");
        VJI_OPEN* open = nullptr;
        VJI_CLAIM same = {VJI_CLAIM_INSTRUCTION, ZT1A_USER0};
        VJI_CLAIM other = {VJI_CLAIM_INSTRUCTION, ZT1A_USERCODE};
        EXPECT_EQ(vji_open_device(m_chain, 0, &open, &same, 1, "Zentrel Programmer"), VJI_DEVICE_IN_USE);
        EXPECT_STREQ(vji_get_error_info(), "Peer Debugger");
        EXPECT_EQ(vji_open_device(m_chain, 2, &open, &same, 1, "Zentrel Programmer"), VJI_NO_ERROR);  // other device
        EXPECT_EQ(vji_open_device(m_chain, 0, &open, &other, 1, "Zentrel Programmer"), VJI_NO_ERROR);
        peer.kill();  // its claim dies with it
    }
    VJI_OPEN* open = open_device(m_chain, 0, {ZT1A_USER0});
    EXPECT_NE(open, nullptr);
}

// An open whose claims cannot be recorded where other programs look is
// refused, not let through unseen.
TEST_F(JtaglinkProcesses, AClaimThatCannotBeRecordedIsRefused)
{
    const std::string registry = state_root() + "/state/three/opens";
    std::filesystem::remove_all(registry);
    std::ofstream(registry) << "not a folder";
    VJI_OPEN* open = nullptr;
    VJI_CLAIM claim = {VJI_CLAIM_INSTRUCTION, ZT1A_USER0};
    EXPECT_EQ(vji_open_device(m_chain, 0, &open, &claim, 1, "Zentrel Programmer"), VJI_DEVICE_IN_USE);
    ASSERT_NE(vji_get_error_info(), nullptr);
    EXPECT_EQ(std::string(vji_get_error_info()), "the open registry " + registry + " cannot be used");
    EXPECT_EQ(vji_open_device(m_chain, 0, &open, nullptr, 0, "Zentrel Programmer"), VJI_NO_ERROR) << "no claims";
    std::filesystem::remove(registry);
    EXPECT_EQ(vji_open_device(m_chain, 0, &open, &claim, 1, "Zentrel Programmer"), VJI_NO_ERROR);
}

TEST_F(JtaglinkProcesses, ABoundaryPatternSetByOneRunIsReadByTheNext)
{
    // Another program loads the pattern in EXTEST and ends.
    JTAGLINK_PEER writer({"extest", "0xB66D"});
    EXPECT_EQ(writer.line(), "done");
    EXPECT_EQ(writer.release(), 0);

    use_boards(m_three);  // this program's next run
    VJI_CHAIN* chain = find();
    VJI_OPEN* zt1a = open_device(chain, 0, {ZT1A_EXTEST});
    ASSERT_EQ(vji_lock(zt1a, 1000, VJI_PACK_STREAM), VJI_NO_ERROR);
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_EXTEST, nullptr, 0), VJI_NO_ERROR);
    unsigned char pattern[2] = {0x3C, 0xA5}, out[2] = {};
    ASSERT_EQ(vji_access_dr(zt1a, 16, VJI_DR_WAIT, 0, 16, pattern, 0, 16, out), VJI_NO_ERROR);
    EXPECT_EQ(jtaglink_value(out, 16), 0xB66Du);
    ASSERT_EQ(vji_close_device(zt1a), VJI_NO_ERROR);

    // And the other way round.
    JTAGLINK_PEER reader({"read-extest"});
    EXPECT_EQ(reader.line(), "0xA53C");
    EXPECT_EQ(reader.release(), 0);
}

}  // namespace
