// Contents of the name tables: counts, the entries that other parts of the
// tool family name by position, and lookups by name and by index.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "pgm_ddb_struct_auto_export.h"

namespace {

// Index of the first entry equal to name (letter case counts), or -1; the
// way the readers search a name table.
template <class TABLE>
int find_name(const TABLE& table, const std::string& name)
{
    const auto entry = std::find(table.begin(), table.end(), name);
    return entry == table.end() ? -1 : int(entry - table.begin());
}

// Value of name in a name-value list, walking to the terminator row as the
// readers do; found tells whether the name stands before the terminator.
template <class LIST>
int walk_value(const LIST& list, const std::string& name, bool& found)
{
    found = false;
    for (const DDB_NAME_VALUE& row : list)
    {
        if (row.name.empty())
            return row.value;
        if (row.name == name)
        {
            found = true;
            return row.value;
        }
    }
    ADD_FAILURE() << "list without terminator row";
    return 0;
}

template <class TABLE>
bool names_distinct(const TABLE& table)
{
    std::set<std::string> seen;
    for (const std::string& name : table)
        if (!name.empty() && !seen.insert(name).second)
            return false;
    return true;
}

struct POSITION
{
    int index;
    const char* text;
};

template <class TABLE>
void expect_positions(const TABLE& table, std::initializer_list<POSITION> positions)
{
    for (const POSITION& p : positions)
        EXPECT_EQ(table.at(p.index), p.text) << "index " << p.index;
}

TEST(XmlEnumNames, CountEndsAndNamedPositions)
{
    ASSERT_EQ(PGM_COMMON_XML_ENUM_STRING.size(), 406u);
    expect_positions(PGM_COMMON_XML_ENUM_STRING,
                     {{0, "_INVALID__"}, {1, "WARMRST"}, {2, "RD"}, {3, "RDINC"}, {4, "WR"},
                      {44, "nCONF_DONE"}, {92, "MILIVOLT"}, {96, "100KHZ"}, {104, "0"},
                      {148, "ON"}, {276, "ESRAM_BBUS"}, {286, "HEX"}, {366, "QSPI_HELPER_RBF"},
                      {367, "HELPER_RBF"}, {377, "1_5V"}, {404, "PFG"}, {405, "_MAX__"}});
    EXPECT_TRUE(names_distinct(PGM_COMMON_XML_ENUM_STRING));
}

TEST(XmlEnumNames, ConfigurationModeAndOutputTypeRuns)
{
    const std::vector<std::string> modes = {"PS",     "FPP",     "ASX1",    "ASX4",
                                            "AVSTX8", "AVSTX16", "AVSTX32", "INTERNAL"};
    const std::vector<std::string> outputs = {
        "RBF",        "TTF",        "JIC",        "POF",        "RPD",     "PRRBF",
        "CVP_CORE_RBF", "HPS_CORE_RBF", "PERIPH_RBF", "PERIPH_JIC", "PERIPH_POF", "PERIPH_RPD",
        "MAP",        "SEC_RPD",    "JAM",        "JBC",        "SVF",     "EKP",
        "QSPI_HELPER_RBF", "HELPER_RBF", "HELPER_RBF_CMD", "SOF"};
    for (size_t i = 0; i < modes.size(); ++i)
        EXPECT_EQ(PGM_COMMON_XML_ENUM_STRING[340 + i], modes[i]);
    for (size_t i = 0; i < outputs.size(); ++i)
        EXPECT_EQ(PGM_COMMON_XML_ENUM_STRING[348 + i], outputs[i]);
}

TEST(XmlEnumNames, ChosenNamesAreDistinctUpperCaseTokens)
{
    // The regulator models (87 to 89) and part and die codes (136 to 143).
    std::vector<int> chosen = {87, 88, 89};
    for (int i = 136; i <= 143; ++i)
        chosen.push_back(i);
    for (int i : chosen)
    {
        const std::string& name = PGM_COMMON_XML_ENUM_STRING[i];
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                                [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))
            << name;
    }
    EXPECT_EQ(PGM_COMMON_XML_ENUM_STRING[86], "ISL82XX");
    EXPECT_EQ(PGM_COMMON_XML_ENUM_STRING[90], "OTHER");
    EXPECT_EQ(PGM_COMMON_XML_ENUM_STRING[135], "RANDOM");
    EXPECT_EQ(PGM_COMMON_XML_ENUM_STRING[144], "AGGRESSIVE_ON");
}

