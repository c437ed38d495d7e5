// The erase-program run on a table of layouts, images and erase ranges,
// checked by the flash contents afterwards.
#include "tova2_test_system.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

struct PIECE
{
    uint32_t address;
    uint32_t length;
};

struct PLAN
{
    const char* name;
    std::vector<ERASE_REGION> layout;
    std::vector<PIECE> image;
    uint32_t erase_start;
    uint32_t erase_length;
    bool keep_nearby;
    unsigned flags;
    std::set<uint32_t> erased_sim_blocks;  // 4 KiB blocks that must be erased
};

class Planner : public ::testing::Test
{
protected:
    Planner() : sim(16)
    {
        TOVA2FLASH* opened = nullptr;
        int error = 0;
        EXPECT_EQ(TOVA2FLASH::open(nullptr, -1, -1, &opened, &error), 0);
        host.reset(opened);
        host->reset_and_enter_debug_mode();
    }
    TEST_SYSTEM sim;
    std::unique_ptr<TOVA2FLASH> host;
};

}  // namespace

TEST_F(Planner, FlashHoldsImageErasedRangeAndKeptBytes)
{
    const std::vector<ERASE_REGION> uniform = {{0, 16, 4096}};
    const std::vector<ERASE_REGION> mixed = {{0, 4, 4096}, {0, 3, 16384}};
    const PLAN plans[] = {
        {"image inside one block", uniform, {{0x1010, 0x20}}, 0, 0, true, 1, {1}},
        {"image over two blocks", uniform, {{0x1FF0, 0x20}}, 0, 0, true, 0, {1, 2}},
        {"odd bytes mid-word, kept", uniform, {{0x2001, 2}}, 0, 0, true, 1, {2}},
        {"odd bytes mid-word, not kept", uniform, {{0x2001, 2}}, 0, 0, false, 1, {2}},
        {"erase range only, whole blocks", uniform, {}, 0x3000, 0x2000, true, 1, {3, 4}},
        {"erase range ends mid-block", uniform, {}, 0x3000, 0x1800, true, 1, {3, 4}},
        {"erase range ends mid-block before data", uniform, {{0x4C00, 0x10}}, 0x3000, 0x1800, true, 1, {3, 4}},
        {"empty blocks between two ranges", uniform, {{0x10, 4}, {0x3FF0, 8}}, 0, 0x4000, true, 1, {0, 1, 2, 3}},
        {"big block of mixed layout", mixed, {{0x4100, 0x100}}, 0, 0, true, 1, {4, 5, 6, 7}},
        {"nothing to do", uniform, {}, 0, 0, true, 1, {}},
    };
    for (const PLAN& plan : plans)
    {
        auto& flash = sim.flash->contents();
        std::vector<unsigned char> old(flash.size());
        for (size_t i = 0; i < old.size(); ++i)
            old[i] = static_cast<unsigned char>((i * 7 + 3) & 0x7F);  // never all ones
        flash = old;
        sim.flash->reset_counts();
        MEMAREA image;
        std::vector<unsigned char> expected = old;
        std::vector<bool> given(old.size(), false);
        for (const PIECE& piece : plan.image)
            for (uint32_t i = 0; i < piece.length; ++i)
            {
                const unsigned char value = static_cast<unsigned char>(0x80 + i);
                image.insert_data(piece.address + i, &value, 1);
                expected[piece.address + i] = value;
                given[piece.address + i] = true;
            }
        for (uint32_t i = plan.erase_start; i < plan.erase_start + plan.erase_length; ++i)
            if (!given[i])
                expected[i] = 0xFF;
        TEST_FLASH_KIND kind(host.get(), plan.layout, plan.flags);
        ASSERT_EQ(kind.prepare(), 0) << plan.name;
        MSG_CAPTURE capture;
        EXPECT_EQ(kind.erase_program(plan.erase_start, plan.erase_length, image, plan.keep_nearby), 0) << plan.name;
        for (uint32_t b = 0; b < 16; ++b)
        {
            const bool must = plan.erased_sim_blocks.count(b) != 0;
            EXPECT_EQ(sim.flash->erase_count(b), must ? 1u : 0u) << plan.name << " block " << b;
            if (!must || plan.keep_nearby)
                continue;
            // Without keep nearby an erased block's uncovered bytes read as ones.
            for (uint32_t i = b * 4096; i < (b + 1) * 4096; ++i)
                if (!given[i])
                    expected[i] = 0xFF;
        }
        for (size_t i = 0; i < flash.size(); ++i)
            if (flash[i] != expected[i])
            {
                ADD_FAILURE() << plan.name << ": byte 0x" << std::hex << i << " is " << int(flash[i]) << ", expected "
                              << int(expected[i]);
                break;
            }
    }
}

