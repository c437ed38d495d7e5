/*
 * Runs big_radix_conversion over one table of inputs and checks both the return code and the text.
 * The rows cover plain conversions, numbers longer than 64 bits, two's complement with and without
 * a width, and each failure code.
 */
#include "bignum.h"

#include <gtest/gtest.h>

namespace {

// For a failing row text is empty, as a failed conversion must leave nothing in result.
struct CASE
{
    const char* word;
    int from;
    int to;
    unsigned width;
    int result;
    const char* text;
};

// Radix codes: 0 binary, 1 octal, 2 hexadecimal, 3 signed decimal, 4 unsigned decimal.
const CASE cases[] = {
    {"255", 4, 0, 0, BIG_RADIX_OK, "11111111"},
    {"0", 4, 0, 0, BIG_RADIX_OK, "0"},
    {"5", 3, 0, 8, BIG_RADIX_OK, "00000101"},
    {"ff", 2, 0, 0, BIG_RADIX_OK, "11111111"},
    {"17", 1, 2, 0, BIG_RADIX_OK, "F"},
    {"10000000000000000000000000000000000000000", 0, 2, 0, BIG_RADIX_OK, "10000000000"},
    {"340282366920938463463374607431768211455", 4, 2, 0, BIG_RADIX_OK, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 2, 4, 0, BIG_RADIX_OK, "340282366920938463463374607431768211455"},
    {"-1", 3, 0, 0, BIG_RADIX_OK, "1"},
    {"-2", 3, 0, 0, BIG_RADIX_OK, "10"},
    {"-3", 3, 0, 0, BIG_RADIX_OK, "101"},
    {"-1", 3, 0, 4, BIG_RADIX_OK, "1111"},
    {"-1", 3, 2, 0, BIG_RADIX_OK, "F"},
    {"-129", 3, 2, 4, BIG_RADIX_OK, "FF7F"},
    {"-12", 3, 3, 0, BIG_RADIX_OK, "-12"},
    {"-0", 3, 0, 0, BIG_RADIX_OK, "0"},
    {"102", 0, 4, 0, BIG_RADIX_INVALID_DIGIT, ""},
    {"8", 1, 0, 0, BIG_RADIX_INVALID_DIGIT, ""},
    {"12G", 2, 0, 0, BIG_RADIX_INVALID_DIGIT, ""},
    {"-5", 4, 0, 0, BIG_RADIX_INVALID_DIGIT, ""},
    {"", 4, 0, 0, BIG_RADIX_INVALID_DIGIT, ""},
    {"1 0", 0, 2, 0, BIG_RADIX_INVALID_DIGIT, ""},
    {"5", 5, 0, 0, BIG_RADIX_INVALID_RADIX, ""},
    {"256", 4, 2, 2, BIG_RADIX_TOO_WIDE, ""},
    {"-200", 3, 0, 8, BIG_RADIX_TOO_WIDE, ""},
    {"-5", 3, 4, 0, BIG_RADIX_UNREPRESENTABLE, ""},
};

TEST(BigRadixConversion, TableOfCases)
{
    for (const CASE& c : cases)
    {
        // Starting from a non-empty string shows that result is really replaced or cleared; an
        // untouched one would fail the comparison.
        std::string result = "stale";
        // The row's word and radixes are printed on a mismatch, since all rows share one test;
        // EXPECT lets the remaining rows run.
        EXPECT_EQ(big_radix_conversion(c.word, result, c.from, c.to, c.width), c.result)
            << c.word << " " << c.from << "->" << c.to;
        EXPECT_EQ(result, c.text) << c.word << " " << c.from << "->" << c.to;
    }
}

}  // namespace