TEST(XmlEnumNames, LookupByNameIsExactAndFirstMatch)
{
    struct CASE
    {
        const char* name;
        int index;
    };
    for (const CASE& c : {CASE{"ESRAM_BBUS", 276}, CASE{"esram_bbus", -1}, CASE{"_MAX__", 405},
                          CASE{"_INVALID__", 0}, CASE{"PFG", 404}, CASE{"pfg", -1},
                          CASE{"nCONF_DONE", 44}, CASE{"NCONF_DONE", -1}, CASE{"ESRAM", 21},
                          CASE{"", -1}})
        EXPECT_EQ(find_name(PGM_COMMON_XML_ENUM_STRING, c.name), c.index) << c.name;
}

TEST(XmlEnumNames, EnumeratorsFollowTheTable)
{
    EXPECT_EQ(PGM_COMMON_XML_ENUM__INVALID__, 0);
    EXPECT_EQ(PGM_COMMON_XML_ENUM_WARMRST, 1);
    EXPECT_EQ(PGM_COMMON_XML_ENUM_ON, 148);
    EXPECT_EQ(PGM_COMMON_XML_ENUM_ESRAM_BBUS, 276);
    EXPECT_EQ(PGM_COMMON_XML_ENUM_HEX, 286);
    EXPECT_EQ(PGM_COMMON_XML_ENUM_ASX4, 343);
    EXPECT_EQ(PGM_COMMON_XML_ENUM_QSPI_HELPER_RBF, 366);
    EXPECT_EQ(PGM_COMMON_XML_ENUM_PFG, 404);
    EXPECT_EQ(PGM_COMMON_XML_ENUM__MAX__, 405);
}

TEST(GeneratorCommandNames, OptionGroups)
{
    ASSERT_EQ(PGM_COMMON_XML_PFG_CMD_OPT.size(), 8u);
    EXPECT_EQ(PFG_CMD_OPT_MAX, 8);
    const std::vector<std::string> groups = {"invalid",     "raw_file",     "assignment",
                                             "settings",    "output_file",  "flash_loader",
                                             "flash_device", "bitstream"};
    EXPECT_TRUE(std::equal(groups.begin(), groups.end(), PGM_COMMON_XML_PFG_CMD_OPT.begin()));
    EXPECT_EQ(PGM_COMMON_XML_PFG_CMD_OPT[PFG_CMD_OPT_FLASH_DEVICE], "flash_device");
}

TEST(GeneratorCommandNames, Parameters)
{
    ASSERT_EQ(PGM_COMMON_XML_PFG_CMD_PARAM.size(), 119u);
    EXPECT_EQ(PFG_CMD_PARAM_MAX, 119);
    expect_positions(PGM_COMMON_XML_PFG_CMD_PARAM,
                     {{0, "PFG_CMD_PARAM_INVALID"},
                      {1, "PFG_CMD_PARAM_RAW_FILE_RAW_FILE"},
                      {5, "PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID"},
                      {12, "PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR"},
                      {14, "PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION"},
                      {20, "PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_DIRECTION"},
                      {39, "PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER"},
                      {40, "PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_RESERVED"},
                      {48, "PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_RESERVED"},
                      {59, "PFG_CMD_PARAM_FLASH_DEVICE_MBR_S_ADDR"},
                      {69, "PFG_CMD_PARAM_FLASH_DEVICE_CONFIG_FROM_CFM0_ONLY"},
                      {78, "PFG_CMD_PARAM_BITSTREAM_PATH"},
                      {117, "PFG_CMD_PARAM_BITSTREAM_PATH_SEU_RECOVERY"},
                      {118, "PFG_CMD_PARAM_BITSTREAM_ID"}});
    EXPECT_TRUE(names_distinct(PGM_COMMON_XML_PFG_CMD_PARAM));
    for (const std::string& name : PGM_COMMON_XML_PFG_CMD_PARAM)
        EXPECT_EQ(name.rfind("PFG_CMD_PARAM_", 0), 0u) << name;
    // Each text is its enumerator's own name.
    EXPECT_EQ(PGM_COMMON_XML_PFG_CMD_PARAM[PFG_CMD_PARAM_FLASH_DEVICE_MBR_S_ADDR],
              "PFG_CMD_PARAM_FLASH_DEVICE_MBR_S_ADDR");
    EXPECT_EQ(PFG_CMD_PARAM_FLASH_DEVICE_CONFIG_FROM_CFM0_ONLY, 69);
}

struct NPCF_CASE
{
    const char* table;
    const std::string* names;
    size_t count;
    size_t expected_count;
    std::vector<POSITION> positions;
};

