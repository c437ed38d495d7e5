// The framework object of zentrel_pfg in process: how -o settings are split,
// checked and kept per option group, which settings the check list finds
// untaken, the listing's column formatter and gates, and the catalog.
#include "pfg_cmd.h"
#include "pfg_cmd_msgs.h"
#include "pfg_project_test_support.h"

#include "settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the expected stored text of an enum setting by sending its name through the enum and back
// to a string. The tests therefore state "ASX4" or "1_8V" and hold no literal enum numbers of
// their own.
std::string number_of(const char* name)
{
    return PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_UTIL::convert_string_to_enum(name, true));
}

// Returns a copy of the first entry filed under the option. An option with no entry yields an
// empty list, so a test that must tell an absent group from an empty one looks at m_options
// itself.
PFG_PARAM_LIST group(const PFG_CMD_FRAMEWORK& framework, PGM_COMMON_XML_PFG_CMD_OPT_ENUM option)
{
    for (const PFG_CMD_OPTION_ENTRY& entry : framework.m_options)
        if (entry.first == option)
            return entry.second;
    return {};
}

// The separator is a whole run, so "mode==ASX4" gives "ASX4", while a blank inside the value
// survives, as in "a b.pem". Outer blanks and line ends are dropped. A missing value fails and
// clears both outputs, whereas "=x" succeeds with an empty name.
TEST(PfgCmdOptions, ASettingIsSplitAtItsFirstRunOfBlanksTabsAndEquals)
{
    const struct
    {
        const char* text;
        bool ok;
        const char* name;
        const char* value;
    } cases[] = {
        {"mode=ASX4", true, "mode", "ASX4"},        {" mode = ASX4 \r\n", true, "mode", "ASX4"},
        {"mode\tASX4", true, "mode", "ASX4"},       {"mode==ASX4", true, "mode", "ASX4"},
        {"pem_file=a b.pem", true, "pem_file", "a b.pem"}, {"=x", true, "", "x"},
        {"mode=", false, "", ""},                    {"mode", false, "", ""},
        {" \t\r\n", true, "kept", "kept"},
    };
    for (const auto& c : cases)
    {
        // Both outputs start with a marker, which separates "cleared" from "not touched": "mode="
        // must leave them empty, but an all-blank setting succeeds and must leave "kept" in place.
        std::string name = "kept";
        std::string value = "kept";
        EXPECT_EQ(PFG_CMD_FRAMEWORK::extract_option_value(c.text, name, value), c.ok) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(PfgCmdOptions, ValuesAreStoredInTheEncodingsOfTheParameterLists)
{
    PFG_CMD_FRAMEWORK framework;
    testing::internal::CaptureStdout();
    // The last setting is only blanks. It is accepted and stores nothing, which the count of three
    // groups further down confirms.
    for (const char* setting : {"bitswap=on", "mode=ASX4", "compression=OFF", "voltage=1_8V", "password=a=b", "  "})
        EXPECT_TRUE(framework.collect_options(setting)) << setting;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // bitswap names 15 (boolean class) and 21 (text, stored as given).
    EXPECT_EQ(group(framework, PFG_CMD_OPT_OUTPUT_FILE),
              (PFG_PARAM_LIST{{PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP, "1"},
                              {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP, "on"},
                              {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE, number_of("1_8V")}}));
    // An enum setting is stored as the converted text of its enum, not as the word typed by the
    // user.
    EXPECT_EQ(group(framework, PFG_CMD_OPT_SETTINGS),
              (PFG_PARAM_LIST{{PFG_CMD_PARAM_SETTINGS_MODE, number_of("ASX4")}}));
    // Collecting "mode" has a second effect besides the stored parameter: it also sets the
    // framework's configuration mode.
    EXPECT_EQ(framework.m_config_mode, PGMIO_AS_X4);
    // Here "OFF" keeps its spelling and letter case, unlike the boolean bitswap parameter above,
    // whose "on" became "1". The password is split at its first equals sign only, so the second
    // one belongs to the value.
    EXPECT_EQ(group(framework, PFG_CMD_OPT_BITSTREAM),
              (PFG_PARAM_LIST{{PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, "OFF"},
                              {PFG_CMD_PARAM_BITSTREAM_PATH_PASSWORD, "a=b"}}));
    // Groups in the order of first use.
    ASSERT_EQ(framework.m_options.size(), 3u);
    // voltage was given after mode and compression, yet it joins the group that bitswap opened
    // first. A later setting extends its group without moving it, so three groups result from five
    // stored settings.
    EXPECT_EQ(framework.m_options[0].first, PFG_CMD_OPT_OUTPUT_FILE);
    EXPECT_EQ(framework.m_options[1].first, PFG_CMD_OPT_SETTINGS);
    EXPECT_EQ(framework.m_options[2].first, PFG_CMD_OPT_BITSTREAM);
}

// A refused setting has entered its parameters and keeps no value.
TEST(PfgCmdOptions, ARefusedSettingKeepsNoValue)
{
    PFG_CMD_FRAMEWORK framework;
    testing::internal::CaptureStdout();
    // A boolean parameter accepts "on" but not "true". The refused text is still remembered,
    // because the second call is reported as a duplicate and its message quotes "true" as the
    // earlier value.
    EXPECT_FALSE(framework.collect_options("bitswap=true"));
    EXPECT_FALSE(framework.collect_options("bitswap=on"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Option \"bitswap\" does not support value \"true\"\nFound duplicated option: bitswap (\"true\" and \"on\")\n");
    EXPECT_TRUE(framework.m_options.empty());
    // No mode was collected, so the configuration mode still has the value a new framework starts
    // with.
    EXPECT_EQ(framework.m_config_mode, PGMIO_ILLEGAL_SCHEME);
}

// A name counts as taken when any parameter answering to it was taken; each
// other entered name is posted once per parameter left.
TEST(PfgCmdOptions, TheCheckListPostsTheNamesNothingTook)
{
    PFG_CMD_FRAMEWORK framework;
    testing::internal::CaptureStdout();
    for (const char* setting : {"bitswap=on", "flash_loader=ZT1A", "compression=on"})
        ASSERT_TRUE(framework.collect_options(setting));
    // Ends the capture begun above; the text itself is of no interest here.
    testing::internal::GetCapturedStdout();
    // bitswap entered two parameters and only the secondary file one is taken. That is enough for
    // the name, so bitswap must not appear among the errors below.
    EXPECT_TRUE(framework.set_option_check_list(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP));
    EXPECT_TRUE(framework.set_option_check_list(PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION));
    // mode was never collected, so there is no entry to mark and the call returns false.
    EXPECT_FALSE(framework.set_option_check_list(PFG_CMD_PARAM_SETTINGS_MODE));
    MSG_CAPTURE capture;
    EXPECT_FALSE(framework.check_option_check_list());
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Option \"flash_loader\" does not belong to any output file or secondary file(s)."});
    // Taking the last open parameter makes the same check pass, so a failed check leaves the list
    // usable and can be repeated.
    framework.set_option_check_list(PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER);
    EXPECT_TRUE(framework.check_option_check_list());
}

TEST(PfgCmdOptions, ParametersBelongToTheirOptionGroups)
{
    // The pairs sit on both ends of each group's range, for example 14 and 38 for the output file
    // and 40 and 77 for the flash device; the flash loader has 39 alone. A parameter inserted into
    // the enum shifts these borders and shows up here. 0 and 119 lie outside and give
    // PFG_CMD_OPT_MAX.
    const std::pair<unsigned, PGM_COMMON_XML_PFG_CMD_OPT_ENUM> cases[] = {
        {0, PFG_CMD_OPT_MAX},           {1, PFG_CMD_OPT_RAW_FILE},      {4, PFG_CMD_OPT_RAW_FILE},
        {5, PFG_CMD_OPT_ASSIGNMENT},    {11, PFG_CMD_OPT_ASSIGNMENT},   {12, PFG_CMD_OPT_SETTINGS},
        {13, PFG_CMD_OPT_SETTINGS},     {14, PFG_CMD_OPT_OUTPUT_FILE},  {38, PFG_CMD_OPT_OUTPUT_FILE},
        {39, PFG_CMD_OPT_FLASH_LOADER}, {40, PFG_CMD_OPT_FLASH_DEVICE}, {77, PFG_CMD_OPT_FLASH_DEVICE},
        {78, PFG_CMD_OPT_BITSTREAM},    {118, PFG_CMD_OPT_BITSTREAM},   {119, PFG_CMD_OPT_MAX},
    };
    for (const auto& [param, option] : cases)
        EXPECT_EQ(PGM_COMMON_XML_PFG_CMD_UTIL::get_option_enum_of_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM(param)),
                  option)
            << param;
    // The type does not follow from the group: within the bitstream range 78 to 118, parameter 95
    // is boolean, 113 an enum and 118 a string. The numbers outside the groups have no type.
    const std::pair<unsigned, PGM_XML_TYPE> types[] = {
        {0, PGM_XML_TYPE_NONE},   {2, PGM_XML_TYPE_BOOL},   {95, PGM_XML_TYPE_BOOL},  {117, PGM_XML_TYPE_BOOL},
        {10, PGM_XML_TYPE_DWORD}, {73, PGM_XML_TYPE_DWORD}, {1, PGM_XML_TYPE_STRING}, {118, PGM_XML_TYPE_STRING},
        {13, PGM_XML_TYPE_ENUM},  {113, PGM_XML_TYPE_ENUM}, {119, PGM_XML_TYPE_NONE},
    };
    for (const auto& [param, type] : types)
        EXPECT_EQ(PGM_COMMON_XML_PFG_CMD_UTIL::get_type_of_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM(param)), type)
            << param;
}

