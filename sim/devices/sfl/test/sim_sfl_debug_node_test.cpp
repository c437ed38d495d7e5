// The debug-capture loader node: its board-file entry refused where no
// such loader exists, and its registers as the hub hands them out.
#include "sim_board.h"
#include "sim_sfl_debug_node.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<SIM_HUB_NODE> node_of(const char* entry, std::string& error)
{
    const nlohmann::json json = nlohmann::json::parse(entry);
    return SIM_SFL_DEBUG_NODE::create(SIM_HUB_NODE_CONTEXT{json, 0}, error);
}

// Reads the register an instruction selects: capture, then its bits.
uint64_t read(SIM_HUB_NODE& node, uint64_t instruction)
{
    SIM_DATA_REGISTER* reg = node.data_register(instruction);
    EXPECT_NE(reg, nullptr);
    reg->capture();
    uint64_t value = 0;
    for (size_t i = 0; i < reg->length(); ++i)
        value |= uint64_t(reg->shift_bit(false)) << i;
    return value;
}

TEST(SimSflDebugNode, RefusesWhatNoDebugLoaderHas)
{
    const struct
    {
        const char* entry;
        const char* error;
    } rows[] = {
        {R"({"info": "0x100000000"})", "\"info\" is a 32-bit word"},
        {R"({"pattern": []})", "list of one or more samples"},
        {R"({"pattern": "0x1"})", "list of one or more samples"},
        {R"({"pattern": ["x"]})", "numbers only"},
    };
    for (const auto& row : rows)
    {
        std::string error;
        EXPECT_EQ(node_of(row.entry, error), nullptr) << row.entry;
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
}

// The information word, one sample a scan from the pattern (cut to 37 bits,
// zeros past the depth), the count of samples left, and the reset.
TEST(SimSflDebugNode, CaptureReadOut)
{
    std::string error;
    std::unique_ptr<SIM_HUB_NODE> node =
        node_of(R"({"info": "0x11", "pattern": ["0x1F000000001", "0x2"]})", error);
    ASSERT_NE(node, nullptr) << error;
    EXPECT_EQ(node->identity().id, 4u);
    EXPECT_EQ(node->identity().version, 3u);
    EXPECT_EQ(node->ir_width(), 12u);
    EXPECT_EQ(read(*node, SIM_SFL_DEBUG_NODE::INFO), 0x11u);
    EXPECT_EQ(read(*node, SIM_SFL_DEBUG_NODE::USEDW), 1024u);
    EXPECT_EQ(read(*node, SIM_SFL_DEBUG_NODE::CAPTURE), 0x1000000001u);
    EXPECT_EQ(read(*node, SIM_SFL_DEBUG_NODE::CAPTURE), 0x2u);
    EXPECT_EQ(read(*node, SIM_SFL_DEBUG_NODE::USEDW), 1022u);
    for (int j = 2; j < 1024; ++j)
        read(*node, SIM_SFL_DEBUG_NODE::CAPTURE);
    EXPECT_EQ(read(*node, SIM_SFL_DEBUG_NODE::CAPTURE), 0u);
    EXPECT_EQ(read(*node, SIM_SFL_DEBUG_NODE::USEDW), 0u);
    node->on_instruction(SIM_SFL_DEBUG_NODE::RESET);
    EXPECT_EQ(read(*node, SIM_SFL_DEBUG_NODE::CAPTURE), 0x1000000001u);
    EXPECT_EQ(node->data_register(0x123), nullptr);
}

}  // namespace
