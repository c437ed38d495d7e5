// A stream of node data scans loads the device's user data-register
// instruction once; whatever changes the device's instruction in between
// makes the next scan load it again.
#include "debughub_fixture.h"

#include "genutil.h"
#include "sim_bits.h"

#include <cstring>
#include <functional>

namespace {

constexpr unsigned HUB_IDCODE = 0x006;
constexpr unsigned CHAIN_IR_BITS = 10 + 8;  // the FPGA's and ZS3C's instruction registers
constexpr unsigned SCANS = 1000;

class DebughubInstruction : public DEBUGHUB_FIXTURE
{
protected:
    void SetUp() override
    {
        DEBUGHUB_FIXTURE::SetUp();
        m_hub = open_hub();
        m_node = open_node(m_hub, 0);
        ASSERT_EQ(sld_node_access_ir(m_node, NODE_ECHO), SLD_NO_ERROR);
        VJI_HARDWARE hardware{};
        ASSERT_EQ(vji_find_hardware(HUB_BOARD_ID, &hardware, 0), VJI_NO_ERROR);
        m_chain = hardware.chain_id;
        ASSERT_EQ(vji_open_device(m_chain, 0, &m_raw, nullptr, 0, "Raw scans"), VJI_NO_ERROR);
    }

    // Virtual time of SCANS 8-bit echo scans, `between` before each one.
    uint64_t stream_us(const std::function<void()>& between)
    {
        uint64_t before = gen_get_tick_count_us();
        for (unsigned k = 0; k < SCANS; ++k)
        {
            between();
            unsigned char word = uint8_t(k);
            EXPECT_EQ(sld_node_access_dr(m_node, 8, &word, nullptr), SLD_NO_ERROR);
        }
        EXPECT_EQ(sld_node_flush(m_node), SLD_NO_ERROR);
        return gen_get_tick_count_us() - before;
    }

    // Writes a word into the echo register, lets `intruder` act, and reads
    // it back through the node.
    unsigned echo_after(const std::function<void()>& intruder)
    {
        unsigned char in[4] = {0x11, 0x22, 0x33, 0x44}, out[4] = {};
        EXPECT_EQ(sld_node_access_dr(m_node, 32, in, nullptr), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_flush(m_node), SLD_NO_ERROR);
        intruder();
        EXPECT_EQ(sld_node_access_dr(m_node, 32, nullptr, out), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_flush(m_node), SLD_NO_ERROR);
        unsigned word = 0;
        std::memcpy(&word, out, 4);
        return word;
    }

    SLD_HUB_HANDLE m_hub = 0;
    SLD_NODE_HANDLE m_node = 0;
    VJI_CHAIN* m_chain = nullptr;
    VJI_OPEN* m_raw = nullptr;
};

TEST_F(DebughubInstruction, AStreamOfDataScansLoadsTheUserInstructionOnce)
{
    const uint64_t alone = stream_us([] {});
    // Another handle's instruction before every scan: its own scan, and the
    // layer's reload of the user instruction after it.
    const uint64_t disturbed = stream_us([this] { EXPECT_EQ(vji_access_ir(m_raw, HUB_IDCODE, nullptr, 0), VJI_NO_ERROR); });
    // Two instruction scans more a word cost more than a whole data scan
    // that loads no instruction.
    EXPECT_GT(disturbed - alone, alone);
    EXPECT_GT(disturbed - alone, uint64_t(SCANS) * 2 * CHAIN_IR_BITS / 24);  // microseconds at 24 MHz
}

TEST_F(DebughubInstruction, WhatChangesTheDevicesInstructionMakesTheNextScanLoadItAgain)
{
    const unsigned expected = 0x44332211;
    const struct
    {
        const char* intruder;
        std::function<void(VJI_OPEN* raw, VJI_CHAIN* chain)> act;
    } cases[] = {
        {"another handle's instruction", [](VJI_OPEN* raw, VJI_CHAIN*) { EXPECT_EQ(vji_access_ir(raw, HUB_IDCODE, nullptr, 0), VJI_NO_ERROR); }},
        {"a test-logic reset", [](VJI_OPEN* raw, VJI_CHAIN*) { EXPECT_EQ(vji_test_logic_reset(raw), VJI_NO_ERROR); }},
        {"raw clocks into Test-Logic-Reset",
         [](VJI_OPEN* raw, VJI_CHAIN*) {
             const unsigned char tms = 0x1F;
             EXPECT_EQ(vji_any_sequence(raw, 6, nullptr, &tms, nullptr), VJI_NO_ERROR);
         }},
        {"a whole-chain instruction scan",
         [](VJI_OPEN*, VJI_CHAIN* chain) {
             VJI_OPEN* whole = nullptr;
             ASSERT_EQ(vji_open_entire_device_chain(chain, &whole, VJI_CHAIN_JTAG, "Whole chain"), VJI_NO_ERROR);
             const unsigned char idcodes[3] = {0x10, 0x06, 0x00};  // ZS3C's IDCODE (TDO end), the FPGA's
             EXPECT_EQ(vji_access_ir(whole, CHAIN_IR_BITS, idcodes, nullptr, 0), VJI_NO_ERROR);
             EXPECT_EQ(vji_close_device(whole), VJI_NO_ERROR);
         }},
        {"the same instruction by another handle", [](VJI_OPEN* raw, VJI_CHAIN*) { EXPECT_EQ(vji_access_ir(raw, HUB_USER0, nullptr, 0), VJI_NO_ERROR); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(echo_after([&] { c.act(m_raw, m_chain); }), expected) << c.intruder;
}

TEST_F(DebughubInstruction, AnUnlockLetsAnotherProgramChangeTheInstruction)
{
    ASSERT_EQ(sld_node_unlock(m_node), SLD_NO_ERROR);
    {
        // Another program loads the IDCODE instructions and leaves.
        std::unique_ptr<SIM_BOARD> board = inspect();
        ASSERT_TRUE(board);
        const uint8_t idcodes[3] = {0x10, 0x06, 0x00};
        SIM_BIT_SOURCE source;
        source.add(idcodes, 0, CHAIN_IR_BITS, false);
        board->chain().go_to(SIM_TAP_IRSHIFT);
        board->chain().shift(source, nullptr, CHAIN_IR_BITS, true);
        board->chain().go_to(SIM_TAP_IDLE);
    }
    ASSERT_EQ(sld_node_lock_manual(m_node, 10000), SLD_NO_ERROR);
    EXPECT_EQ(echo_after([] {}), 0x44332211u);
}

}  // namespace