TEST_F(Planner, RangesBeyondTheDeviceAreRefused)
{
    TEST_FLASH_KIND kind(host.get(), {{0, 2, 4096}}, 1);
    ASSERT_EQ(kind.prepare(), 0);
    const unsigned char byte = 0;
    {
        MEMAREA image;
        image.insert_data(8191, &byte, 1);  // ends exactly at the device end
        MSG_CAPTURE capture;
        EXPECT_EQ(kind.erase_program(0, 0, image, true), 0);
    }
    const unsigned char bytes[16] = {};
    struct CASE
    {
        uint32_t address;
        uint32_t length;
        const char* error;
    };
    const CASE cases[] = {
        {8190, 3, "Input file is too large to fit (device size = 0x2000)"},
        {8192, 1, "Input file has data at offset 0x2000, outside the flash (device size = 0x2000)"},
        {0x100000, 16, "Input file has data at offset 0x100000, outside the flash (device size = 0x2000)"},
    };
    for (const CASE& c : cases)
    {
        MEMAREA image;
        image.insert_data(c.address, bytes, c.length);
        MSG_CAPTURE capture;
        EXPECT_EQ(kind.erase_program(0, 0, image, true), 8);
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{c.error});
    }
    MEMAREA empty;
    EXPECT_EQ(kind.erase_program(4096, 4097, empty, true), 8);
}

TEST_F(Planner, FindBlockOffset)
{
    TEST_FLASH_KIND kind(host.get(), {{0, 4, 4096}, {0, 3, 16384}}, 1);
    ASSERT_EQ(kind.prepare(), 0);
    EXPECT_EQ(kind.device_size, 0x10000u + 0x4000u * 0 + 0xC000u - 0x10000u + 0x4000u);
    struct CASE { uint32_t address; bool upward; uint32_t result; };
    const CASE cases[] = {
        {0x1000, false, 0x1000}, {0x1001, false, 0x1000}, {0x1001, true, 0x2000},
        {0x4001, true, 0x8000},  {0x10000, true, 0x10000}, {0x20000, false, kind.device_size},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(kind.find_block_offset(c.address, c.upward), c.result) << std::hex << c.address;
}

TEST_F(Planner, UnreadableNearbyBytesStopTheRunBeforeAnyErase)
{
    TEST_FLASH_KIND kind(host.get(), {{0, 16, 4096}}, 0);
    ASSERT_EQ(kind.prepare(), 0);
    MEMAREA image;
    const unsigned char byte = 0x12;
    image.insert_data(0x1000, &byte, 1);
    // A flash that maps only part of the block cannot give its other bytes.
    struct SHORT_READ_KIND : TEST_FLASH_KIND
    {
        using TEST_FLASH_KIND::TEST_FLASH_KIND;
        unsigned read(uint32_t offset, unsigned char* buffer, uint32_t length) override
        {
            const unsigned count = TEST_FLASH_KIND::read(offset, buffer, length);
            return offset > 0x1000 ? count / 2 : count;
        }
    } short_kind(host.get(), {{0, 16, 4096}}, 0);
    ASSERT_EQ(short_kind.prepare(), 0);
    MSG_CAPTURE capture;
    EXPECT_EQ(short_kind.erase_program(0, 0, image, true), 4);
    EXPECT_EQ(sim.flash->erase_count(1), 0u);
}
