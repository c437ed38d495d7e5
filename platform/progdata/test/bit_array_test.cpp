#include "progdata.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bit i of an array is bit (i mod 8) of byte i / 8; get_data_in_dword puts
// the bit at start into bit 0 of the result.
struct DWORD_CASE
{
    std::vector<uint8_t> bytes;
    unsigned n_bits;
    unsigned start;
    unsigned count;
    uint32_t expected;
};

class BitArrayDword : public ::testing::TestWithParam<DWORD_CASE>
{
};

TEST_P(BitArrayDword, ReadsLeastSignificantBitFirst)
{
    const DWORD_CASE& c = GetParam();
    PGM_BIT_ARRAY array(c.bytes.data(), c.n_bits);
    EXPECT_EQ(array.get_data_in_dword(c.start, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    BitOrder, BitArrayDword,
    ::testing::Values(DWORD_CASE{{0x05, 0x03}, 10, 0, 10, 0x305},      // a 10-bit instruction
                      DWORD_CASE{{0x01}, 8, 0, 1, 1},                   // bit 0 of byte 0 first
                      DWORD_CASE{{0x80}, 8, 7, 1, 1},                   // bit 7 is the last of byte 0
                      DWORD_CASE{{0x00, 0x01}, 16, 8, 1, 1},            // bit 8 is bit 0 of byte 1
                      DWORD_CASE{{0xF0, 0x0F}, 16, 4, 8, 0xFF},         // across a byte boundary
                      DWORD_CASE{{0x78, 0x56, 0x34, 0x12}, 32, 0, 32, 0x12345678},  // little-endian word
                      DWORD_CASE{{0xFF, 0xFF}, 12, 8, 8, 0x0F},         // bits past the end read 0
                      DWORD_CASE{{0xFF}, 3, 0, 8, 0x07},                // tail bits of the last byte are cleared
                      DWORD_CASE{{0xAA}, 8, 0, 0, 0},                   // no bits
                      DWORD_CASE{{0xDD, 0xA0, 0x00, 0x01}, 32, 1, 31, 0x0080506E}));

TEST(BitArray, IndexingReadsAndWritesSingleBits)
{
    PGM_BIT_ARRAY array(12);
    array[0] = true;
    array[9] = true;
    array[11] = array[0];
    EXPECT_EQ(array.get_data()[0], 0x01);
    EXPECT_EQ(array.get_data()[1], 0x0A);
    EXPECT_TRUE(array[9]);
    EXPECT_FALSE(array[10]);
    array[9] = false;
    EXPECT_EQ(array.get_data_in_dword(0, 12), 0x801u);
}

TEST(BitArray, ResizeKeepsBitsAndClearsNewOnes)
{
    PGM_BIT_ARRAY array;
    array.init_array(true, 10);
    EXPECT_EQ(array.n_bytes(), 2u);
    EXPECT_EQ(array.get_data()[1], 0x03);  // only the two bits in use are set
    array.resize(4);
    EXPECT_EQ(array.get_data_in_dword(0, 32), 0x0Fu);
    array.resize(20);
    EXPECT_EQ(array.n_bits(), 20u);
    EXPECT_EQ(array.get_data_in_dword(0, 32), 0x0Fu);
    array.erase();
    EXPECT_EQ(array.n_bits(), 0u);
    EXPECT_EQ(array.get_data(), nullptr);
}

TEST(BitArray, InitFromBytesTakesOnlyTheBitsAsked)
{
    const uint8_t bytes[] = {0xFF, 0xFF};
    PGM_BIT_ARRAY a(bytes, 9);
    PGM_BIT_ARRAY b;
    b.init_array(true, 9);
    EXPECT_EQ(a, b);
    b.init_array(static_cast<const uint8_t*>(nullptr), 9);
    EXPECT_EQ(b.get_data_in_dword(0, 9), 0u);
}

TEST(BitArray, SetDataInDwordGrowsTheArray)
{
    PGM_BIT_ARRAY array;
    array.set_data_in_dword(4, 8, 0xA5);
    EXPECT_EQ(array.n_bits(), 12u);
    EXPECT_EQ(array.get_data_in_dword(4, 8), 0xA5u);
    EXPECT_EQ(array.get_data_in_dword(0, 4), 0u);
}

}  // namespace

// A status register compared as the configuration devices check it: only
// the masked bits count, and a bit the captured array lacks reads as 0.
TEST(BitArray, CompareLooksOnlyAtTheMaskedBits)
{
    struct ROW
    {
        uint32_t captured;
        unsigned captured_bits;
        bool same;
    };
    PGM_BIT_ARRAY expected(2), mask(3);
    expected.set_data_in_dword(0, 2, 0x2);
    mask.set_data_in_dword(0, 3, 0x3);
    for (const ROW& row : {ROW{0x2, 2, true}, ROW{0x6, 3, true}, ROW{0x3, 2, false}, ROW{0x0, 2, false},
                           ROW{0x1, 1, false}})
    {
        PGM_BIT_ARRAY captured(row.captured_bits);
        captured.set_data_in_dword(0, row.captured_bits, row.captured);
        EXPECT_EQ(captured.compare(expected, mask), row.same) << row.captured << "/" << row.captured_bits;
    }
}
