// The flash loader node on the wire: grant, arm/execute pairs, the answer
// one bit late, chip selects and what reaches the flash.
#include "sim_board.h"
#include "sim_hub_device.h"
#include "sim_sfl_node.h"

#include <gtest/gtest.h>

namespace {

const unsigned USER0 = 0x00C, USER1 = 0x00E;

class SimSflNode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string text = R"({"cable": {"name": "ByteLancer II", "port": "USB-0"},
            "devices": [{"name": "ZT1A", "model": "hub", "idcode": "0x020B1EFD", "ir_length": 10,
                         "instructions": {"IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
                         "hub": {"nodes": [{"kind": "sfl", "version": 1, "flashes": [
                             {"size": "0x20000", "sector_size": "0x10000", "id": "0x202011", "signature": "0x10"},
                             {"size": "0x20000", "sector_size": "0x10000", "id": "0x202011", "signature": "0x10"}]}]}}]})";
        std::string error;
        m_board = SIM_BOARD::load(text, "sflboard", "", error);
        ASSERT_TRUE(m_board) << error;
        ASSERT_TRUE(m_board->acquire(0, "test"));
    }

    SIM_CHAIN& chain() { return m_board->chain(); }
    SIM_SFL_NODE& node();

    void shift(SIM_TAP_STATE state, const std::vector<uint8_t>& in, std::vector<uint8_t>* out, size_t n)
    {
        chain().go_to(state);
        SIM_BIT_SOURCE source;
        source.add(in.data(), 0, n);
        SIM_BIT_SINK sink;
        if (out)
        {
            out->assign((n + 7) / 8, 0);
            sink.add(0, out->data(), 0, n);
        }
        chain().shift(source, out ? &sink : nullptr, n, true);
        chain().go_to(SIM_TAP_IDLE);
    }
    void load_ir(uint64_t code)
    {
        std::vector<uint8_t> bits(2);
        sim_bits::from_value(bits.data(), 0, code, 10);
        shift(SIM_TAP_IRSHIFT, bits, nullptr, 10);
    }
    // The hub's instruction register: 12 instruction bits, then address 1.
    uint64_t loader_code(uint64_t code)
    {
        load_ir(USER1);
        std::vector<uint8_t> in(2), out;
        sim_bits::from_value(in.data(), 0, code | (1u << 12), 13);
        shift(SIM_TAP_DRSHIFT, in, &out, 13);
        return sim_bits::to_value(out.data(), 0, 12);
    }
    // A frame as the programmer builds it: bit j of the scan is bit 7 - j % 8
    // of byte j / 8 (most significant first), plus `extra` zero bits.
    std::vector<uint8_t> scan(uint64_t code, const std::vector<uint8_t>& bytes, size_t extra = 0)
    {
        loader_code(code);
        load_ir(USER0);
        const size_t n = bytes.size() * 8 + extra;
        std::vector<uint8_t> in((n + 7) / 8 + 1), out;
        for (size_t j = 0; j < bytes.size() * 8; ++j)
            if ((bytes[j / 8] >> (7 - j % 8)) & 1)
                in[j / 8] |= uint8_t(1u << (j % 8));
        shift(SIM_TAP_DRSHIFT, in, &out, n);
        return out;
    }
    void command(uint64_t arm, uint64_t execute, const std::vector<uint8_t>& bytes)
    {
        scan(arm, bytes);
        scan(execute, bytes);
    }
    // Status reads until the selected flash is no longer busy.
    void wait_ready()
    {
        for (int polls = 0; polls < 10; ++polls)
        {
            scan(256, {0x05, 0});
            if ((byte_ending_at(scan(512, {0x05, 0}, 1), 16) & 1) == 0)
                return;
        }
        ADD_FAILURE() << "the flash stays busy";
    }
    // The answer byte that ends at scan bit `last`.
    static uint8_t byte_ending_at(const std::vector<uint8_t>& captured, size_t last)
    {
        uint8_t value = 0;
        for (size_t k = 0; k < 8; ++k)
            value |= uint8_t(((captured[(last - k) / 8] >> ((last - k) % 8)) & 1) << k);
        return value;
    }

    std::unique_ptr<SIM_BOARD> m_board;
};

SIM_SFL_NODE& SimSflNode::node()
{
    SIM_HUB_DEVICE* device = dynamic_cast<SIM_HUB_DEVICE*>(&m_board->device(0));
    return dynamic_cast<SIM_SFL_NODE&>(device->hub().node(0));
}

TEST_F(SimSflNode, GrantShowsInTheInstructionCaptureFromTheSecondRequest)
{
    EXPECT_EQ(loader_code(SIM_SFL_NODE::REQUEST), 0u);
    EXPECT_EQ(loader_code(SIM_SFL_NODE::REQUEST), SIM_SFL_NODE::GRANTED | (2u << 6));
    loader_code(SIM_SFL_NODE::RELEASE);
    EXPECT_FALSE(node().granted());
}

