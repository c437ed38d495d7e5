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
    // Status polls, each taking the time a cable's scans would.
    void wait_ready()
    {
        for (int polls = 0; polls < 100; ++polls)
        {
            node().on_time(100);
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

// Auto-address-increment words: the first frame (address and two bytes)
// under 10/26, the second armed under 11, then each scan under 27 sends the
// armed word and arms its own; one more scan sends the last. A word that
// arrives while the flash is still busy is lost.
TEST_F(SimSflNode, AutoAddressIncrementWordsGoOutOneScanBehind)
{
    loader_code(SIM_SFL_NODE::REQUEST);
    const auto settle = [this] { node().on_time(1000); };
    command(1, 16, {0x06});
    command(10, 26, {0xAD, 0x00, 0x01, 0x23, 0xAA, 0x55});
    settle();
    scan(11, {0xAD, 0x11, 0x22});
    loader_code(27);
    for (const std::vector<uint8_t>& word : {std::vector<uint8_t>{0xAD, 0x33, 0x44}, {0xAD, 0x66, 0x77}})
    {
        scan(27, word);
        settle();
    }
    EXPECT_EQ(node().flash(0).contents()[0x127], 0x44);
    EXPECT_EQ(node().flash(0).contents()[0x128], 0xFF);  // the last word waits for one more scan
    scan(27, {0xAD, 0x66, 0x77});
    settle();
    command(1, 16, {0x04});
    const std::vector<uint8_t> expected = {0xAA, 0x55, 0x11, 0x22, 0x33, 0x44, 0x66, 0x77, 0xFF};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(node().flash(0).contents()[0x122 + i], expected[i]) << i;

    // Without the wait, the next word finds the flash busy and is dropped.
    command(1, 16, {0x06});
    command(10, 26, {0xAD, 0x00, 0x02, 0x00, 0x01, 0x02});
    scan(11, {0xAD, 0x03, 0x04});
    loader_code(27);
    scan(27, {0xAD, 0x03, 0x04});
    EXPECT_EQ(node().flash(0).contents()[0x200], 0x01);
    EXPECT_EQ(node().flash(0).contents()[0x202], 0xFF);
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
    const char* const switches =
        "\"busy_forever\", \"io_modes\", \"aai_only\" and \"needs_flag_read\" are true or false";
    const ROW rows[] = {
        {R"({"kind": "sfl", "version": 4})", "\"version\" 0 to 3"},
        {R"({"kind": "sfl", "chip_selects": 16})", "\"chip_selects\" is 0 to 15"},
        {R"({"kind": "sfl", "flash": {"busy_forever": 1}})", switches},
        {R"({"kind": "sfl", "flash": {"io_modes": "on"}})", switches},
        {R"({"kind": "sfl", "flash": {"aai_only": 1}})", switches},
        {R"({"kind": "sfl", "flash": {"needs_flag_read": "no"}})", switches},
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

// The speed-mode register on its own, over a flash: pages programmed one
// shift behind, reads whose pages leave after the header, and the CRC
// batch read out under 137 (with the CRC of one page made wrong).
class SimSflSpeedPort : public ::testing::Test
{
protected:
    static constexpr size_t LENGTH = 2100;

    SimSflSpeedPort()
        : m_flash(config()), m_port(LENGTH, [this] { return &m_flash; }, [] { return false; }, 3u)
    {
    }
    static SPI_NOR_CONFIG config()
    {
        SPI_NOR_CONFIG c;
        c.size = 0x20000;
        return c;
    }
    // One scan under the code: the register's bits in (most significant
    // first per byte, as the frame is read), the bits out.
    std::vector<uint8_t> scan(uint64_t code, const std::vector<uint8_t>& frame)
    {
        m_port.begin(code);
        m_port.capture();
        const size_t n = m_port.length();
        std::vector<uint8_t> in((n + 7) / 8, 0), out((n + 7) / 8, 0);
        for (size_t j = 0; j < frame.size() * 8 && j < n; ++j)
            if ((frame[j / 8] >> (7 - j % 8)) & 1)
                in[j / 8] |= uint8_t(1u << (j % 8));
        m_port.shift(in.data(), out.data(), n);
        m_port.update();
        return out;
    }
    static std::vector<uint8_t> page_program(uint32_t address, uint8_t fill)
    {
        std::vector<uint8_t> frame = {0x06, 0x00, 0x02, uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address)};
        frame.resize(frame.size() + 256, fill);
        return frame;
    }
    static std::vector<uint8_t> read(uint32_t address)
    {
        return {0x03, uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address)};
    }
    static uint8_t byte_at(const std::vector<uint8_t>& out, size_t bit)
    {
        uint8_t value = 0;
        for (size_t b = 0; b < 8; ++b)
            if ((out[(bit + b) / 8] >> ((bit + b) % 8)) & 1)
                value = uint8_t(value | (0x80u >> b));  // the flash's byte, most significant bit first
        return value;
    }

    SPI_NOR_FLASH m_flash;
    SIM_SFL_SPEED_PORT m_port;
};

TEST_F(SimSflSpeedPort, PagesAreProgrammedOneShiftBehind)
{
    scan(SIM_SFL_SPEED_PORT::PAGE_PROGRAM, page_program(0x100, 0x12));
    EXPECT_EQ(m_flash.contents()[0x100], 0xFF) << "not before the next shift";
    scan(SIM_SFL_SPEED_PORT::PAGE_PROGRAM, std::vector<uint8_t>(263, 0));
    EXPECT_EQ(m_flash.contents()[0x100], 0x12);
}

TEST_F(SimSflSpeedPort, ReadsLeaveOneScanLateWithTheirCrcsInTheBatch)
{
    for (uint32_t page = 0; page < 4; ++page)
    {
        scan(SIM_SFL_SPEED_PORT::PAGE_PROGRAM, page_program(page * 256, uint8_t(0x40 + page)));
        scan(SIM_SFL_SPEED_PORT::PAGE_PROGRAM, std::vector<uint8_t>(263, 0));
    }
    scan(SIM_SFL_SPEED_PORT::FIRST_READ, read(0));
    std::vector<uint16_t> expected;
    for (uint32_t page = 1; page <= 4; ++page)
    {
        const std::vector<uint8_t> out = scan(SIM_SFL_SPEED_PORT::NEXT_READ, read(page * 256));
        EXPECT_EQ(byte_at(out, 33), uint8_t(0x40 + page - 1)) << "page " << page - 1 << " after 33 header bits";
        EXPECT_EQ(byte_at(out, 33 + 8 * 255), uint8_t(0x40 + page - 1));
        const std::vector<uint8_t> bytes(256, uint8_t(0x40 + page - 1));
        expected.push_back(uint16_t(SIM_SFL_SPEED_PORT::page_crc(bytes.data(), 256) ^ (page - 1 == 3 ? 1 : 0)));
    }
    const std::vector<uint8_t> batch = scan(SIM_SFL_SPEED_PORT::CRC_READ_OUT, {});
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(uint16_t(batch[2 * i] | batch[2 * i + 1] << 8), expected[i]) << "word " << i;
    const std::vector<uint8_t> next = scan(SIM_SFL_SPEED_PORT::CRC_READ_OUT, {});
    EXPECT_EQ(next[0] | next[1], 0) << "a new batch after the read-out";
    // The CRC over the flash's bytes: of "abc" bit-reversed, 0x971A.
    const uint8_t abc[] = {0x86, 0x46, 0xC6};
    EXPECT_EQ(SIM_SFL_SPEED_PORT::page_crc(abc, 3), 0x971A);
}
