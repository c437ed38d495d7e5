// ZTL_HASH over C-string keys: lookups by content (not by pointer), the
// growth past its sizing, replacement, and the keys it refuses.
#include "ztl_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ZtlHash, FindsByContentAndGrowsPastItsSizing)
{
    // Two entries need 4 slots, but the minimum is 8. The fifth insert doubles it to 16, and 100
    // entries end at 256.
    ZTL_HASH<const char*, int, ZTL_CSTR_OPS> table(2);
    EXPECT_EQ(table.slot_count(), 8u);
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i)
        keys.push_back("key" + std::to_string(i));
    // Inserting starts once the vector is complete: the table stores the pointers, and a growing
    // vector could move its strings.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(table.insert(keys[size_t(i)].c_str(), i));
    EXPECT_EQ(table.size(), 100u);
    EXPECT_GE(table.slot_count(), 200u);
    for (int i = 0; i < 100; ++i)
    {
        const std::string copy = "key" + std::to_string(i);  // another pointer, same text
        const int* found = table.find(copy.c_str());
        ASSERT_NE(found, nullptr) << copy;
        EXPECT_EQ(*found, i);
    }
    EXPECT_EQ(table.find("key100"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
    EXPECT_EQ(table.find(nullptr), nullptr);
    EXPECT_FALSE(table.insert(nullptr, 1));

    // Replacing also makes the slot point to this literal instead of the string in keys; the count
    // stays the same.
    EXPECT_TRUE(table.insert("key7", -7));
    EXPECT_EQ(*table.find("key7"), -7);
    EXPECT_EQ(table.size(), 100u);
}

TEST(ZtlHash, SizingHoldsTwiceTheEntries)
{
    EXPECT_EQ(ztl_hash_slots(0), 8u);
    EXPECT_EQ(ztl_hash_slots(4), 8u);
    // Five entries need 10 slots, so the next power of two is 16; likewise 26 need 52 and get 64.
    EXPECT_EQ(ztl_hash_slots(5), 16u);
    EXPECT_EQ(ztl_hash_slots(26), 64u);
}

TEST(ZtlHash, ResizeKeepsTheEntriesAndNeverShrinksBelowThem)
{
    ZTL_HASH<const char*, int, ZTL_CSTR_OPS> table;
    table.resize(40);
    EXPECT_EQ(table.slot_count(), 128u);
    // Several keys are prefixes of others, so a comparison that stopped early would mix them up.
    const char* const keys[] = {"h", "help", "long_help", "he", "l"};
    for (int i = 0; i < 5; ++i)
        table.insert(keys[i], i + 1);
    table.resize(0);
    EXPECT_EQ(table.slot_count(), 16u);  // five entries still need twice their number
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(*table.find(keys[i]), i + 1) << keys[i];
    EXPECT_EQ(table.find("lo"), nullptr);
}
