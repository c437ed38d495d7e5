// The SRAM FPGA refuses what its silicon refuses: a stream that is not its
// own or is damaged, data sent before the initialisation wait, and a
// start-up given too few clocks.
#include "cfg_stream.h"
#include "sim_bits.h"
#include "sim_board.h"
#include "sim_sram_fpga_device.h"
#include "sim_test_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr uint64_t CONFIG_BITS = 8192;
constexpr uint32_t IDCODE = 0x020B1EFD;

const char* const board_text = R"({
  "name": "one", "cable": {"name": "ByteLancer II", "port": "USB-1"},
  "devices": [{"name": "ZT1A", "model": "sram_fpga", "idcode": "0x020B1EFD", "ir_length": 10,
               "boundary_length": 64, "instructions": {"IDCODE": "0x006"},
               "sram_instructions": {"12": "0x002", "16": "0x004", "19": "0x003"},
               "config_bits": 8192, "prepad_bits": 32, "conf_done_cell": 37, "startup_clocks": 200,
               "init_wait_us": 1000}]
})";

std::vector<uint8_t> stream_for(uint32_t idcode, uint32_t design = 0)
{
    std::vector<uint8_t> bytes(CONFIG_BITS / 8);
    std::mt19937 random(5);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    std::string error;
    EXPECT_TRUE(CFG_STREAM::frame(bytes.data(), CONFIG_BITS, idcode, design, error));
    return bytes;
}

struct CASE
{
    const char* what;
    std::vector<uint8_t> stream;
    uint64_t wait_us;
    uint64_t startup_clocks;
    bool conf_done;
    bool user_mode;
};

class SimSramFpga : public ::testing::Test
{
protected:
    void SetUp() override { load(board_text); }
    void load(const std::string& text)
    {
        std::string error;
        m_board = SIM_BOARD::load(text, "one", "", error);
        ASSERT_TRUE(m_board) << error;
    }
    void instruction(uint64_t code)
    {
        SIM_CHAIN& chain = m_board->chain();
        chain.go_to(SIM_TAP_IRSHIFT);
        uint8_t bits[2] = {uint8_t(code), uint8_t(code >> 8)};
        SIM_BIT_SOURCE in;
        in.add(bits, 0, 10);
        chain.shift(in, nullptr, 10, true);
        chain.go_to(SIM_TAP_IDLE);
    }
    uint64_t data_scan(unsigned bits, uint64_t value) { return sim_test_scan(m_board->chain(), false, bits, value); }
    void configure(const CASE& c)
    {
        SIM_CHAIN& chain = m_board->chain();
        chain.go_to(SIM_TAP_RESET);
        instruction(0x002);
        chain.pass_time(c.wait_us);
        std::vector<uint8_t> data(4 + c.stream.size(), 0xFF);  // the prepad ones, then the stream
        std::copy(c.stream.begin(), c.stream.end(), data.begin() + 4);
        chain.go_to(SIM_TAP_DRSHIFT);
        SIM_BIT_SOURCE in;
        in.add(data.data(), 0, data.size() * 8);
        chain.shift(in, nullptr, data.size() * 8, true);
        chain.go_to(SIM_TAP_IDLE);
        instruction(0x003);
        chain.idle(c.startup_clocks);
    }
    SIM_SRAM_FPGA_DEVICE& fpga() { return dynamic_cast<SIM_SRAM_FPGA_DEVICE&>(m_board->device(0)); }

    std::unique_ptr<SIM_BOARD> m_board;
};

TEST_F(SimSramFpga, OnlyItsOwnIntactStreamAfterTheWaitAndEnoughClocksStartsIt)
{
    std::vector<uint8_t> flipped = stream_for(IDCODE);
    flipped[600] ^= 0x80;
    const CASE cases[] = {
        {"intact", stream_for(IDCODE), 1000, 200, true, true},
        {"too few start-up clocks", stream_for(IDCODE), 1000, 199, true, false},
        {"no initialisation wait", stream_for(IDCODE), 0, 200, false, false},
        {"a wait too short", stream_for(IDCODE), 999, 200, false, false},
        {"another device's stream", stream_for(0x02A05EFD), 1000, 200, false, false},
        {"a flipped bit", flipped, 1000, 200, false, false},
        {"all zeros", std::vector<uint8_t>(CONFIG_BITS / 8), 1000, 200, false, false},
    };
    for (const CASE& c : cases)
    {
        SetUp();
        configure(c);
        EXPECT_EQ(fpga().conf_done_high(), c.conf_done) << c.what;
        EXPECT_EQ(fpga().in_user_mode(), c.user_mode) << c.what;
    }
}

// A started device that answers with another IDCODE does so after a reset
// too: Test-Logic-Reset selects the model's own IDCODE register.
TEST_F(SimSramFpga, TheIdcodeAfterStartUpIsReadAfterAReset)
{
    std::string error;
    ASSERT_TRUE(m_board->set_fault(0, "idcode_after_startup", "0x0BADC0DE", error)) << error;
    configure({"intact", stream_for(IDCODE), 1000, 200, true, true});
    ASSERT_TRUE(fpga().in_user_mode());
    SIM_CHAIN& chain = m_board->chain();
    chain.go_to(SIM_TAP_RESET);
    EXPECT_EQ(fpga().instruction_name(fpga().instruction()), "IDCODE");
    uint8_t out[4] = {};
    SIM_BIT_SINK sink;
    sink.add(0, out, 0, 32);
    SIM_BIT_SOURCE zeros;
    zeros.add_fill(false, 32);
    chain.go_to(SIM_TAP_DRSHIFT);
    chain.shift(zeros, &sink, 32, true);
    EXPECT_EQ(sim_bits::to_value(out, 0, 32), 0x0BADC0DEu);
}

