// The parallel loader's CRC register holds the block's CRC only once the
// IP has had its 4096 Run-Test/Idle clocks since the CRC started, counted
// by the hub while it answers.
#include "sim_debug_hub.h"
#include "sim_pfl_node.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t INFO = 17, READ = 18, SIGNATURE = 28, CRC_RESULT = 29;

uint64_t crc_after(uint64_t idle_clocks)
{
    const nlohmann::json entry = nlohmann::json::parse(R"({"kind": "pfl", "version": 6, "flashes": [
        {"width": 16, "size": "0x100000", "block_size": "0x20000", "command_set": 1,
         "manufacturer": "0x89", "device": "0x8961"}]})");
    std::string error;
    std::vector<std::unique_ptr<SIM_HUB_NODE>> nodes;
    nodes.push_back(SIM_HUB_NODE_REGISTRY::instance().create("pfl", {entry, 0}, error));
    EXPECT_TRUE(nodes.back()) << error;
    SIM_DEBUG_HUB hub(std::move(nodes), 5);
    SIM_HUB_NODE& node = hub.node(0);
    // The flash interface is the loader's once it granted the request.
    node.on_instruction(INFO);
    SIM_DATA_REGISTER* info = node.data_register(INFO);
    for (int poll = 0; poll < 2; ++poll)
    {
        info->capture();
        info->shift_word(1, 32);  // version 6: the 32-bit word
        info->update();
    }
    EXPECT_TRUE(static_cast<SIM_PFL_NODE&>(node).granted());
    node.on_instruction(READ);
    node.on_instruction(SIGNATURE);
    hub.on_idle(idle_clocks / 2);
    hub.on_idle(idle_clocks - idle_clocks / 2);
    node.on_instruction(CRC_RESULT);
    SIM_DATA_REGISTER* crc = node.data_register(CRC_RESULT);
    crc->capture();
    return crc->shift_word(0, 16);
}

}  // namespace

TEST(SimPflCrc, TheCrcRegisterHoldsTheBlocksCrcOnlyAfterItsIdleClocks)
{
    std::vector<uint8_t> ones(2048, 0xFF);
    const uint64_t crc = SIM_PFL_NODE::crc16_xmodem(ones.data(), ones.size());
    ASSERT_NE(crc, 0u);
    const struct
    {
        uint64_t idle;
        uint64_t expected;
    } rows[] = {{0, 0}, {4095, 0}, {4096, crc}, {10000, crc}};
    for (const auto& row : rows)
        EXPECT_EQ(crc_after(row.idle), row.expected) << row.idle << " idle clocks";
}
