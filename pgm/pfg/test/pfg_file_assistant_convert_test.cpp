// Value converters, enumeration maps, pair lookup and the dispatch by
// option group of the file assistant.
#include "pfg_project_test_support.h"

namespace
{

typedef PFG_FILE_ASSISTANT FA;

TEST(PfgAssistantConvert, BooleansAreTrueOnlyForOnInTwoCasesAndOne)
{
    // The match is exact: "On" fails between "ON" and "on", " 1" is not trimmed, and "11" does not
    // pass for starting with "1". Other text, the empty string included, is false and raises no
    // error.
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {{"ON", true},   {"on", true}, {"1", true},  {"On", false}, {"true", false},
                 {"yes", false}, {"", false},  {"0", false}, {"11", false}, {" 1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(FA::convert_string_to_bool(c.text), c.expected) << '"' << c.text << '"';
    // Text does not survive a round trip: "ON" reads as true and is written back as "1".
    EXPECT_EQ(FA::convert_bool_to_string(true), "1");
    EXPECT_EQ(FA::convert_bool_to_string(false), "0");
}

TEST(PfgAssistantConvert, NumbersTravelAsSignedDecimalText)
{
    // The 32 bits are kept and read as a signed number. From 2147483648 (2 to the power 31)
    // upwards the text is the value minus 4294967296, so 4294967295 becomes "-1". Reading the text
    // back restores the same DWORD.
    const struct
    {
        DWORD value;
        const char* text;
    } cases[] = {{0, "0"}, {2147483647u, "2147483647"}, {2147483648u, "-2147483648"}, {4294967295u, "-1"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(FA::convert_dword_to_string(c.value), c.text);
        EXPECT_EQ(FA::convert_string_to_dword(c.text), c.value) << c.text;
    }
    // Text without a number gives 0, which a caller cannot tell apart from a real "0".
    EXPECT_EQ(FA::convert_string_to_dword("abc"), 0u);
}

TEST(PfgAssistantConvert, EnumerationsTravelAsTheirNumberNeverTheirName)
{
    // The text is the enumerator's numeric value, so renumbering the enumeration would change what
    // existing text means. A name such as "ASX4" is not looked up and gives the invalid value.
    EXPECT_EQ(FA::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM_ASX4), "343");
    EXPECT_EQ(FA::convert_string_to_xml_enum("343"), PGM_COMMON_XML_ENUM_ASX4);
    EXPECT_EQ(FA::convert_string_to_xml_enum("ASX4"), PGM_COMMON_XML_ENUM__INVALID__);
}

TEST(PfgAssistantConvert, ConfigModesMapToTheProgrammingDataSchemes)
{
    // The schemes are written as numbers, so a renumbering of PGMIO_CONFIG_SCHEME fails here. The
    // invalid enumerator is a legal input of this map and has a scheme of its own, 25; the
    // operation mask map below refuses the same value.
    const struct
    {
        PGM_COMMON_XML_ENUM value;
        PGMIO_CONFIG_SCHEME expected;
    } cases[] = {
        {PGM_COMMON_XML_ENUM_PS, PGMIO_CONFIG_SCHEME(0)},
        {PGM_COMMON_XML_ENUM_FPP, PGMIO_CONFIG_SCHEME(10)},
        {PGM_COMMON_XML_ENUM_ASX1, PGMIO_CONFIG_SCHEME(7)},
        {PGM_COMMON_XML_ENUM_ASX4, PGMIO_CONFIG_SCHEME(13)},
        {PGM_COMMON_XML_ENUM_AVSTX8, PGMIO_CONFIG_SCHEME(20)},
        {PGM_COMMON_XML_ENUM_AVSTX16, PGMIO_CONFIG_SCHEME(21)},
        {PGM_COMMON_XML_ENUM_AVSTX32, PGMIO_CONFIG_SCHEME(22)},
        {PGM_COMMON_XML_ENUM_INTERNAL, PGMIO_CONFIG_SCHEME(14)},
        {PGM_COMMON_XML_ENUM__INVALID__, PGMIO_CONFIG_SCHEME(25)},
    };
    // The value doubles as the index of its name, so a failure prints the enumerator's text and
    // not just a number.
    for (const auto& c : cases)
        EXPECT_EQ(FA::map_enum_to_config_mode(c.value), c.expected) << PGM_COMMON_XML_ENUM_STRING[c.value];
}

TEST(PfgAssistantConvert, VoltageOperationAndSecurityMaps)
{
    // One table serves three maps because they share a signature; a map with another return type
    // would not fit the function pointer. The operation results are bit masks: PB gives 5, binary
    // 101, which includes the 1 of P but not the 2 of V.
    const struct
    {
        DWORD (*map)(PGM_COMMON_XML_ENUM);
        PGM_COMMON_XML_ENUM value;
        DWORD expected;
    } cases[] = {
        {FA::map_enum_to_svfe_voltage_type, PGM_COMMON_XML_ENUM_1_5V, 0},
        {FA::map_enum_to_svfe_voltage_type, PGM_COMMON_XML_ENUM_1_8V, 1},
        {FA::map_enum_to_svfe_voltage_type, PGM_COMMON_XML_ENUM_2_5V, 2},
        {FA::map_enum_to_svfe_voltage_type, PGM_COMMON_XML_ENUM_3_3V, 3},
        {FA::map_enum_to_svfe_voltage_type, PGM_COMMON_XML_ENUM_5_0V, 4},
        {FA::map_enum_to_pgm_op_mask, PGM_COMMON_XML_ENUM_P, 1},
        {FA::map_enum_to_pgm_op_mask, PGM_COMMON_XML_ENUM_V, 2},
        {FA::map_enum_to_pgm_op_mask, PGM_COMMON_XML_ENUM_PB, 5},
        {FA::map_enum_to_security_level, PGM_COMMON_XML_ENUM_0, 0},
        {FA::map_enum_to_security_level, PGM_COMMON_XML_ENUM_1, 1},
        {FA::map_enum_to_security_level, PGM_COMMON_XML_ENUM_2, 2},
        {FA::map_enum_to_security_level, PGM_COMMON_XML_ENUM_3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.map(c.value), c.expected) << PGM_COMMON_XML_ENUM_STRING[c.value];
}

TEST(PfgAssistantConvert, AValueOutsideAMapIsAnInternalErrorOfTheGeneratorCore)
{
    // Each input is a real enumerator that the map in question does not cover: P is fine as an
    // operation but is no voltage, and ON is neither a config mode nor a security level. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    const struct
    {
        void (*call)();
        const char* condition;
    } cases[] = {
        {[] { FA::map_enum_to_config_mode(PGM_COMMON_XML_ENUM_ON); }, "Fail to map xml enum to config mode"},
        {[] { FA::map_enum_to_svfe_voltage_type(PGM_COMMON_XML_ENUM_P); }, "Fail to map xml enum to svfe voltage type"},
        {[] { FA::map_enum_to_pgm_op_mask(PGM_COMMON_XML_ENUM__INVALID__); },
         "Fail to map xml enum to pgm operation mask"},
        {[] { FA::map_enum_to_security_level(PGM_COMMON_XML_ENUM_ON); }, "Fail to map xml enum to security level"},
    };
    for (const auto& c : cases)
    {
        const PFG_INTERNAL_ERROR error = internal_error_of(c.call);
        // The whole condition text is compared, so rewording an error in the maps means changing
        // this table too.
        EXPECT_EQ(error.condition, c.condition);
        EXPECT_EQ(error.module, "PFG_COMMON");
    }
}

TEST(PfgAssistantConvert, ExtensionsMapToFileTypesAndRpdDependsOnTheSecondaryFlag)
{
    // Extension 106 is listed with both flags and is the one shown to depend on them: 21 for a
    // secondary file, 8 otherwise. Extensions without a file type, here 90, 49 and -1, give 32 and
    // raise no internal error, unlike the enumeration maps.
    const struct
    {
        FIO_EXTENSION_TYPE extension;
        bool secondary;
        PFG_FILE_TYPE expected;
    } cases[] = {
        {84, false, PFG_FILE_TYPE(1)},   {85, false, PFG_FILE_TYPE(5)},  {86, false, PFG_FILE_TYPE(22)},
        {87, false, PFG_FILE_TYPE(23)},  {88, false, PFG_FILE_TYPE(24)}, {89, false, PFG_FILE_TYPE(2)},
        {91, false, PFG_FILE_TYPE(0)},   {101, true, PFG_FILE_TYPE(20)}, {103, false, PFG_FILE_TYPE(3)},
        {106, true, PFG_FILE_TYPE(21)},  {106, false, PFG_FILE_TYPE(8)}, {108, false, PFG_FILE_TYPE(4)},
        {113, false, PFG_FILE_TYPE(25)}, {90, false, PFG_FILE_TYPE(32)}, {49, true, PFG_FILE_TYPE(32)},
        {-1, false, PFG_FILE_TYPE(32)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FA::map_ext_to_pfg_file_type(c.extension, c.secondary), c.expected) << c.extension;
}

TEST(PfgAssistantConvert, PairLookupKeepsTheLastPairAndListOrder)
{
    const PFG_PARAM_LIST params = {{PFG_CMD_PARAM_RAW_FILE_ID, "a"},
                                   {PFG_CMD_PARAM_RAW_FILE_BITSWAP, "1"},
                                   {PFG_CMD_PARAM_RAW_FILE_ID, "b"},
                                   {PFG_CMD_PARAM_RAW_FILE_ID, "a"}};
    // Seeded with a marker so that the failed lookup can be seen to leave the caller's pair alone.
    PFG_PARAM_PAIR pair{PFG_CMD_PARAM_INVALID, "untouched"};
    EXPECT_FALSE(FA::find_param_pair(params, PFG_CMD_PARAM_RAW_FILE_TYPE, pair));
    EXPECT_EQ(pair.second, "untouched");
    EXPECT_TRUE(FA::find_param_pair(params, PFG_CMD_PARAM_RAW_FILE_ID, pair));
    EXPECT_EQ(pair, PFG_PARAM_PAIR(PFG_CMD_PARAM_RAW_FILE_ID, "a"));

    // The old entry is gone from the result, so the list is replaced and not appended to.
    // Duplicates are kept: a, b, a come back as three pairs in their original order.
    PFG_PARAM_LIST pairs = {{PFG_CMD_PARAM_INVALID, "old"}};
    FA::find_param_pair_list(params, PFG_CMD_PARAM_RAW_FILE_ID, pairs);
    EXPECT_EQ(pairs, (PFG_PARAM_LIST{{PFG_CMD_PARAM_RAW_FILE_ID, "a"},
                                     {PFG_CMD_PARAM_RAW_FILE_ID, "b"},
                                     {PFG_CMD_PARAM_RAW_FILE_ID, "a"}}));
}

TEST(PfgAssistantConvert, RefusedGroupsAndANullProjectEndInInternalErrors)
{
    PFG_PROJECT project = new_project();
    // A plain pointer into project, which has to stay alive as long as the cases below use it.
    PGM_COMMON_XML_PFG_PFG* root = project.get();
    const PFG_PARAM_LIST list = {{PFG_CMD_PARAM_RAW_FILE_ID, "a"}};
    const struct
    {
        const char* what;
        // Needs std::function because these lambdas capture root and list by reference. The two
        // null file cases cast nullptr to a type because get_file_options_element is overloaded
        // and a bare nullptr would be ambiguous.
        std::function<void()> call;
        const char* condition;
    } cases[] = {
        {"set invalid", [&] { FA::set(root, PFG_CMD_OPT_INVALID, list); }, "Unsupported option in psf set function"},
        {"set max", [&] { FA::set(root, PFG_CMD_OPT_MAX, list); }, "Unsupported option in psf set function"},
        {"set 9", [&] { FA::set(root, PGM_COMMON_XML_PFG_CMD_OPT_ENUM(9), list); },
         "Unsupported option in psf set function"},
        {"remove settings", [&] { FA::remove(root, PFG_CMD_OPT_SETTINGS, list); },
         "Unsupported option in psf remove function"},
        {"remove invalid", [&] { FA::remove(root, PFG_CMD_OPT_INVALID, list); },
         "Unsupported option in psf remove function"},
        {"get assignment", [&] { FA::get(root, PFG_CMD_OPT_ASSIGNMENT, list); },
         "Unsupported option in psf get function"},
        {"get settings", [&] { FA::get(root, PFG_CMD_OPT_SETTINGS, list); }, "Unsupported option in psf get function"},
        {"get output file", [&] { FA::get(root, PFG_CMD_OPT_OUTPUT_FILE, list); },
         "Unsupported option in psf get function"},
        {"get flash loader", [&] { FA::get(root, PFG_CMD_OPT_FLASH_LOADER, list); },
         "Unsupported option in psf get function"},
        {"get flash device", [&] { FA::get(root, PFG_CMD_OPT_FLASH_DEVICE, list); },
         "Unsupported option in psf get function"},
        {"set null project", [&] { FA::set(nullptr, PFG_CMD_OPT_RAW_FILE, list); }, "object"},
        {"query null project", [&] { FA::get_raw_file_ids(nullptr); }, "object"},
        {"null assignment", [&] { FA::get_input_file_path(root, nullptr); }, "assignment"},
        {"null output file",
         [&] { FA::get_file_options_element(static_cast<PGM_COMMON_XML_PFG_OUTPUT_FILE*>(nullptr)); }, "output_file"},
        {"null secondary file",
         [&] { FA::get_file_options_element(static_cast<PGM_COMMON_XML_PFG_SECONDARY_FILE*>(nullptr)); },
         "secondary_file"},
    };
    // All cases share one project, so a single comparison after the loop shows that none of the
    // refused calls changed it before failing.
    const std::string before = written(root);
    for (const auto& c : cases)
    {
        const PFG_INTERNAL_ERROR error = internal_error_of(c.call);
        EXPECT_EQ(error.condition, c.condition) << c.what;
        EXPECT_EQ(error.module, "PFG_COMMON") << c.what;
    }
    EXPECT_EQ(written(root), before);
}

}  // namespace