TEST(PfgCmdListing, EntriesWrapAtColumn80UnderA36BlankIndent)
{
    // The option name is padded to this width, and continuation lines start with the same number
    // of blanks.
    const std::string indent(36, ' ');
    // At 50 characters this word cannot fit after the indent, since 36 + 50 = 86. It is put on a
    // line of its own and runs past column 80 unbroken.
    const std::string long_word(50, 'w');
    const struct
    {
        std::string option;
        std::string description;
        // Each word is followed by one blank, which does not count towards the limit: 36 + 44 = 80
        // stays on the line, 36 + 45 = 81 wraps. Double blanks in the description collapse to one,
        // and a 40-character option gets no padding.
        std::string entry;
    } cases[] = {
        {"mode", "one  two", "mode" + std::string(32, ' ') + "one two "},
        {std::string(40, 'o'), "first second", std::string(40, 'o') + "first second "},
        {"x", std::string(44, 'a'), "x" + std::string(35, ' ') + std::string(44, 'a') + " "},
        {"x", std::string(45, 'a'), "x" + std::string(35, ' ') + "\n" + indent + std::string(45, 'a') + " "},
        {"x", "a " + long_word + " b",
         "x" + std::string(35, ' ') + "a \n" + indent + long_word + " \n" + indent + "b "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PFG_CMD_FRAMEWORK::format_option_string(c.option, c.description), c.entry) << c.description;
}

// Broken invariants of the command line are internal errors of its module.
TEST(PfgCmdListing, AnEntryWithoutNameOrDescriptionAndASetWithoutProjectAreInternalErrors)
{
    // One condition covers both arguments; here the empty description alone breaks it.
    const PFG_INTERNAL_ERROR empty = internal_error_of([] { PFG_CMD_FRAMEWORK::format_option_string("mode", ""); });
    EXPECT_EQ(empty.condition, "!option.empty() && !description.empty()");
    EXPECT_EQ(empty.module, "PFG_CMD");
    // A new framework has no project yet, so set_option must stop at its m_pfg check.
    PFG_CMD_FRAMEWORK framework;
    EXPECT_EQ(internal_error_of([&] { framework.set_option(PFG_CMD_OPT_SETTINGS); }).condition, "m_pfg");
}

// A gate opened by its setting lists its parameters, with the name alone
// where the database has no description.
TEST(PfgCmdListing, AnOpenedGateListsItsParameters)
{
    PFG_CMD_FRAMEWORK framework;
    testing::internal::CaptureStdout();
    // Baseline listing, taken before any override is set. The hidden and disabled parameters are
    // also looked up in this text at the end.
    framework.list_options();
    const std::string closed = testing::internal::GetCapturedStdout();
    CFG_TEST_OVERRIDE settings;
    // The same framework lists again after this, so the gate has to be read at each listing and
    // not once at construction.
    settings.set("QUENBY_ENABLE_JTAG_SECURITY_OPTION", "on");
    testing::internal::CaptureStdout();
    framework.list_options();
    const std::string open = testing::internal::GetCapturedStdout();
    // The leading line break ties the match to the start of a line, so the name inside another
    // entry's description would not count.
    EXPECT_EQ(closed.find("\nenable_jtag_security"), std::string::npos);
    EXPECT_NE(open.find("\nenable_jtag_security"), std::string::npos) << open;
    // power_on_scheme has no description in the database: its name alone.
    settings.set("QUENBY_ENABLE_POWER_ON_SCHEME_OPTION", "on");
    testing::internal::CaptureStdout();
    // format_option_string raises an internal error on an empty description, so a parameter
    // without one must be listed without going through it. The guarded run returning true shows
    // that the listing completes.
    EXPECT_TRUE(msg_run_guarded([&] { framework.list_options(); }));
    const std::string named = testing::internal::GetCapturedStdout();
    EXPECT_NE(named.find("\npower_on_scheme\n\n"), std::string::npos) << named;
    // The trailing blank is the start of the padding, which keeps longer names beginning with
    // "password" from matching.
    EXPECT_EQ(closed.find("\npassword "), std::string::npos) << "hidden";
    EXPECT_EQ(closed.find("\nkey2 "), std::string::npos) << "disabled";
}

TEST(PfgCmdListing, TheInputTypesOfAnOutputTypeByTheirDefaultExtensions)
{
    // Each extension is followed by a blank, including the last one. Reading back() relies on the
    // SVF list not being empty; an unknown output type gives an empty string.
    EXPECT_EQ(PFG_CMD_FRAMEWORK::list_input_file_types(PFG_SVF_FILE_TYPE).back(), ' ');
    EXPECT_NE(PFG_CMD_FRAMEWORK::list_input_file_types(PFG_RBF_FILE_TYPE).find(".sof "), std::string::npos);
    EXPECT_EQ(PFG_CMD_FRAMEWORK::list_input_file_types(PFG_INVALID_FILE_TYPE), "");
}

TEST(PfgCmdMessages, EveryMessageWithItsIdAndText)
{
    const std::string list = "Use \"-l\" or \"--list\" option to display supported file type information.";
    const struct
    {
        // Takes ownership of the message that the factory call returns, so the table frees them
        // all at the end of the test.
        std::unique_ptr<MSG_E> message;
        unsigned id;
        std::string text;
    } cases[] = {
        {std::unique_ptr<MSG_E>(MSG_PFG_CMD::E::MISSING_FILE("a.sof")), 19509, "Cannot locate file a.sof."},
        {std::unique_ptr<MSG_E>(MSG_PFG_CMD::E::INCOMPLETE_COMMAND()), 19510,
         "Incomplete command. Use \"-h\" or \"--help\" option to display command information."},
        {std::unique_ptr<MSG_E>(MSG_PFG_CMD::E::UNSUPPORTED_OUTPUT_FILE_TYPE("xyz")), 19511,
         "Unsupported output file type (xyz). " + list},
        {std::unique_ptr<MSG_E>(MSG_PFG_CMD::E::UNSUPPORTED_SECONDARY_FILE_TYPE("map")), 19512,
         "Unsupported secondary file type (map). " + list},
        {std::unique_ptr<MSG_E>(MSG_PFG_CMD::E::FILE_AND_OPT_MISMATCH("mode")), 19513,
         "Option \"mode\" does not belong to any output file or secondary file(s)."},
        {std::unique_ptr<MSG_E>(MSG_PFG_CMD::E::FAIL_TO_PARSE_FILE("RBF", "a.rbf", "The file is corrupted.")), 20413,
         "Failed to parse RBF file a.rbf. The file is corrupted."},
        {std::unique_ptr<MSG_E>(MSG_PFG_CMD::E::EXCLUSIVE_OPTIONS("c|convert", "helper_image")), 20544,
         "Option \"c|convert\" and \"helper_image\" must be exclusive to each other for a successful file "
         "generation."},
        {std::unique_ptr<MSG_E>(MSG_PFG_CMD::E::UNSUPPORTED_INPUT_FILE_TYPE_W_INFO_OPTION("rbf")), 20819,
         "Unsupported input file type (rbf). Use \"--help=i\" option to display supported input file type(s)."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.message->get_id(), c.id);
        EXPECT_EQ(c.message->get_text(), c.text);
    }
    // The order of the id table counts as well: 20819 stands between 19511 and 19512, not in
    // numeric order.
    EXPECT_EQ(std::vector<unsigned>(pfg_cmd_msg_ids, pfg_cmd_msg_ids + PFG_CMD_MSG_ID_COUNT),
              (std::vector<unsigned>{19509, 19510, 19511, 20819, 19512, 19513, 20413, 20544}));
    for (MSG_POST_TYPE type : pfg_cmd_msg_id_types)
        EXPECT_EQ(type, MSG_POST_TYPE_ERROR);
}

}  // namespace
