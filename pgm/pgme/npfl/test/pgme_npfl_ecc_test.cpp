// The NAND software ECC: its code of known units, its spare layout, and
// what it does with every single flip of a data or a code bit and with two.
#include "pgme_npfl_ecc.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using UNIT = std::array<uint8_t, PGME_NPFL_ECC::UNIT_BYTES>;

std::array<uint8_t, 3> code_of(const UNIT& unit)
{
    std::array<uint8_t, 3> code{};
    PGME_NPFL_ECC::generate(code.data(), unit.data());
    return code;
}

UNIT filled(uint8_t value, size_t at = 0, uint8_t there = 0)
{
    UNIT unit;
    unit.fill(value);
    if (at < unit.size())
        unit[at] = there;
    return unit;
}

UNIT random_unit(unsigned seed)
{
    UNIT unit;
    uint32_t state = seed;
    for (uint8_t& b : unit)
        b = uint8_t((state = state * 1103515245u + 12345u) >> 16);
    return unit;
}

TEST(NpflEcc, CodesOfKnownUnits)
{
    struct ROW
    {
        const char* what;
        UNIT unit;
        std::array<uint8_t, 3> code;
    };
    const ROW rows[] = {
        {"erased", filled(0xFF, 200), {0x00, 0x00, 0x00}},
        {"zeros", filled(0x00, 200), {0x00, 0x00, 0x00}},
        {"first byte 0x01", filled(0x00, 0, 0x01), {0x55, 0x15, 0x54}},
        {"last byte 0x80", filled(0x00, 127, 0x80), {0xAA, 0x2A, 0xA8}},
    };
    for (const ROW& row : rows)
        EXPECT_EQ(code_of(row.unit), row.code) << row.what;
}

TEST(NpflEcc, EverySingleDataBitFlipIsCorrectedInPlace)
{
    const UNIT good = random_unit(7);
    const std::array<uint8_t, 3> stored = code_of(good);
    for (unsigned offset = 0; offset < good.size(); ++offset)
        for (unsigned bit = 0; bit < 8; ++bit)
        {
            UNIT bad = good;
            bad[offset] = uint8_t(bad[offset] ^ (1u << bit));
            unsigned got_offset = 999, got_bit = 999;
            ASSERT_EQ(PGME_NPFL_ECC::correct(code_of(bad).data(), stored.data(), bad.data(), got_offset, got_bit),
                      PGME_NPFL_ECC::CORRECTED);
            EXPECT_EQ(got_offset, offset);
            EXPECT_EQ(got_bit, bit);
            EXPECT_EQ(bad, good) << "offset " << offset << " bit " << bit;
        }
}

TEST(NpflEcc, FlippedCodeBitsAndDoubleFlips)
{
    const UNIT good = random_unit(11);
    const std::array<uint8_t, 3> computed = code_of(good);
    unsigned offset = 0, bit = 0;
    // Each of the 20 code bits: the code is wrong, the data is left alone.
    const uint8_t used[3] = {0xFF, 0x3F, 0xFC};
    for (unsigned byte = 0; byte < 3; ++byte)
        for (unsigned b = 0; b < 8; ++b)
        {
            if (((used[byte] >> b) & 1) == 0)
                continue;
            std::array<uint8_t, 3> stored = computed;
            stored[byte] = uint8_t(stored[byte] ^ (1u << b));
            UNIT data = good;
            EXPECT_EQ(PGME_NPFL_ECC::correct(computed.data(), stored.data(), data.data(), offset, bit),
                      PGME_NPFL_ECC::CODE_ERROR);
            EXPECT_EQ(data, good);
        }
    // Two flipped data bits, among them pairs whose code differs in ten bits
    // as a single flip's does: none is taken for one.
    for (unsigned first = 0; first < 1024; first += 37)
        for (unsigned second = first + 1; second < 1024; second += 53)
        {
            UNIT twice = good;
            twice[first / 8] = uint8_t(twice[first / 8] ^ (1u << (first % 8)));
            twice[second / 8] = uint8_t(twice[second / 8] ^ (1u << (second % 8)));
            EXPECT_EQ(PGME_NPFL_ECC::correct(code_of(twice).data(), computed.data(), twice.data(), offset, bit),
                      PGME_NPFL_ECC::UNCORRECTABLE)
                << "bits " << first << " and " << second;
        }
    UNIT twice = good;
    EXPECT_EQ(PGME_NPFL_ECC::correct(computed.data(), computed.data(), twice.data(), offset, bit),
              PGME_NPFL_ECC::NO_ERROR);
}

TEST(NpflEcc, SpareLayoutOfAnErasedSmallPageAndValidity)
{
    std::vector<uint8_t> page(512, 0xFF), spare(16, 0xEE);
    ASSERT_EQ(PGME_NPFL_ECC::spare_layout(page.data(), 512, spare.data()), 15u);
    const std::vector<uint8_t> expected = {0xFF, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE};
    EXPECT_EQ(spare, expected);
    const uint8_t erased[3] = {0xFF, 0xFF, 0xFF};
    const uint8_t zero[3] = {0, 0, 0};
    EXPECT_FALSE(PGME_NPFL_ECC::valid(erased));
    EXPECT_TRUE(PGME_NPFL_ECC::valid(zero));
}

}  // namespace
