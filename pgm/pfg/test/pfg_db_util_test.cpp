// The queries of PFG_DB_UTIL over the parameter tables.
#include "pfg_db_util.h"

#include "pfg_db.h"
#include "pfg_db_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

// Checks the queries of PFG_DB_UTIL against expectations written as plain numbers. The tests share
// no fixture and no state: each walks a table of cases or a key list and asks the static queries
// about one entry at a time. Result lists go through numbers(), which keeps their order, so an
// equal comparison fixes the order of a result as well as its content. Because enum values stand
// here as numbers, renumbering a family, type or category breaks these expectations even when the
// queries themselves are unchanged.
TEST(PfgDbUtil, KnowsTheFamiliesItServes)
{
    // The loop runs over the whole range, DEV_FAMILY_GENERIC included, so a family outside the two
    // lists is checked to be refused. The two answers are independent: 10 is in both lists, 16 is
    // only served and 22 is only a configuration family.
    for (long family = 0; family <= DEV_FAMILY_GENERIC; ++family)
    {
        const auto value = DEV_FAMILY_ENUM(family);
        const bool served =
            family == 10 || family == 16 || family == 25 || family == 44 || family == 45 || family == 67;
        const bool configuration = family == 10 || family == 22 || family == 23 || family == 37 || family == 64;
        EXPECT_EQ(PFG_DB_UTIL::is_supported_family(value), served) << family;
        EXPECT_EQ(PFG_DB_UTIL::is_configuration_family(value), configuration) << family;
    }
}

// The extension is first turned into the file layer's type and then into a generator type. Where
// several generator types share an extension, position in the key list decides, not the number:
// .rpd belongs to 8, 26 and 21, and 21 wins. An extension without a generator type gives 32.
TEST(PfgDbUtil, ExtensionLookupKeepsTheLastTypeInKeyListOrder)
{
    // Extensions as the file layer's catalogue numbers them.
    const std::pair<const char*, long> cases[] = {
        {".rbf", 28},     // seven raw binary types; the command-line helper image stands last
        {".pof", 18},     // 5, 6, 7 and the periphery programmer object file
        {".rpd", 21},     // 8, 26 and the secondary raw programming data file
        {".jic", 17},     // 4 and the periphery JTAG indirect configuration file
        {".pmsf", 11},    // 9 and 11
        {".hexout", 13},  // 2 and the older configuration devices' output
        {".sof", 1},   {".msf", 10}, {".map", 20}, {".ttf", 3},  {".jam", 22},
        {".jbc", 23},  {".svf", 24}, {".ekp", 25}, {".hiof", 12},
        {".cdf", 32},  // known to the file layer, made by no generator type
        {".nothing", 32},
    };
    for (const auto& [extension, type] : cases)
        EXPECT_EQ(PFG_DB_UTIL::get_pfg_file_type_enum(FIO_EXTENSION_TYPE_INFO::get_extension_type(extension)), type)
            << extension;
}