TEST(DeviceParameterNames, CountsPlaceholdersAndNamedPositions)
{
    const std::vector<NPCF_CASE> cases = {
        {"family", NPCF_FAMILY_TYPE_NAMES.data(), NPCF_FAMILY_TYPE_NAMES.size(), 22,
         {{4, "HALCORV"}, {9, "QUENBY"}, {21, "EBBERLY_ESRAM"}}},
        {"device", NPCF_DEVICE_TYPE_NAMES.data(), NPCF_DEVICE_TYPE_NAMES.size(), 67,
         {{4, "HALCORV_GSF2C"}, {33, "QNBY2_NON_VR_CPLD"}, {66, "EBRY5"}}},
        {"block", NPCF_BLOCK_TYPE_NAMES.data(), NPCF_BLOCK_TYPE_NAMES.size(), 89,
         {{1, "UNDEFINED"}, {2, "DUMMY1"}, {4, "DUMMY3"}, {6, "CB_HEADER2"}, {37, "CRAM"},
          {38, "ERAM"}, {39, "POSTAMBLE"}, {40, "DYN_OB_PAD"}, {88, "CERT_MAIN_DESCRIPTOR"}}},
        {"dynamic data", NPCF_DYN_DATA_TYPE_NAMES.data(), NPCF_DYN_DATA_TYPE_NAMES.size(), 36,
         {{4, "ENCRYPTION_MODE"}, {35, "SECTOR_GROUP_HALF"}}},
        {"option bits", NPCF_OB_DATA_TYPE_NAMES.data(), NPCF_OB_DATA_TYPE_NAMES.size(), 439,
         {{4, "RESERVED_AS_HIGH"}, {32, "PREAMBLE"}, {70, "DISABLE_COL_BITS_UPDATED"},
          {222, "VCCHG_UNDERSHOOT_HYSTERYSIS"}, {438, "NON_AS_DEVICE"}}},
        {"frame", NPCF_FRAME_TYPE_NAMES.data(), NPCF_FRAME_TYPE_NAMES.size(), 21,
         {{4, "IOCSR"}, {20, "EBRY_ESRAM_BBUS"}}},
        {"parameter", NPCF_PARAMETER_TYPE_NAMES.data(), NPCF_PARAMETER_TYPE_NAMES.size(), 89,
         {{4, "ENABLE_FBGEN"}, {88, "RIF_ROWS_AWAY_BITS"}}},
        {"instruction", NPCF_INSTRUCTION_TYPE_NAMES.data(), NPCF_INSTRUCTION_TYPE_NAMES.size(), 17,
         {{4, "ASSERT_ARIN"}, {16, "ERAM_SIZE"}}},
        {"argument", NPCF_ARGUMENT_TYPE_NAMES.data(), NPCF_ARGUMENT_TYPE_NAMES.size(), 53,
         {{4, "CRAM_SPARE_ROWS"}, {52, "BROW_FRAME_SIZE"}}},
        {"RBA CRAM", NPCF_RBA_CRAM_TYPE_NAMES.data(), NPCF_RBA_CRAM_TYPE_NAMES.size(), 19,
         {{4, "L"}, {18, "FAKE_FLASH_IP"}}},
        {"RBA CFF", NPCF_RBA_CFF_TYPE_NAMES.data(), NPCF_RBA_CFF_TYPE_NAMES.size(), 9,
         {{4, "PLLCFF"}, {8, "OSCCFF"}}},
    };
    ASSERT_EQ(std::size(NPCF_SUPPORTED_ENUM_TYPE_MAP), cases.size());
    for (size_t t = 0; t < cases.size(); ++t)
    {
        const NPCF_CASE& c = cases[t];
        SCOPED_TRACE(c.table);
        ASSERT_EQ(c.count, c.expected_count);
        EXPECT_EQ(NPCF_SUPPORTED_ENUM_TYPE_MAP[t].count, c.count);
        EXPECT_EQ(NPCF_SUPPORTED_ENUM_TYPE_MAP[t].table, c.names);
        EXPECT_EQ(c.names[0], "");
        // The block table keeps "UNDEFINED" at 1, so its placeholders stand
        // one place later.
        const size_t first_dummy = c.names == NPCF_BLOCK_TYPE_NAMES.data() ? 2 : 1;
        for (size_t d = 0; d < 3; ++d)
            EXPECT_EQ(c.names[first_dummy + d], "DUMMY" + std::to_string(d + 1));
        for (const POSITION& p : c.positions)
            EXPECT_EQ(c.names[p.index], p.text) << "index " << p.index;
        std::set<std::string> seen(c.names + 1, c.names + c.count);
        EXPECT_EQ(seen.size(), c.count - 1) << "a name occurs twice";
    }
}

