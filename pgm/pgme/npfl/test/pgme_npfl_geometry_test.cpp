// The NAND loader's arithmetic against the numbers a NAND flash fixes: the
// address cycles of small and large pages, the geometry and reserved area
// of a part, where a child's bytes fall, and the table's sort.
#include "pgme_npfl_algorithm.h"
#include "pgme_programmer.h"

#include <gtest/gtest.h>

namespace {

struct NPFL
{
    PGME_PROGRAMMER engine;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    PGME_NPFL_ALGORITHM npfl{&engine, &chain, nullptr, 0};
};

TEST(NpflGeometry, AddressCyclesOfSmallAndLargePages)
{
    NPFL a;
    a.npfl.set_geometry(512u << 20, 4096, 32, 8, 16, true, 0);
    a.npfl.nand_address_cycle_definition(0x123, 5, 0x10);
    const uint32_t* cycles = a.npfl.address_cycles();
    EXPECT_EQ(std::vector<uint32_t>(cycles, cycles + 4), (std::vector<uint32_t>{0x10, 0x65, 0x24, 0x00}));
    a.npfl.set_geometry(1u << 30, 1024, 64, 8, 64, false, 0);
    a.npfl.nand_address_cycle_definition(0x123, 5, 0x10);
    EXPECT_EQ(std::vector<uint32_t>(cycles, cycles + 4), (std::vector<uint32_t>{0x10, 0x00, 0xC5, 0x48}));
}

TEST(NpflGeometry, A1GbitPartsReservedAreaAndWhereChildrenStart)
{
    NPFL a;
    a.npfl.set_geometry(1u << 30, 1024, 64, 8, 64, false, 1003 * 131072);
    EXPECT_EQ(a.npfl.block_size(), 131072u);
    EXPECT_EQ(a.npfl.page_size(), 2048u);
    EXPECT_EQ(a.npfl.single_page_size(), 2112u);
    EXPECT_EQ(a.npfl.rba_end() - a.npfl.rba_start() + 1, 2752512u);
    EXPECT_EQ(a.npfl.rba_first_block(), 1003u);
    EXPECT_EQ(a.npfl.rba_last_block(), 1023u);

    const PGME_NPFL_PLACE large = a.npfl.nand_pof_address_translation(0x20800, 0x1000);
    EXPECT_EQ(large.block, 1u);
    EXPECT_EQ(large.page, 1u);
    EXPECT_EQ(large.column, 0u);
    EXPECT_FALSE(large.second_half);
    // A large page has no half-page pointer: the column stays whole.
    EXPECT_EQ(a.npfl.nand_pof_address_translation(0x20C00, 1).column, 0x400u);
    uint32_t first = 0, last = 0;
    a.npfl.erase_block_address_translation(0x20000, 0x20000, first, last);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 1u);
    a.npfl.erase_block_address_translation(0, 1, first, last);
    EXPECT_EQ(last, 0u);

    a.npfl.set_geometry(512u << 20, 4096, 32, 8, 16, true, 0);
    const PGME_NPFL_PLACE small = a.npfl.nand_pof_address_translation(0x4000 + 512 + 300, 10);
    EXPECT_EQ(small.block, 1u);
    EXPECT_EQ(small.page, 1u);
    EXPECT_TRUE(small.second_half);
    EXPECT_EQ(small.column, 300u - 256u);
}

TEST(NpflGeometry, TrailingErasedBytesAndTheTablesSort)
{
    const uint8_t some[] = {0x00, 0xFF, 0xFF}, none[] = {0xFF, 0xFF};
    EXPECT_EQ(PGME_NPFL_ALGORITHM::BytesNotOnes(some, 3), 1u);
    EXPECT_EQ(PGME_NPFL_ALGORITHM::BytesNotOnes(none, 2), 0u);
    std::vector<uint32_t> bad = {30, 12, 7, 30 + 1}, replacement = {1005, 1004, 1009, 1006};
    PGME_NPFL_ALGORITHM::QuickSort(bad, replacement, 0, 3);
    EXPECT_EQ(bad, (std::vector<uint32_t>{7, 12, 30, 31}));
    EXPECT_EQ(replacement, (std::vector<uint32_t>{1009, 1004, 1005, 1006}));
}

}  // namespace
