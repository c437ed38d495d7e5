/*
 * Checks tag counting through a static object built at load and through two overlapping objects
 * with one tag.
 */
#include "memtrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Built when the test program loads, like a module's unit object.
MEM_INITIALIZER g_unit_initializer("MEMTRACK_TEST");

bool is_registered(const std::string& tag)
{
    auto tags = MEM_INITIALIZER::get_registered_tags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

TEST(MemInitializer, StaticObjectRegistersItsTagAtLoad)
{
    EXPECT_TRUE(is_registered("MEMTRACK_TEST"));
    // Exactly 1 holds only while g_unit_initializer is the sole live object with this tag.
    EXPECT_EQ(MEM_INITIALIZER::get_tag_count("MEMTRACK_TEST"), 1u);
}

TEST(MemInitializer, TagStaysUntilTheLastUnitReleasesIt)
{
    auto first = std::make_unique<MEM_INITIALIZER>("ZPGM");
    {
        MEM_INITIALIZER second("ZPGM");
        EXPECT_EQ(second.get_tag(), "ZPGM");
        EXPECT_EQ(MEM_INITIALIZER::get_tag_count("ZPGM"), 2u);
        // Releasing the older object first takes the count from 2 to 1; the end of the block takes
        // it to 0.
        first.reset();
        EXPECT_TRUE(is_registered("ZPGM"));
    }
    EXPECT_FALSE(is_registered("ZPGM"));
    EXPECT_EQ(MEM_INITIALIZER::get_tag_count("ZPGM"), 0u);
}

}  // namespace