TEST(DeviceParameterNames, EnumeratorsFixTheNumbersTheSystemUses)
{
    EXPECT_EQ(NPCF_OB_DATA_DISABLE_COL_BITS_UPDATED, 70);
    EXPECT_EQ(NPCF_BLOCK_CRAM, 37);
    EXPECT_EQ(NPCF_BLOCK_ERAM, 38);
    EXPECT_EQ(NPCF_BLOCK_DYN_OB_PAD, 40);
    EXPECT_EQ(NPCF_OB_DATA_TYPE_MAX, 439);
    EXPECT_EQ(NPCF_PARAMETER_TYPE_MAX, 89);
    EXPECT_EQ(NPCF_OB_DATA_TYPE_NAMES[NPCF_OB_DATA_NON_AS_DEVICE], "NON_AS_DEVICE");
    EXPECT_EQ(NPCF_PARAMETER_TYPE_NAMES[NPCF_PARAMETER_CRAM_BIT_COUNT], "CRAM_BIT_COUNT");
}

TEST(DeviceDatabaseNames, Columns)
{
    ASSERT_EQ(m_db_name_list.size(), size_t(TOTAL_DEVICE_DATABASE_MEMBER));
    EXPECT_EQ(TOTAL_DEVICE_DATABASE_MEMBER, 82u);
    expect_positions(m_db_name_list,
                     {{0, "family"}, {1, "pcf"}, {2, "device"}, {3, "part"},
                      {14, "support_asc_ini"}, {39, "cmp_end_padding_alignement"},
                      {60, "cfg_dev"}, {76, "asc_voltage"}, {77, "dummy_string"},
                      {78, "dummy_byte"}, {79, "dummy_word"}, {80, "dummy_dword"},
                      {81, "dummy_bool"}});
    EXPECT_TRUE(names_distinct(m_db_name_list));
}

TEST(DeviceDatabaseNames, ColumnTypes)
{
    ASSERT_EQ(std::size(m_db_type_list), 82u);
    struct RUN
    {
        int first, last;
        unsigned int type;
    };
    std::vector<int> seen(82, 0);
    for (const RUN& r : {RUN{0, 0, 0},   RUN{2, 3, 0},   RUN{1, 1, 1},   RUN{14, 14, 2},
                         RUN{60, 60, 2}, RUN{76, 77, 2}, RUN{4, 13, 3},  RUN{15, 22, 3},
                         RUN{40, 43, 3}, RUN{45, 48, 3}, RUN{59, 59, 3}, RUN{68, 72, 3},
                         RUN{81, 81, 3}, RUN{33, 36, 4}, RUN{52, 56, 4}, RUN{78, 78, 4},
                         RUN{79, 79, 5}, RUN{23, 31, 6}, RUN{39, 39, 6}, RUN{44, 44, 6},
                         RUN{49, 51, 6}, RUN{57, 58, 6}, RUN{61, 65, 6}, RUN{73, 73, 6},
                         RUN{75, 75, 6}, RUN{80, 80, 6}, RUN{32, 32, 7}, RUN{37, 38, 7},
                         RUN{66, 67, 7}, RUN{74, 74, 7}})
        for (int c = r.first; c <= r.last; ++c)
        {
            EXPECT_EQ(m_db_type_list[c], r.type) << m_db_name_list[c];
            ++seen[c];
        }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 82) << "every column has one type";
}

