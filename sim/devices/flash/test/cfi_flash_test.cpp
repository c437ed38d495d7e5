// The CFI flash model driven by bus cycles as a host would issue them.
#include "cfi_flash.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct BUS
{
    CFI_FLASH& flash;
    // One bus word holding value in each chip's lane.
    void put(uint32_t word, uint32_t value)
    {
        std::vector<unsigned char> bytes(flash.bus_bytes());
        for (uint32_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(value >> (8 * i));
        flash.write(word * flash.bus_bytes(), bytes.data(), flash.bus_bytes());
    }
    uint32_t get(uint32_t word)
    {
        unsigned char bytes[4] = {};
        flash.read(word * flash.bus_bytes(), bytes, flash.bus_bytes());
        return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24);
    }
};

CFI_FLASH_CONFIG config(uint32_t chip_bytes, uint32_t chips, uint32_t command_set)
{
    CFI_FLASH_CONFIG c;
    c.chip_bytes = chip_bytes;
    c.chips = chips;
    c.command_set = command_set;
    c.block_size = 0x1000 * chip_bytes * chips;
    c.block_count = 8;
    return c;
}

}  // namespace

TEST(CfiFlash, QueryAnswersOnEveryBusLayout)
{
    struct CASE
    {
        uint32_t chip_bytes, chips, query_word, lane_value;
    } cases[] = {{1, 1, 0xAA, 0x98}, {2, 1, 0x55, 0x98}, {4, 1, 0x55, 0x98}, {2, 2, 0x55, 0x00980098}};
    for (const CASE& c : cases)
    {
        CFI_FLASH flash(config(c.chip_bytes, c.chips, 2));
        BUS bus{flash};
        bus.put(c.query_word, c.lane_value);
        const uint32_t unit = c.chips == 2 ? 0x00010001 : 1;
        EXPECT_EQ(bus.get(0x10), 'Q' * unit) << c.chip_bytes << "x" << c.chips;
        EXPECT_EQ(bus.get(0x12), 'Y' * unit);
        EXPECT_EQ(bus.get(0x13), 2 * unit);
        // Each chip reports its own share of the size.
        EXPECT_EQ(1u << (bus.get(0x27) & 0xFF), flash.size() / c.chips);
        bus.put(0, 0xF0 * unit);
        EXPECT_EQ(bus.get(0x10), 0xFFFFFFFFu >> (32 - 8 * flash.bus_bytes()));
    }
}

TEST(CfiFlash, CommandSet2UnlockAutoselectProgramAndErase)
{
    CFI_FLASH flash(config(2, 1, 2));
    BUS bus{flash};
    bus.put(0x555, 0xAA);
    bus.put(0x2AA, 0x55);
    bus.put(0x555, 0x90);
    EXPECT_EQ(bus.get(0), 0x0001u);
    EXPECT_EQ(bus.get(1), 0x227Eu);
    bus.put(0, 0xF0);
    // Without the unlock cycles a program command is plain data: ignored.
    bus.put(0x555, 0xA0);
    bus.put(0x10, 0x1234);
    EXPECT_EQ(bus.get(0x10), 0xFFFFu);
    bus.put(0x555, 0xAA);
    bus.put(0x2AA, 0x55);
    bus.put(0x555, 0xA0);
    bus.put(0x10, 0x1234);
    EXPECT_EQ(bus.get(0x10), 0x1234u);
    // Programming a zero back to one fails: polling shows bit 7 inverted and bit 5.
    bus.put(0x555, 0xAA);
    bus.put(0x2AA, 0x55);
    bus.put(0x555, 0xA0);
    bus.put(0x10, 0x00FF);
    EXPECT_EQ(bus.get(0x10) & 0xA0, 0xA0u);
    bus.put(0, 0xF0);
    for (uint32_t command : {0x80u, 0x30u})
    {
        bus.put(0x555, 0xAA);
        bus.put(0x2AA, 0x55);
        bus.put(command == 0x80 ? 0x555 : 0x10, command);
    }
    EXPECT_EQ(bus.get(0x10), 0xFFFFu);
}

TEST(CfiFlash, CommandSet1StatusReportsLockInEitherPairedChip)
{
    CFI_FLASH flash(config(2, 2, 1));
    BUS bus{flash};
    flash.set_locked(1, 0, true);
    bus.put(0, 0x00200020);
    bus.put(0, 0x00D000D0);
    const uint32_t status = bus.get(0);
    EXPECT_EQ(status & 0xFFFF, 0x80u);
    EXPECT_EQ(status >> 16, 0x80u | 0x20 | 0x02);
    bus.put(0, 0x00900090);
    EXPECT_EQ(bus.get(2), 0x00010000u);
    bus.put(0, 0x00500050);
    bus.put(0, 0x00700070);
    EXPECT_EQ(bus.get(0), 0x00800080u);
    bus.put(0, 0x00400040);
    bus.put(5, 0x12345678);
    bus.put(0, 0x00FF00FF);
    EXPECT_EQ(bus.get(5), 0xFFFF5678u);
}
