/*
 * Checks the bit-range helpers in sim_bits on byte arrays whose bits count from the low end of
 * each byte. Copies run on seeded pseudo-random bytes and are compared with a slow bit-by-bit
 * result or a saved original. The last test instead builds a known pattern, so its expected
 * positions can be worked out by hand.
 */
#include "sim_bit_buffer.h"
#include "sim_bits.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> random_bytes(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = uint8_t(generator());
    return bytes;
}

bool bit(const std::vector<uint8_t>& bytes, size_t i) { return (bytes[i / 8] >> (i % 8)) & 1; }

// Copies of every alignment and length against a bit-by-bit copy; the bytes
// around the destination range must stay as they were.
TEST(SimBits, CopyMovesExactlyTheRangeAtAnyAlignment)
{
    const size_t lengths[] = {1, 7, 8, 9, 63, 64, 65, 127, 128, 200, 1000};
    unsigned seed = 1;
    for (size_t n : lengths)
        for (size_t src_first = 0; src_first < 9; ++src_first)
            for (size_t dst_first = 0; dst_first < 9; ++dst_first)
            {
                // Offsets reach 8, so the four extra bytes leave untouched bits past the range:
                // n=1000 ends at bit 1008 of 1032.
                std::vector<uint8_t> src = random_bytes(n / 8 + 4, seed++);
                std::vector<uint8_t> dst = random_bytes(n / 8 + 4, seed++);
                std::vector<uint8_t> expected = dst;
                for (size_t i = 0; i < n; ++i)
                    sim_bits::set(expected.data(), dst_first + i, bit(src, src_first + i));
                sim_bits::copy(dst.data(), dst_first, src.data(), src_first, n);
                ASSERT_EQ(dst, expected) << "n=" << n << " src=" << src_first << " dst=" << dst_first;
            }
}

TEST(SimBits, CopyTowardsBitZeroMayOverlap)
{
    for (size_t shift : {1, 5, 8, 63, 64, 100})
    {
        std::vector<uint8_t> bytes = random_bytes(64, unsigned(shift));
        // The copy overwrites part of its own source, so the check needs the bytes as they were.
        // The furthest read is bit 3+100+399 = 502 of 512.
        std::vector<uint8_t> original = bytes;
        size_t n = 400;
        sim_bits::copy(bytes.data(), 3, bytes.data(), 3 + shift, n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(bit(bytes, 3 + i), bit(original, 3 + shift + i)) << shift << " " << i;
    }
}

TEST(SimBits, FindFillAndValues)
{
    SIM_BIT_BUFFER buffer(300);
    // fill takes a length, so bits 5 to 294 are set; find takes an end position and returns it
    // when nothing matches.
    sim_bits::fill(buffer.data(), 5, 290, true);
    EXPECT_EQ(sim_bits::find(buffer.data(), 0, 300, true), 5u);
    EXPECT_EQ(sim_bits::find(buffer.data(), 5, 300, false), 295u);
    EXPECT_EQ(sim_bits::find(buffer.data(), 10, 290, false), 290u);  // none in range
    // Writes bits 131 to 139, across a byte edge; neighbours 130 and 140 must keep the fill's
    // ones.
    sim_bits::from_value(buffer.data(), 131, 0x1A5, 9);
    EXPECT_EQ(sim_bits::to_value(buffer.data(), 131, 9), 0x1A5u);
    EXPECT_TRUE(buffer.get(130));
    EXPECT_TRUE(buffer.get(140));
}

}  // namespace