// The board fault "idcode_flip" reaches the model's own IDCODE register, as
// read after a reset and through the instruction: from the k-th capture on
// bit 31 is turned, the codes before it stay the device's.
TEST_F(SimSramFpga, TheIdcodeFlipTurnsBit31FromTheKthCaptureOn)
{
    std::string error;
    ASSERT_TRUE(m_board->set_fault(0, "idcode_flip", "3", error)) << error;
    SIM_CHAIN& chain = m_board->chain();
    std::vector<uint64_t> read;
    for (int capture = 1; capture <= 4; ++capture)
    {
        if (capture % 2 == 0)
            instruction(0x006);
        else
            chain.go_to(SIM_TAP_RESET);
        read.push_back(data_scan(32, 0));
    }
    EXPECT_EQ(read, (std::vector<uint64_t>{IDCODE, IDCODE, IDCODE ^ 0x80000000u, IDCODE ^ 0x80000000u}));
}

// The debug hub is the design's: none on an unconfigured FPGA or one whose
// image leaves it out; its nodes once an image that includes it has started.
// The board with a hub of the given nodes behind USER1 (0x00E) and USER0 (0x00C).
std::string board_with_hub(const char* nodes)
{
    std::string text = board_text;
    text.replace(text.find(R"("init_wait_us": 1000)"), std::string(R"("init_wait_us": 1000)").size(),
                 std::string(R"("init_wait_us": 1000, "hub": {"nodes": )") + nodes + "}");
    text.replace(text.find(R"({"IDCODE": "0x006"})"), std::string(R"({"IDCODE": "0x006"})").size(),
                 R"({"IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"})");
    return text;
}

TEST_F(SimSramFpga, TheHubAnswersOnlyInADesignThatIncludesIt)
{
    load(board_with_hub(R"([{"kind": "test", "id": 1}])"));
    ASSERT_NE(fpga().hub(), nullptr);
    EXPECT_FALSE(fpga().hub()->present()) << "unconfigured";
    configure({"without the hub", stream_for(IDCODE, 0), 1000, 200, true, true});
    EXPECT_FALSE(fpga().hub()->present());
    configure({"with the hub", stream_for(IDCODE, 0x1), 1000, 200, true, true});
    EXPECT_TRUE(fpga().hub()->present());
    EXPECT_EQ(fpga().hub()->node_count(), 1u);
    configure({"too few clocks", stream_for(IDCODE, 0x1), 1000, 10, true, false});
    EXPECT_FALSE(fpga().hub()->present()) << "not started";
}

// The design word picks the nodes: a node left out keeps its place (the
// count and address width are the board's) but reads as missing, a word of
// 0 in the information read and no register behind its address.
TEST_F(SimSramFpga, TheDesignWordSelectsTheHubsNodes)
{
    load(board_with_hub(R"([{"kind": "test", "id": 1}, {"kind": "test", "id": 2}])"));
    configure({"node 0 only", stream_for(IDCODE, 0x1), 1000, 200, true, true});
    ASSERT_TRUE(fpga().hub()->present());
    constexpr unsigned vir_bits = 4 + 2;  // the test nodes' 4-bit instructions, 2 address bits for 2 nodes
    instruction(0x00E);
    data_scan(vir_bits, 0);  // the hub, its information read from the start
    instruction(0x00C);
    uint32_t words[3] = {};
    for (uint32_t& word : words)
        for (unsigned nibble = 0; nibble < 8; ++nibble)
            word |= uint32_t(data_scan(4, 0)) << (4 * nibble);
    EXPECT_EQ(words[0] >> 19 & 0xFF, 2u) << "the count stays the board's";
    EXPECT_EQ(words[1] >> 19 & 0xFF, 1u) << "node 0";
    EXPECT_EQ(words[1] >> 8 & 0x3FF, 110u);
    EXPECT_EQ(words[2], 0u) << "node 1 is missing";

    // The echo instruction (1) of node 0 gives it a register; node 1 keeps one bypass bit.
    instruction(0x00E);
    data_scan(vir_bits, 1 | 1 << 4);
    EXPECT_EQ(fpga().hub()->node_instruction(0), 1u);
    data_scan(vir_bits, 1 | 2 << 4);
    EXPECT_EQ(fpga().hub()->node_instruction(1), 0u) << "a missing node takes no instruction";
    instruction(0x00C);
    EXPECT_EQ(data_scan(8, 0xFF), 0xFEu) << "one bypass bit (0) ahead of the ones";

    configure({"no node", stream_for(IDCODE, 0), 1000, 200, true, true});
    EXPECT_FALSE(fpga().hub()->present());
    configure({"node 1 only", stream_for(IDCODE, 0x2), 1000, 200, true, true});
    EXPECT_FALSE(fpga().hub()->node_present(0));
    EXPECT_TRUE(fpga().hub()->node_present(1));
}

// A design word names 16 nodes: a hub of more is refused with its reason.
TEST_F(SimSramFpga, AHubOfMoreNodesThanADesignNamesIsRefused)
{
    std::string nodes = "[";
    for (int k = 0; k < 17; ++k)
        nodes += std::string(k ? ", " : "") + R"({"kind": "test", "id": 1})";
    std::string error;
    EXPECT_FALSE(SIM_BOARD::load(board_with_hub((nodes + "]").c_str()), "one", "", error));
    EXPECT_NE(error.find("at most 16 nodes"), std::string::npos) << error;
}

}  // namespace
