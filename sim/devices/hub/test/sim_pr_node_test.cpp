// The PR controller model refuses what the controller refuses: a second
// PR_DONE without the armed double cycle and its wait, a full FIFO, an
// enhanced-compressed stream it cannot decompress, data without a request,
// and it needs its reset clocks. Driven at the node's own interface.
#include "sim_pr_node.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using WORDS = std::vector<uint16_t>;

// Fourteen words the model must recognise as PR_DONE wherever they lie in a stream; the first case
// puts 20 filler words before them and 3 after.
const WORDS plain_done = {0xFBAE, 0, 0, 0, 0, 0x4460, 0, 0, 0, 0, 0, 0, 0, 0};

std::unique_ptr<SIM_HUB_NODE> make(const std::string& entry)
{
    const nlohmann::json json = nlohmann::json::parse(entry);
    std::string error;
    std::unique_ptr<SIM_HUB_NODE> node = SIM_HUB_NODE_REGISTRY::instance().create("pr", {json, 0}, error);
    EXPECT_TRUE(node) << error;
    return node;
}

// Sends each word as a complete 16-bit scan with its own capture and update, low byte first, so
// 0x1234 goes in as 0x34, 0x12. It returns nothing because ASSERT_NE can only be used in a void
// function.
void send(SIM_HUB_NODE& node, const WORDS& words)
{
    node.on_instruction(SIM_PR_NODE::DATA);
    SIM_DATA_REGISTER* data = node.data_register(SIM_PR_NODE::DATA);
    ASSERT_NE(data, nullptr);
    for (uint16_t word : words)
    {
        const uint8_t in[16] = {uint8_t(word), uint8_t(word >> 8)};
        uint8_t out[16] = {};
        data->capture();
        data->shift(in, out, 16);
        data->update();
    }
}

// Selects READ_INFO, so the node leaves whatever instruction it had. Only length() bits are
// shifted, 15 or 17 by version, and the rest of the zeroed buffer reads as 0.
uint32_t info(SIM_HUB_NODE& node)
{
    node.on_instruction(SIM_PR_NODE::READ_INFO);
    SIM_DATA_REGISTER* word = node.data_register(SIM_PR_NODE::READ_INFO);
    const uint8_t in[16] = {};
    uint8_t out[16] = {};
    word->capture();
    word->shift(in, out, word->length());
    return uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16;
}

WORDS filler(size_t n)
{
    // The parentheses ask for n copies; braces would build a two-word list.
    return WORDS(n, 0x1234);
}

WORDS join(std::initializer_list<WORDS> parts)
{
    WORDS all;
    for (const WORDS& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(SimPrNode, StreamChecks)
{
    // The header counts towards the burst: 2 + 30 filler words make 32, which must pass, while 2 +
    // 31 make 33 and must overrun when no idle clocks are given.
    const WORDS enhanced_header = {0x0200, 0x0000};
    const struct
    {
        const char* name;
        const char* entry;
        bool armed;
        bool request;
        std::vector<WORDS> bursts;  // idle clocks given between them
        // Idle clocks go in only between bursts, so a case with one burst never uses this value.
        // The armed cases differ by a single clock: 4999 must fail and 5000 must pass.
        uint64_t idle;
        bool pr_error;
    } cases[] = {
        {"one PR_DONE", R"({})", false, true, {join({filler(20), plain_done, filler(3)})}, 0, false},
        {"two, not armed", R"({})", false, true, {join({filler(5), plain_done, filler(2)}), join({plain_done})}, 5000,
         true},
        {"two, armed, short wait", R"({})", true, true, {join({plain_done, filler(2)}), plain_done}, 4999, true},
        {"two, armed and waited", R"({})", true, true, {join({plain_done, filler(2)}), plain_done}, 5000, false},
        {"compressed, 32 words a burst", R"({})", false, true, {join({enhanced_header, filler(30)}), filler(32)}, 32,
         false},
        {"compressed, FIFO overrun", R"({})", false, true, {join({enhanced_header, filler(31)})}, 0, true},
        {"compressed, no decompression", R"({"enhanced_decompression": false})", false, true, {enhanced_header}, 0,
         true},
        {"data without a request", R"({})", false, false, {filler(4)}, 0, true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::unique_ptr<SIM_HUB_NODE> node = make(test.entry);
        if (test.armed)
            node->on_instruction(SIM_PR_NODE::ARM_DOUBLE);
        if (test.request)
            node->on_instruction(SIM_PR_NODE::REQUEST);
        for (size_t k = 0; k < test.bursts.size(); ++k)
        {
            if (k != 0)
                node->on_idle(test.idle);
            send(*node, test.bursts[k]);
        }
        // Bit 0x800 is the only one judged, after the last burst, so an error raised by an earlier
        // burst has to stay visible until then.
        EXPECT_EQ((info(*node) & 0x800) != 0, test.pr_error) << std::hex << info(*node);
    }
}

TEST(SimPrNode, ResetNeedsItsIdleClocksAndVersionOneHasFifteenBits)
{
    std::unique_ptr<SIM_HUB_NODE> node = make(R"({"version": 1})");
    EXPECT_EQ(node->data_register(SIM_PR_NODE::READ_INFO)->length(), 15u);
    EXPECT_EQ(info(*node) & 0x50, 0x40u);  // idle after power-up
    // The reset must add up idle clocks over several calls, 4999 + 1 = 5000, and reading the
    // information word in between, which changes the instruction, must not end it or restart its
    // count.
    node->on_instruction(SIM_PR_NODE::RESET);
    node->on_idle(4999);
    EXPECT_EQ(info(*node) & 0x50, 0x10u);
    node->on_idle(1);
    EXPECT_EQ(info(*node) & 0x50, 0x40u);
    EXPECT_EQ(make(R"({})")->data_register(SIM_PR_NODE::READ_INFO)->length(), 17u);
}

}  // namespace
