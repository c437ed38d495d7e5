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

// A timed flash is busy for its query's typical times: status shows SR.7
// clear (command set 1/3) or DQ7 inverted (command set 2) until the time
// passed, and a cycle sent while busy is lost.
TEST(CfiFlash, TimedOperationsAreBusyUntilTheirTimePassed)
{
    CFI_FLASH_CONFIG c = config(2, 1, 1);
    c.timed = true;
    CFI_FLASH flash(c);
    BUS bus{flash};
    bus.put(0, 0x20);
    bus.put(0, 0xD0);
    EXPECT_EQ(bus.get(0) & 0x80, 0u) << "erasing";
    flash.advance_time(flash.block_erase_us() - 1);
    EXPECT_EQ(bus.get(0) & 0x80, 0u);
    flash.advance_time(1);
    EXPECT_EQ(bus.get(0), 0x80u) << "ready, no error";
    bus.put(0, 0x40);
    bus.put(3, 0x1234);
    bus.put(0, 0x40);  // too early: lost with its data
    bus.put(4, 0x5678);
    flash.advance_time(flash.word_program_us());
    bus.put(0, 0xFF);
    EXPECT_EQ(bus.get(3), 0x1234u);
    EXPECT_EQ(bus.get(4), 0xFFFFu);

    CFI_FLASH_CONFIG amd = config(2, 1, 2);
    amd.timed = true;
    CFI_FLASH polled(amd);
    BUS amd_bus{polled};
    for (const auto& [word, value] : std::vector<std::pair<uint32_t, uint32_t>>{{0x555, 0xAA}, {0x2AA, 0x55}, {0x555, 0xA0}})
        amd_bus.put(word, value);
    amd_bus.put(0x10, 0x0012);
    EXPECT_EQ(amd_bus.get(0x10) & 0x80, 0x80u) << "DQ7 the complement of the data's bit 7";
    polled.advance_time(polled.word_program_us());
    EXPECT_EQ(amd_bus.get(0x10), 0x0012u);
}

// Command set 1/3 write buffer: the count, the words of one buffer window
// and the confirm; a count above the buffer or a word outside the window is
// a sequence error that programs nothing. Command set 2's unlock bypass
// programs with A0 alone until 90 00.
TEST(CfiFlash, WriteBufferAndUnlockBypass)
{
    struct ROW
    {
        const char* what;
        uint32_t count;       // words - 1
        uint32_t second_word; // where the second word goes
        uint32_t status;
        uint32_t programmed;  // word 1 afterwards
    } rows[] = {
        {"one buffer", 1, 1, 0x80, 0xBEEF},
        {"more words than the buffer holds", 16, 1, 0xB0, 0xFFFF},
        {"a word outside the window", 1, 16, 0xB0, 0xFFFF},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        CFI_FLASH flash(config(2, 1, 1));  // 32-byte buffers: 16 words
        BUS bus{flash};
        bus.put(0, 0xE8);
        EXPECT_EQ(bus.get(0) & 0x80, 0x80u) << "the buffer is free";
        bus.put(0, row.count);
        bus.put(0, 0x1234);
        bus.put(row.second_word, 0xBEEF);
        for (uint32_t w = 1; w < row.count; ++w)
            bus.put(w + 1, 0x0000);
        bus.put(0, 0xD0);
        EXPECT_EQ(bus.get(0), row.status);
        bus.put(0, 0x50);
        bus.put(0, 0xFF);
        EXPECT_EQ(bus.get(1), row.programmed);
        EXPECT_EQ(flash.status_clears(), 1u);
    }

    CFI_FLASH flash(config(2, 1, 2));
    BUS bus{flash};
    for (const auto& [word, value] : std::vector<std::pair<uint32_t, uint32_t>>{{0x555, 0xAA}, {0x2AA, 0x55}, {0x555, 0x20}})
        bus.put(word, value);
    for (uint32_t w = 0; w < 3; ++w)
    {
        bus.put(0, 0xA0);
        bus.put(w, 0x1100 + w);
    }
    bus.put(0, 0x90);
    bus.put(0, 0x00);
    bus.put(0, 0xA0);  // bypass left: a plain A0 programs nothing
    bus.put(3, 0x0000);
    EXPECT_EQ(bus.get(0), 0x1100u);
    EXPECT_EQ(bus.get(2), 0x1102u);
    EXPECT_EQ(bus.get(3), 0xFFFFu);
}
