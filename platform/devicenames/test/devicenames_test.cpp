#include "devicenames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(DeviceNames, EveryFamilyHasItsOwnNameThatLeadsBackToIt)
{
    std::set<std::string> names;
    for (uint32_t family = DEV_FAMILY_PENDROW1K; family <= DEV_FAMILY_GENERIC; ++family)
    {
        const std::string name = dstr_get_user_string(static_cast<DEV_FAMILY_ENUM>(family));
        EXPECT_FALSE(name.empty()) << family;
        EXPECT_TRUE(names.insert(name).second) << "shared name " << name;
        EXPECT_EQ(dstr_get_dev_family_enum_by_string(name.c_str()), family) << name;
    }
    EXPECT_STREQ(dstr_get_user_string(DEV_FAMILY_QUENBY), "Quenby");
    EXPECT_STREQ(dstr_get_user_string(DEV_FAMILY_OMBRELVGZ), "Ombrel V GZ");
    EXPECT_STREQ(dstr_get_user_string(DEV_FAMILY_INVALID), "");
    EXPECT_STREQ(dstr_get_user_string(static_cast<DEV_FAMILY_ENUM>(69)), "");
}

TEST(DeviceNames, NamesAreFoundWhateverTheirCaseAndOthersAreNoFamily)
{
    struct CASE
    {
        const char* name;
        DEV_FAMILY_ENUM family;
    } cases[] = {
        {"ombrel v", DEV_FAMILY_OMBRELV}, {"GISMAR", DEV_FAMILY_GISMAR}, {"Ombrel V ", DEV_FAMILY_GENERIC},
        {"OMBRELV", DEV_FAMILY_GENERIC},  {"", DEV_FAMILY_GENERIC},      {nullptr, DEV_FAMILY_GENERIC},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(dstr_get_dev_family_enum_by_string(c.name), c.family) << (c.name ? c.name : "(null)");
}

TEST(DeviceNames, ADeviceNumberIsNamedAfterItsRecord)
{
    EXPECT_STREQ(dstr_get_user_string(DEV_DEVICE_ENUM(745)), "ZC10A");
    EXPECT_STREQ(dstr_get_user_string(DEV_DEVICE_GENERIC), "GENERIC");
    EXPECT_STREQ(dstr_get_user_string(DEV_DEVICE_INVALID), "");
    EXPECT_STREQ(dstr_get_user_string(DEV_DEVICE_ENUM(12345)), "");
}

}  // namespace
