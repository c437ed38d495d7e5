#include "version.h"

#include <gtest/gtest.h>

namespace {

TEST(Version, BuiltInValuesReadAsYearReleaseAndIndexNumber)
{
    std::string text = ver_get_version();
    ASSERT_NE(text.find('.'), std::string::npos) << text;
    unsigned index = ver_get_current_version_index_number();
    EXPECT_LT(index & 0xFF, 16u);
    EXPECT_LT((index >> 8) & 0xFFFF, 4096u);
}

TEST(Version, OverrideHoldsWhileItLives)
{
    std::string built_in = ver_get_version();
    unsigned built_in_index = ver_get_current_version_index_number();
    {
        VER_TEST_OVERRIDE override("7.2.1", (222u << 8) | 2u);
        EXPECT_EQ(ver_get_version(), "7.2.1");
        EXPECT_EQ(ver_get_current_version_index_number(), (222u << 8) | 2u);
        {
            VER_TEST_OVERRIDE inner("8.0", 5u);
            EXPECT_EQ(ver_get_version(), "8.0");
        }
        EXPECT_EQ(ver_get_version(), "7.2.1");
    }
    EXPECT_EQ(ver_get_version(), built_in);
    EXPECT_EQ(ver_get_current_version_index_number(), built_in_index);
}

}  // namespace