TEST(DeviceDatabaseNames, FamilyList)
{
    ASSERT_EQ(m_supported_family_list.size(), size_t(TOTAL_SUPPORTED_FAMILY) + 1);
    EXPECT_EQ(TOTAL_SUPPORTED_FAMILY, 68u);
    const DDB_NAME_VALUE& end = m_supported_family_list.back();
    EXPECT_EQ(end.name, "");
    EXPECT_EQ(end.value, 0);
    struct CASE
    {
        const char* name;
        int value;
    };
    for (const CASE& c :
         {CASE{"PENDROW1K", 1}, CASE{"ASC", 10}, CASE{"DRAVEL10GX", 15}, CASE{"DRAVEL10LP", 16},
          CASE{"DRAVELII", 17}, CASE{"DRAVELIVE", 18}, CASE{"DRAVELV", 19}, CASE{"EBBERLY", 25},
          CASE{"ORBISK_CFI", 37}, CASE{"CORVANE", 45}, CASE{"SARNET", 47}, CASE{"TALLOW", 64},
          CASE{"QUENBY", 67}, CASE{"GENERIC", 68}})
    {
        bool found = false;
        EXPECT_EQ(walk_value(m_supported_family_list, c.name, found), c.value) << c.name;
        EXPECT_TRUE(found) << c.name;
    }
    bool found = true;
    EXPECT_EQ(walk_value(m_supported_family_list, "quenby", found), 0);
    EXPECT_FALSE(found);
    // A walk to the first empty name sees 68 families; the exceptions aside,
    // a family's value is its index + 1.
    for (size_t i = 0; i < TOTAL_SUPPORTED_FAMILY; ++i)
    {
        const DDB_NAME_VALUE& row = m_supported_family_list[i];
        EXPECT_FALSE(row.name.empty());
        if (i < 15 || i > 17)
        {
            EXPECT_EQ(row.value, int(i) + 1) << row.name;
        }
    }
    EXPECT_EQ(m_supported_family_list[17].name, "DRAVEL10LP");
}

TEST(DeviceDatabaseNames, PcfDeviceAndPartLists)
{
    const std::vector<std::string> pcf = {"sarnet5es2", "sarnet5es", "qnby2_non_vr_cpld",
                                          "qnby8_non_vr_analog", ""};
    ASSERT_EQ(m_supported_pcf_list.size(), pcf.size());
    EXPECT_TRUE(std::equal(pcf.begin(), pcf.end(), m_supported_pcf_list.begin()));
    EXPECT_EQ(find_name(m_supported_pcf_list, "sarnet5"), -1);

    bool found = false;
    EXPECT_EQ(walk_value(m_supported_device_list, "GENERIC", found), 867);
    EXPECT_TRUE(found);
    EXPECT_EQ(m_supported_device_list.size(), 2u);
    EXPECT_EQ(m_supported_device_list[1].value, 0);

    ASSERT_EQ(m_supported_part_list.size(), 2u);
    EXPECT_EQ(m_supported_part_list[0].name, "GENERIC");
    EXPECT_EQ(m_supported_part_list[0].value, PGM_DDB_DEV_PART_GENERIC);
    EXPECT_EQ(m_supported_part_list[1].name, "");
    EXPECT_EQ(m_supported_part_list[1].value, PGM_DDB_DEV_PART_INVALID);
    EXPECT_EQ(walk_value(m_supported_part_list, "OTHER", found), PGM_DDB_DEV_PART_INVALID);
    EXPECT_FALSE(found);
}