TEST(PfgDbUtil, ProjectFileNameLookupKeepsTheLastMatch)
{
    // The same last-match rule, but looked up by the name used in project files, which tells apart
    // types that share an extension: the helper image and its command-line variant give 27 and 28,
    // while .rbf alone gives 28.
    const std::pair<PGM_COMMON_XML_ENUM, long> cases[] = {
        {PGM_COMMON_XML_ENUM_RBF, 0},
        {PGM_COMMON_XML_ENUM_SOF, 1},
        {PGM_COMMON_XML_ENUM_PRRBF, 19},
        {PGM_COMMON_XML_ENUM_HELPER_RBF, 27},
        {PGM_COMMON_XML_ENUM_HELPER_RBF_CMD, 28},
        {PGM_COMMON_XML_ENUM_PERIPH_RPD, 26},
        {PGM_COMMON_XML_ENUM_QSPI_HELPER_RBF, 32},  // a name no type uses
        {PGM_COMMON_XML_ENUM_PS, 32},               // a mode's name, not a type's
        // The seven unnamed types share 0; the last of them in the key list wins.
        {PGM_COMMON_XML_ENUM__INVALID__, 13},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(PFG_DB_UTIL::get_pfg_file_type_enum(name), type) << PGM_COMMON_XML_ENUM_STRING[name];
}

TEST(PfgDbUtil, SecondaryTypesHaveAParent)
{
    // The types come from the database's own key list, so a type added there is checked here too
    // and must join the list below if it has a parent.
    for (PFG_FILE_TYPE type : PFG_DB::get_all_output_file_type_keys())
    {
        const bool child = type == PFG_MAP_FILE_TYPE || type == PFG_SEC_RPD_FILE_TYPE ||
                           type == PFG_HELPER_RBF_FILE_TYPE || type == PFG_PERIPH_RBF_FILE_TYPE ||
                           type == PFG_PERIPH_JIC_FILE_TYPE || type == PFG_PERIPH_POF_FILE_TYPE ||
                           type == PFG_PERIPH_RPD_FILE_TYPE;
        EXPECT_EQ(PFG_DB_UTIL::has_parent(type), child) << type;
    }
    EXPECT_FALSE(PFG_DB_UTIL::has_parent(PFG_INVALID_FILE_TYPE));
}

TEST(PfgDbUtil, SplitsASelectionIntoPrimaryAndSecondaryTypes)
{
    struct CASE
    {
        PFG_FILE_TYPE_LIST selection;
        std::vector<long> secondaries;
        std::vector<long> primaries;
    };
    // A secondary type chosen alone stays primary: the map file gives {20} and no secondaries.
    // Beside the JIC type it moves out of the primaries, and the secondaries are what the primary
    // offers, {21, 20, 27}, not just what was selected. Primaries keep the order of the selection,
    // hence {5, 4} when POF stands before JIC.
    const CASE cases[] = {
        {{}, {}, {}},
        {{PFG_RBF_FILE_TYPE}, {}, {0}},
        {{PFG_MAP_FILE_TYPE}, {}, {20}},
        {{PFG_JIC_FILE_TYPE, PFG_MAP_FILE_TYPE}, {21, 20, 27}, {4}},
        {{PFG_MAP_FILE_TYPE, PFG_POF_FILE_TYPE, PFG_SEC_RPD_FILE_TYPE, PFG_JIC_FILE_TYPE}, {21, 20, 27}, {5, 4}},
        {{PFG_HPS_CORE_RBF_FILE_TYPE, PFG_CVP_CORE_RBF_FILE_TYPE, PFG_PERIPH_RPD_FILE_TYPE},
         {16, 17, 18, 26},
         {15, 14}},
    };
    for (const CASE& c : cases)
    {
        EXPECT_EQ(numbers(PFG_DB_UTIL::get_common_secondary_file_types(c.selection)), c.secondaries);
        EXPECT_EQ(numbers(PFG_DB_UTIL::get_primary_file_types(c.selection)), c.primaries);
    }
}

TEST(PfgDbUtil, ListsTheOfferedConfigurationModesInOrder)
{
    // The expected order is not ascending, 14 follows 22, so sorting the modes would fail here.
    EXPECT_EQ(numbers(PFG_DB_UTIL::get_enabled_config_modes()),
              (std::vector<long>{0, 7, 13, 20, 21, 22, 14, 10, 11, 12}));
}

TEST(PfgDbUtil, IntersectsCategoriesAndInputTypesInTheFirstTypesOrder)
{
    struct CASE
    {
        PFG_FILE_TYPE_LIST selection;
        std::vector<long> categories;
        std::vector<long> input_types;
    };
    // Each further type can only narrow the result. RBF with HEX leaves categories 0, 1, 11 and
    // 12; RBF with JIC leaves only 1. An empty selection and the invalid type both give empty
    // lists.
    const CASE cases[] = {
        {{}, {}, {}},
        {{PFG_RBF_FILE_TYPE, PFG_HEX_FILE_TYPE}, {0, 1, 11, 12}, {75}},
        {{PFG_CVP_CORE_RBF_FILE_TYPE, PFG_RBF_FILE_TYPE}, {11}, {}},
        {{PFG_RBF_FILE_TYPE, PFG_JIC_FILE_TYPE}, {1}, {75}},
        {{PFG_JIC_FILE_TYPE, PFG_JAM_FILE_TYPE}, {}, {75, 82}},
        {{PFG_JAM_FILE_TYPE, PFG_JIC_FILE_TYPE}, {}, {75, 82}},
        {{PFG_JIC_FILE_TYPE, PFG_POF_FILE_TYPE, PFG_MAP_FILE_TYPE}, {}, {}},
        {{PFG_INVALID_FILE_TYPE}, {}, {}},
    };
    for (const CASE& c : cases)
    {
        EXPECT_EQ(numbers(PFG_DB_UTIL::get_common_file_categories(c.selection)), c.categories);
        EXPECT_EQ(numbers(PFG_DB_UTIL::get_common_input_file_types(c.selection)), c.input_types);
    }
    EXPECT_TRUE(PFG_DB_UTIL::is_supported_file_category(PFG_PERIPH_JIC_FILE_TYPE, PFG_PERIPH_JIC_FILE_CATEGORY));
    EXPECT_FALSE(PFG_DB_UTIL::is_supported_file_category(PFG_JIC_FILE_TYPE, PFG_BITSTREAM_FILE_CATEGORY));
}

TEST(PfgDbUtil, SharesConfigurationDeviceFamiliesOfTheFlashTypes)
{
    struct CASE
    {
        PFG_FILE_TYPE_LIST selection;
        std::vector<long> families;
    };
    // Types without configuration device families are passed over and do not empty the
    // intersection: RBF and HEX beside POF still leave {10, 37, 67}. A second flash type does
    // narrow it, the periphery POF to {10, 37} and JIC to {10}. Without a flash type the result is
    // empty.
    const CASE cases[] = {
        {{}, {}},
        {{PFG_RBF_FILE_TYPE, PFG_MAP_FILE_TYPE}, {}},
        // One flash type among others: its families, ascending.
        {{PFG_RBF_FILE_TYPE, PFG_POF_FILE_TYPE, PFG_HEX_FILE_TYPE}, {10, 37, 67}},
        {{PFG_PERIPH_POF_FILE_TYPE, PFG_POF_FILE_TYPE}, {10, 37}},
        {{PFG_POF_FILE_TYPE, PFG_MAP_FILE_TYPE, PFG_JIC_FILE_TYPE}, {10}},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(numbers(PFG_DB_UTIL::get_common_config_device_families(c.selection)), c.families);
}
