// The TCK frequency texts of SVF files: what users type for --frequency
// read as Hz, and the shortest whole text of a frequency.
#include "pgmio_svf.h"

#include <gtest/gtest.h>

TEST(SvfFrequency, TextsReadAsHertz)
{
    const struct
    {
        const char* text;
        uint32_t hz;
    } cases[] = {
        {"10Mhz", 10000000}, {"10MHz", 10000000}, {"6 MHz", 6000000}, {"100KHz", 100000}, {"2.5mhz", 2500000},
        {"400000Hz", 400000}, {"400000", 400000}, {"4000MHz", 4000000000u},
        // Not a frequency: 0.
        {"", 0}, {"fast", 0}, {"MHz", 0}, {"10 GHz", 0}, {"0MHz", 0}, {"1.2.3MHz", 0}, {"5000MHz", 0},
        {"10MHzz", 0}, {"-10MHz", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PGMIO_SVF::convert_frequency_string_to_uint(c.text), c.hz) << c.text;
}

TEST(SvfFrequency, FrequenciesWriteTheirShortestWholeText)
{
    const struct
    {
        uint32_t hz;
        const char* text;
    } cases[] = {{10000000, "10MHz"}, {6000000, "6MHz"}, {100000, "100KHz"}, {1500, "1500Hz"}, {2500000, "2500KHz"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(PGMIO_SVF::convert_uint_to_frequency_string(c.hz), c.text);
        EXPECT_EQ(PGMIO_SVF::convert_frequency_string_to_uint(c.text), c.hz);
    }
}