TEST(DeviceDatabaseNames, EnumeratorNamesAgreeWithTheirTables)
{
    ASSERT_EQ(m_supported_enum_list.size(), size_t(TOTAL_SUPPORTED_ENUM));
    EXPECT_EQ(m_supported_enum_list.back().name, "");
    EXPECT_EQ(m_supported_enum_list.back().value, -1);
    bool found = false;
    EXPECT_EQ(walk_value(m_supported_enum_list, "NPCF_BLOCK_CB_HEADER2", found), 6);
    EXPECT_EQ(walk_value(m_supported_enum_list, "DEV_FAMILY_NIMBREL", found), 6);
    EXPECT_EQ(walk_value(m_supported_enum_list, "PGMIO_AVST_X8", found), 20);
    EXPECT_EQ(walk_value(m_supported_enum_list, "NPCF_BLOCK_SYNC1", found), -1);
    EXPECT_FALSE(found);
    int checked = 0;
    for (const DDB_NAME_VALUE& row : m_supported_enum_list)
    {
        const std::string family = "DEV_FAMILY_", block = "NPCF_BLOCK_";
        if (row.name.rfind(family, 0) == 0)
        {
            bool in_list = false;
            EXPECT_EQ(walk_value(m_supported_family_list, row.name.substr(family.size()), in_list),
                      row.value) << row.name;
            EXPECT_TRUE(in_list) << row.name;
            ++checked;
        }
        else if (row.name.rfind(block, 0) == 0)
        {
            EXPECT_EQ(find_name(NPCF_BLOCK_TYPE_NAMES, row.name.substr(block.size())), row.value)
                << row.name;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 11);
}

TEST(BitstreamNames, Tables)
{
    ASSERT_EQ(PGM_RBA_TYPE_NAMES.size(), 76u);
    expect_positions(PGM_RBA_TYPE_NAMES, {{0, ""}, {1, "CC_CS_0"}, {75, "TR_HLC4_AR"}});
    EXPECT_TRUE(names_distinct(PGM_RBA_TYPE_NAMES));

    const std::vector<std::string> blocks = {"",     "UFM1", "UFM0", "CFM2",     "CFM1",
                                             "CFM0", "DSM",  "MFM",  "DONE_BITS"};
    ASSERT_EQ(PGM_FLASH_BLOCK_TYPE_NAMES.size(), blocks.size());
    EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), PGM_FLASH_BLOCK_TYPE_NAMES.begin()));

    ASSERT_EQ(PGM_ICB_TYPE_NAMES.size(), 43u);
    expect_positions(PGM_ICB_TYPE_NAMES, {{0, ""}, {1, "RESERVED1"}, {20, "RESERVED20"},
                                          {21, "AES_KEYS"}, {41, "WP_EN_SPI"}});
    EXPECT_FALSE(PGM_ICB_TYPE_NAMES[42].empty());
    EXPECT_TRUE(names_distinct(PGM_ICB_TYPE_NAMES));

    ASSERT_EQ(PGM_BITASM_GENERIC_ENUM_TYPE_NAMES.size(), 21u);
    expect_positions(PGM_BITASM_GENERIC_ENUM_TYPE_NAMES,
                     {{0, ""}, {1, "HPS_CONFIG_ORDER_HPS_FIRST"},
                      {20, "HPS_DAP_SPLIT_MODE_USE_HPS_PINS"}});

    const std::vector<std::pair<std::uint64_t, const std::string*>> map = {
        {76, PGM_RBA_TYPE_NAMES.data()},
        {9, PGM_FLASH_BLOCK_TYPE_NAMES.data()},
        {43, PGM_ICB_TYPE_NAMES.data()},
        {21, PGM_BITASM_GENERIC_ENUM_TYPE_NAMES.data()}};
    ASSERT_EQ(std::size(PGM_SUPPORTED_ENUM_TYPE_MAP), map.size());
    for (size_t i = 0; i < map.size(); ++i)
    {
        EXPECT_EQ(PGM_SUPPORTED_ENUM_TYPE_MAP[i].count, map[i].first);
        EXPECT_EQ(PGM_SUPPORTED_ENUM_TYPE_MAP[i].table, map[i].second);
    }
}

TEST(ProgrammingDataNames, BitVectorKindsAndConfigurationSchemes)
{
    EXPECT_EQ(PGMIO_UFM_STR, "UFM");
    EXPECT_EQ(PGMIO_CFM_STR, "CFM");
    ASSERT_EQ(PGMIO_BIT_VECTOR_TYPE_NAME.size(), 26u);
    expect_positions(PGMIO_BIT_VECTOR_TYPE_NAME,
                     {{0, "PGMIO OPTION FRAME"}, {7, "PGMIO GENERAL BV FRAME"},
                      {15, "PGMIO CMF DESCRIPTOR"}, {25, "PGMIO ENG CERT DATA"}});
    EXPECT_TRUE(names_distinct(PGMIO_BIT_VECTOR_TYPE_NAME));

    const std::vector<std::string> schemes = {
        "1-bit Passive Serial", "2-bit Passive Serial", "4-bit Passive Serial",
        "8-bit Passive Serial", "Passive Parallel Asynchronous", "Passive Parallel Synchronous",
        "Fast Passive Parallel", "Active Serial", "Active Parallel", "Active Parallel Cascade",
        "Passive Parallel x8", "Passive Parallel x16", "Passive Parallel x32", "Active Serial x4",
        "Internal Configuration", "Single Internal Image", "Single Internal Image With ERAM",
        "Single Internal Compressed Image", "Single Internal Compressed Image with ERAM",
        "Dual Compressed Internal Images", "AVST x8", "AVST x16", "AVST x32", "SDMMC x4",
        "SDMMC x8", "Illegal Configuration Scheme"};
    ASSERT_EQ(std::size(PGMIO_CONFIG_SCHEME_STR), schemes.size());
    for (size_t i = 0; i < schemes.size(); ++i)
        EXPECT_EQ(PGMIO_CONFIG_SCHEME_STR[i], schemes[i]) << i;
}

