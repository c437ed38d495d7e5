// The part table against the device table it stands beside, and the part
// manager's filters over it.
#include "dev_part_manager.h"

#include "devicenames.h"
#include "flashdb.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DevPartManager, EveryPartNamesADeviceOfTheTableInTheGrammar)
{
    size_t count = 0;
    const PGM_PART_ROW* rows = pgm_part_rows(&count);
    ASSERT_GT(count, 0u);
    DEV_PART_MANAGER manager;
    for (size_t i = 0; i < count; ++i)
    {
        const PGM_PART_ROW& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.part, DEV_PART_ENUM(i + 1));
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(row.device);
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(PGMDEV_DEVICE_GRAMMAR_MGR::use_full_name(row.name));
        EXPECT_EQ(PGMDEV_DEVICE_GRAMMAR_MGR::get_pgm_name(row.name, false, false), device->get_name());
        EXPECT_EQ(PGMDEV_DEVICE_GRAMMAR_MGR::get_package_name(row.name, false).substr(1),
                  std::to_string(row.package_number));
        EXPECT_EQ(manager.get_part_enum_by_string(row.name), row.part);
        EXPECT_EQ(manager.get_family_of(row.part), device->get_family_type());
        EXPECT_EQ(manager.get_pof_id_of(row.part), row.pof_id);
        EXPECT_STREQ(dstr_get_user_string(row.part), row.name);
        EXPECT_TRUE(dstr_is_valid_dev_part_enum(row.part));
    }
    EXPECT_FALSE(dstr_is_valid_dev_part_enum(DEV_PART_INVALID));
    EXPECT_FALSE(dstr_is_valid_dev_part_enum(DEV_PART_ENUM(count + 1)));
    EXPECT_EQ(manager.get_part_enum_by_string("zt1af256c6"), DEV_PART_INVALID);
    EXPECT_EQ(manager.get_family_of(DEV_PART_INVALID), DEV_FAMILY_INVALID);
    EXPECT_TRUE(dstr_is_valid_dev_family_enum(DEV_FAMILY_GENERIC));
    EXPECT_FALSE(dstr_is_valid_dev_family_enum(DEV_FAMILY_INVALID));
    EXPECT_FALSE(dstr_is_valid_dev_family_enum(DEV_FAMILY_ENUM(69)));
    EXPECT_TRUE(dstr_is_valid_dev_device_enum(DEV_DEVICE_ENUM(879)));
    EXPECT_FALSE(dstr_is_valid_dev_device_enum(DEV_DEVICE_ENUM(1)));
}

std::vector<std::string> names(const std::vector<DEV_PART_ENUM>& parts)
{
    std::vector<std::string> list;
    for (DEV_PART_ENUM part : parts)
        list.push_back(dstr_get_user_string(part));
    return list;
}

TEST(DevPartManager, FiltersNarrowTheDevicesParts)
{
    struct CASE
    {
        const char* family;
        const char* device;
        const char* package;
        const char* pins;
        const char* speed;
        bool production;
        bool preferred;
        const char* temperature;
        bool ok;
        std::vector<std::string> parts;
    };
    const std::vector<CASE> cases = {
        {"Nimbrel", "ZT1A", "ANY", "ANY", "ANY", false, false, "any", true, {"ZT1AF256C6", "ZT1AF484I7"}},
        {"nimbrel", "zt1a", "any", "ANY", "ANY", true, true, "any", true, {"ZT1AF256C6"}},
        {"Nimbrel", "ZT1A", "FBGA484", "ANY", "ANY", false, false, "any", true, {"ZT1AF484I7"}},
        {"Nimbrel", "ZT1A", "ANY", "256", "ANY", false, false, "any", true, {"ZT1AF256C6"}},
        {"Nimbrel", "ZT1A", "ANY", "ANY", "7", false, false, "any", true, {"ZT1AF484I7"}},
        {"Nimbrel", "ZT1A", "ANY", "ANY", "ANY", false, false, "i", true, {"ZT1AF484I7"}},
        {"Sarnet", "ZR5SX", "ANY", "ANY", "ANY", true, false, "any", true, {}},
        {"Sarnet", "ZT1A", "ANY", "ANY", "ANY", false, false, "any", false, {}},
        {"Nimbrel", "ZT1B", "ANY", "ANY", "ANY", false, false, "any", false, {}},
        {"Nimbrel V", "ZT1A", "ANY", "ANY", "ANY", false, false, "any", false, {}},
    };
    DEV_PART_MANAGER manager;
    for (const CASE& c : cases)
    {
        std::vector<DEV_PART_ENUM> parts{DEV_PART_ENUM(99)};
        EXPECT_EQ(manager.filter_part_list(parts, c.family, c.device, c.package, c.pins, c.speed, c.production,
                                           c.preferred, false, c.temperature),
                  c.ok)
            << c.family << " " << c.device;
        EXPECT_EQ(names(parts), c.parts) << c.family << " " << c.device;
    }
    std::vector<DEV_PART_ENUM> parts;
    EXPECT_TRUE(manager.filter_part_list(parts, "Nimbrel", "ZT1A", "ANY", "ANY", "ANY", false, false, true, "any"));
    EXPECT_TRUE(parts.empty());  // nothing obsolete
}

TEST(DevPartManager, TraitsAreTheRowsBits)
{
    DEV_PART_MANAGER manager;
    const DEV_PART_ENUM internal = manager.get_part_enum_by_string("ZT9B128E144A7");
    EXPECT_TRUE(manager.test_part_trait_of(internal, DEV_PART_TRAIT_INTERNAL));
    EXPECT_TRUE(manager.test_part_trait_of(internal, DEV_PART_TRAIT_PRODUCTION));
    EXPECT_FALSE(manager.test_part_trait_of(manager.get_part_enum_by_string("ZT9B128F256C6"), DEV_PART_TRAIT_INTERNAL));
    EXPECT_FALSE(manager.test_part_trait_of(DEV_PART_INVALID, DEV_PART_TRAIT_PRODUCTION));
    EXPECT_FALSE(manager.test_part_trait_of(internal, 40));
}

}  // namespace