TEST_F(SimSflNode, SignatureAndIdentityAnswerOneBitLate)
{
    loader_code(SIM_SFL_NODE::REQUEST);
    scan(2, {0xAB, 0, 0, 0, 0});
    const std::vector<uint8_t> signature = scan(32, {0xAB, 0, 0, 0, 0}, 1);
    EXPECT_EQ(byte_ending_at(signature, 40), 0x10);
    scan(1024, {0x9F, 0, 0, 0});
    const std::vector<uint8_t> id = scan(2048, {0x9F, 0, 0, 0}, 1);
    EXPECT_EQ(byte_ending_at(id, 16), 0x20);
    EXPECT_EQ(byte_ending_at(id, 24), 0x20);
    EXPECT_EQ(byte_ending_at(id, 32), 0x11);
}

TEST_F(SimSflNode, CommandsReachOnlyTheSelectedFlashWhenArmedAndGranted)
{
    const std::vector<uint8_t> page = {0x02, 0x00, 0x01, 0x00, 0x12, 0x34};
    // Without the grant nothing reaches a flash.
    command(1, 16, {0x06});
    command(4, 64, page);
    EXPECT_EQ(node().flash(0).contents()[0x100], 0xFF);

    loader_code(SIM_SFL_NODE::REQUEST);
    // An execute without its arm, or with another opcode armed, is dropped.
    scan(16, {0x06});
    command(1, 16, {0x04});
    scan(64, page);
    EXPECT_EQ(node().flash(0).contents()[0x100], 0xFF);

    command(1, 16, {0x06});
    command(4, 64, page);
    wait_ready();
    EXPECT_EQ(node().flash(0).contents()[0x100], 0x12);
    EXPECT_EQ(node().flash(0).contents()[0x101], 0x34);
    EXPECT_EQ(node().flash(1).contents()[0x100], 0xFF);

    // Chip select 1, then a sector erase (under 1024/2048) of flash 0 leaves
    // flash 1 alone.
    // The register takes bit k at scan bit k: value 2 (flash 1) is scan bit 1.
    scan(SIM_SFL_NODE::CHIP_SELECT, {0x40});
    command(1, 16, {0x06});
    command(4, 64, page);
    wait_ready();
    EXPECT_EQ(node().flash(1).contents()[0x100], 0x12);
    scan(SIM_SFL_NODE::CHIP_SELECT, {0xA5});
    command(1, 16, {0x06});
    command(1024, 2048, {0xD8, 0, 0, 0});
    EXPECT_EQ(node().flash(0).contents()[0x100], 0xFF);
    EXPECT_EQ(node().flash(1).contents()[0x100], 0x12);
}

}  // namespace

namespace {

// Board-file entries a loader node refuses, each with its reason.
TEST(SimSflNodeEntry, RefusesWhatNoLoaderHas)
{
    struct ROW
    {
        const char* node;
        const char* error;
    };
    const ROW rows[] = {
        {R"({"kind": "sfl", "version": 4})", "\"version\" 0 to 3"},
        {R"({"kind": "sfl", "chip_selects": 16})", "\"chip_selects\" is 0 to 15"},
        {R"({"kind": "sfl", "flash": {"busy_forever": 1}})", "\"busy_forever\" and \"io_modes\" are true or false"},
        {R"({"kind": "sfl", "flash": {"io_modes": "on"}})", "\"busy_forever\" and \"io_modes\" are true or false"},
        {R"({"kind": "sfl", "flash": {"status": "0x100"}})", "\"status\" one byte"},
        {R"({"kind": "sfl", "flash": {"nv_config": "0x10000"}})", "\"nv_config\" two"},
        {R"({"kind": "sfl", "lane_recovery": 1})", "\"lane_recovery\" is true or false"},
        {R"({"kind": "sfl", "version": 1, "ir_width": 8})", "\"ir_width\" of at least 12"},
        {R"({"kind": "sfl", "flashes": []})", "1 to 3 \"flashes\""},
        {R"({"kind": "sfl", "flashes": [{}, {}, {}, {}]})", "1 to 3 \"flashes\""},
        {R"({"kind": "sfl", "flash": {"size": "0x1000", "sector_size": "0x300"}})", "whole \"sector_size\""},
        {R"({"kind": "sfl", "never_granted": "yes"})", "\"never_granted\" is true or false"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.node);
        const std::string text = std::string(R"({"cable": {"name": "ByteLancer II", "port": "USB-0"},
            "devices": [{"name": "ZT1A", "model": "hub", "idcode": "0x020B1EFD", "ir_length": 10,
                         "instructions": {"USER0": "0x00C", "USER1": "0x00E"}, "hub": {"nodes": [)") +
                                 row.node + "]}}]}";
        std::string error;
        EXPECT_FALSE(SIM_BOARD::load(text, "bad", "", error));
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
}

}  // namespace