TEST(FlashDatabaseNames, Tables)
{
    ASSERT_EQ(GFPDB_ACT_TYPE_NAME.size(), 6u);
    expect_positions(GFPDB_ACT_TYPE_NAME, {{0, "Write Register"}, {4, "Erase"}, {5, "Custom"}});
    ASSERT_EQ(GFPDB_OP_TYPE_NAME.size(), 5u);
    expect_positions(GFPDB_OP_TYPE_NAME, {{3, "Verify/Blank-Check/Examine"}, {4, "Termination"}});
    ASSERT_EQ(GFPDB_OP_TYPE_DESC.size(), 5u);
    EXPECT_EQ(GFPDB_OP_TYPE_DESC[1],
              "The Programmer engine performs the Program operation when the Program option is "
              "enabled in the Programmer tool for .jic file programming.");
    // Typographic quotation marks, not straight ones.
    const std::string& erase = GFPDB_OP_TYPE_DESC[2];
    EXPECT_NE(erase.find("between \xE2\x80\x9C" "Erase data\xE2\x80\x9D and "
                         "\xE2\x80\x9C" "End of data?\xE2\x80\x9D to decide"),
              std::string::npos);
    EXPECT_EQ(erase.find('"'), std::string::npos);
    ASSERT_EQ(GFPDB_PROG_FLOW_TEMPLATE_NAME.size(), 4u);
    expect_positions(GFPDB_PROG_FLOW_TEMPLATE_NAME, {{0, "Micron"}, {3, "Winbond"}});

    ASSERT_EQ(GFPDB_ACT_PROPERTY_NAME.size(), 40u);
    // Each action kind's labels start with "Name:" and end with its bus width.
    struct KIND
    {
        int first, last;
        const char* bus_width;
    };
    for (const KIND& k : {KIND{0, 4, "Command-Data(bus width):"}, KIND{5, 12, "Command-Data(bus width):"},
                          KIND{13, 20, "Command-Address-Data(bus width):"},
                          KIND{21, 30, "Command-Address-Data(bus width):"},
                          KIND{31, 37, "Command-Address(bus width):"}})
    {
        EXPECT_EQ(GFPDB_ACT_PROPERTY_NAME[k.first], "Name:");
        EXPECT_EQ(GFPDB_ACT_PROPERTY_NAME[k.last], k.bus_width);
    }
    expect_positions(GFPDB_ACT_PROPERTY_NAME,
                     {{7, "Data length(byte):"}, {10, "Attempt count:"}, {17, "Page size(byte):"},
                      {28, "Dummy clock cycle:"}, {34, "Erase size(byte):"}, {38, ""}, {39, ""}});

    ASSERT_EQ(GFPDB_QSPI_IO_VOLTAGE.size(), 2u);
    expect_positions(GFPDB_QSPI_IO_VOLTAGE, {{0, "1.8V"}, {1, "3.0V/3.3V"}});
    ASSERT_EQ(GFPDB_QSPI_DENSITY.size(), 12u);
    expect_positions(GFPDB_QSPI_DENSITY, {{0, "1Mb"}, {7, "128Mb"}, {11, "2048Mb"}});
    EXPECT_EQ(GFPDB_ACT_PROPERTY_BUS_WIDTH_TWO.size(), 1u);
    EXPECT_EQ(GFPDB_ACT_PROPERTY_BUS_WIDTH_TWO[0], "1-1");
    EXPECT_EQ(GFPDB_ACT_PROPERTY_BUS_WIDTH_THREE.size(), 1u);
    EXPECT_EQ(GFPDB_ACT_PROPERTY_BUS_WIDTH_THREE[0], "1-1-1");
}

