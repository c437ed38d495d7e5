#include <testhooks.h>

#include <gtest/gtest.h>

#include <thread>

TEST(TstRegtestMode, OffUntilSwitchedOnFromAnyThread)
{
    EXPECT_FALSE(tst_is_regtest_mode());
    std::thread([] { tst_set_regtest_mode(true); }).join();
    EXPECT_TRUE(tst_is_regtest_mode());
    tst_set_regtest_mode(false);
    EXPECT_FALSE(tst_is_regtest_mode());
}