TEST(AlgorithmNames, PrefixesAndProcedureTable)
{
    EXPECT_EQ(PGMALGO_JAM_COND_COMMON_DATA, "USE_UNI_COMMON_API_DATA");
    EXPECT_EQ(PGMALGO_JAM_COND_COMMON_API, "USE_UNI_COMMON_API");
    EXPECT_EQ(PGMALGO_JAM_COND_DATA_PREFIX, "USE_UNI_API_DATA_");
    EXPECT_EQ(PGMALGO_JAM_COND_API_PREFIX, "USE_UNI_API_");
    EXPECT_EQ(PGMALGO_JAM_PROC_ALGO_PREFIX, "DO_UNI_ALGO_");
    EXPECT_EQ(PGMALGO_JAM_PROC_API_PREFIX, "DO_UNI_API_");
    EXPECT_EQ(PGMALGO_JAM_PROC_ACT_PREFIX, "DO_UNI_ACT_");
    EXPECT_EQ(PGMALGO_JAM_BOOL_ACT_PREFIX, "BOOL_DO_UNI_ACT_");

    ASSERT_EQ(JSTR_MAP.size(), 26u);
    struct ROW
    {
        int index;
        const char* name;
        const char* code;
    };
    for (const ROW& r : {ROW{0, "DO_UNI_API_ACCESS_DR", "J60"}, ROW{1, "DO_UNI_API_ACCESS_IR", "J51"},
                         ROW{14, "DO_UNI_API_GET_FUSE_BANK_INFO", "J172"},
                         ROW{24, "DO_UNI_API_SEND_HLC10_PROGRAM_DATA", "J114"},
                         ROW{25, "UNKNOWN", "UNKNOWN"}})
    {
        EXPECT_EQ(JSTR_MAP[r.index].name, r.name);
        EXPECT_EQ(JSTR_MAP[r.index].code, r.code);
    }
    std::set<std::string> codes;
    for (size_t i = 0; i + 1 < JSTR_MAP.size(); ++i)
    {
        EXPECT_EQ(JSTR_MAP[i].name.rfind(PGMALGO_JAM_PROC_API_PREFIX, 0), 0u) << JSTR_MAP[i].name;
        EXPECT_TRUE(codes.insert(JSTR_MAP[i].code).second) << JSTR_MAP[i].code;
    }
}

// How the engine's plug-in bridge answers a configuration request: the
// first key of equal length and bytes, in table order, else nothing.
int match_bkp_key(const std::string& request)
{
    const std::string* keys[] = {&CFG_ID,          &CFG_BKPSVC_IP,      &CFG_BKPSVC_PORT,
                                 &CFG_TLS_CA_CERT, &CFG_TLS_PROG_CERT,  &CFG_TLS_PROG_KEY,
                                 &CFG_TLS_PROG_KEY_PASS, &CFG_PROXY_ADDRESS, &CFG_PROXY_USER,
                                 &CFG_PROXY_PASSWORD};
    for (size_t i = 0; i < std::size(keys); ++i)
        if (*keys[i] == request)
            return int(i);
    return -1;
}

TEST(KeyProvisioningKeys, TextsAndMatching)
{
    struct CASE
    {
        const char* request;
        int key;
    };
    for (const CASE& c : {CASE{"bkp_cfg_id", 0}, CASE{"bkp_ip", 1}, CASE{"bkp_port", 2},
                          CASE{"bkp_tls_ca_cert", 3}, CASE{"bkp_tls_prog_cert", 4},
                          CASE{"bkp_tls_prog_key", 5}, CASE{"bkp_tls_prog_key_pass", 6},
                          CASE{"bkp_proxy_address", 7}, CASE{"bkp_proxy_user", 8},
                          CASE{"bkp_proxy_password", 9}, CASE{"bkp_plugin", -1},
                          CASE{"BKP_IP", -1}, CASE{"bkp_tls_prog_ke", -1}, CASE{"", -1}})
        EXPECT_EQ(match_bkp_key(c.request), c.key) << c.request;
}

TEST(SingleTexts, AlphabetsMarkersFlashKindsAndDialogTexts)
{
    EXPECT_EQ(alphaa_string, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(alphaa_num_string, alphaa_string + "0123456789");
    EXPECT_EQ(alphaa_num_string.size(), 62u);
    EXPECT_EQ(PGM_NONE, "NONE");
    EXPECT_EQ(NO_CONNECT, "NC");
    const std::vector<std::string> kinds = {"SFL FLASH", "HPS SPI", "HPS NAND"};
    ASSERT_EQ(PGMDEV_FLASH_INI_STRING.size(), kinds.size());
    EXPECT_TRUE(std::equal(kinds.begin(), kinds.end(), PGMDEV_FLASH_INI_STRING.begin()));
    EXPECT_EQ(DSET_OPEN_STR, "Open");
    EXPECT_EQ(DSET_QNBY_UFM_LOAD_FILE_STR, "Load memory file");
    EXPECT_EQ(DSET_QNBY_UFM_LOAD_FILE_KEYWORD_STR, std::string("@+-# "));
}

TEST(Digests, ThirtyTwoLowerCaseHexDigits)
{
    for (const std::string* digest : {&NPCF_CONST_ENUM_CSV_MD5, &PGMDEV_DEV_INFO_CSV_MD5,
                                      &PGM_CONST_ENUM_CSV_MD5, &PGM_COMMON_INI_CSV_MD5})
    {
        EXPECT_EQ(digest->size(), 32u);
        EXPECT_EQ(digest->find_first_not_of("0123456789abcdef"), std::string::npos) << *digest;
    }
}

}  // namespace
