// The argument parser through its results, the caller's variables, the
// settings it sets and the lines it prints.
#include "internal_error.h"
#include "pgm_common_export.h"

#include "settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::string RED = "\033[0;31m", MAGENTA = "\033[0;35m", RESET = "\033[0m";

std::string error_line(const std::string& text)
{
    return RED + "Error: " + text + RESET + "\n";
}

// A table of three entries over variables of its own.
struct TABLE
{
    bool verbose = false;
    int count = 0;
    std::string device;
    PGM_COMMON_CMD_ARG_STRUCT entries[3] = {
        {"verbose", PGM_COMMON_CMD_ARG_FLAG, &verbose, false, false, "talk more"},
        {"count", PGM_COMMON_CMD_ARG_INTEGER, &count, false, false, "how many"},
        {"device", PGM_COMMON_CMD_ARG_STRING, &device, true, true, "device name"},
    };
};

struct PARSE
{
    DWORD result;
    PGM_STRING_LIST paths;
    PGM_STRING_LIST applied;
    std::string output;
};

PARSE parse(TABLE& table, std::vector<const char*> words)
{
    words.insert(words.begin(), "prog");
    PARSE parsed;
    testing::internal::CaptureStdout();
    parsed.result =
        PGM_COMMON_CMD::parse_argument(int(words.size()), words.data(), 3, table.entries, parsed.paths, &parsed.applied);
    parsed.output = testing::internal::GetCapturedStdout();
    return parsed;
}

TEST(CommandArguments, AppliesFlagsNumbersAndTexts)
{
    TABLE table;
    PARSE parsed = parse(table, {"--verbose", "--count=12", "---DEVICE=ep2", "a.sof", "b.pof"});
    EXPECT_EQ(parsed.result, 0u);
    EXPECT_TRUE(table.verbose);
    EXPECT_EQ(table.count, 12);
    EXPECT_EQ(table.device, "EP2");
    EXPECT_EQ(parsed.paths, (PGM_STRING_LIST{"a.sof", "b.pof"}));
    EXPECT_EQ(parsed.applied, (PGM_STRING_LIST{"verbose", "count", "DEVICE"}));
    EXPECT_EQ(parsed.output, "");

    TABLE on;
    on.verbose = true;
    EXPECT_EQ(parse(on, {"-verbose", "--count=-0x10"}).result, 0u);
    EXPECT_FALSE(on.verbose);
    EXPECT_EQ(on.count, -16);
}

TEST(CommandArguments, FaultyArgumentsStopTheParseWithTheirLine)
{
    struct CASE
    {
        std::vector<const char*> words;
        DWORD result;
        std::string line;
    };
    const CASE cases[] = {
        {{"--verbose", "--verbose"}, 3, "Duplication FLAG argument: verbose"},
        {{"--count=1", "--COUNT=2"}, 3, "Duplication INTEGER argument: COUNT"},
        {{"--verbose=1"}, 5, "FLAG argument shouldn't have \"=\" sign and any value: verbose (verbose=1)"},
        {{"--count"}, 5, "INT and STR argument expected to have \"=\" between argument and value: count"},
        {{"--count="}, 5, "INT and STR argument's value cannot be empty string: count (count=)"},
        {{"--count=abc"}, 6, "Unable to convert the argument's value to integer: count"},
        {{"--colour"}, 2, "Argument: colour (colour) is not supported"},
        {{"-"}, 2, "Argument:  () is not supported"},
        {{"--=5"}, 2, "Argument:  (=5) is not supported"},
    };
    for (const CASE& c : cases)
    {
        TABLE table;
        PARSE parsed = parse(table, c.words);
        EXPECT_EQ(parsed.result, c.result) << c.line;
        EXPECT_EQ(parsed.output, error_line(c.line));
    }
    TABLE table;
    PARSE parsed = parse(table, {"--verbose", "x.sof", "--count=7", "--verbose", "--device=late"});
    EXPECT_EQ(parsed.result, 3u);
    EXPECT_TRUE(table.verbose) << "the first use stands";
    EXPECT_EQ(table.count, 7) << "arguments before the fault keep their values";
    EXPECT_EQ(table.device, "");
    EXPECT_EQ(parsed.paths, PGM_STRING_LIST{"x.sof"});
}

TEST(CommandArguments, IniArgumentsSetSettingsBeforeTheCallersArguments)
{
    TABLE table;
    PARSE parsed = parse(table, {"--ini=PGM_CMD_TEST_A=1", "--colour", "--ini=PGM_CMD_TEST_B=x=y", "--ini=PGM_CMD_TEST_A=2"});
    EXPECT_EQ(parsed.result, 2u);
    EXPECT_EQ(cfg_get_value("PGM_CMD_TEST_A"), "2");
    EXPECT_EQ(cfg_get_value("PGM_CMD_TEST_B"), "x=y");
    EXPECT_TRUE(cfg_zexe_ini_was_applied());
}

TEST(CommandArguments, MalformedIniArgumentsSetNothing)
{
    // The settings notice cannot be taken back: look at it in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* word : {"--ini=PGM_CMD_TEST_C", "--ini=PGM_CMD_TEST_C=", "--ini==value"})
    {
        EXPECT_EXIT(
            {
                TABLE table;
                PARSE parsed = parse(table, {word});
                bool refused = parsed.result == 5 && parsed.output.find("Internal INI must follow format") != std::string::npos;
                std::exit(refused && !cfg_zexe_ini_was_applied() && cfg_get_value("PGM_CMD_TEST_C").empty() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << word;
    }
    TABLE table;
    EXPECT_EQ(parse(table, {"--INI=PGM_CMD_TEST_D=1"}).result, 0u) << "stored only";
    EXPECT_EQ(cfg_get_value("PGM_CMD_TEST_D"), "");
    EXPECT_EQ(parse(table, {"--INI=a=1", "--INI=b=2"}).result, 3u) << "the upper-case spelling is not exempt";
}

TEST(CommandArguments, TablesMustNotUseBuiltInNames)
{
    for (const char* name : {"INI", "Unhide_All_Arg"})
    {
        bool flag = false;
        std::string text;
        PGM_COMMON_CMD_ARG_STRUCT entries[] = {
            {"verbose", PGM_COMMON_CMD_ARG_FLAG, &flag, false, false, ""},
            {name, PGM_COMMON_CMD_ARG_STRING, &text, false, false, ""},
        };
        const char* argv[] = {"prog", "--verbose"};
        PGM_STRING_LIST paths;
        testing::internal::CaptureStdout();
        EXPECT_EQ(PGM_COMMON_CMD::parse_argument(2, argv, 2, entries, paths), 4u);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(flag);
        EXPECT_EQ(output, std::string(name) == "INI" ? error_line("\"ini\" has been used for internal STRING argument")
                                                     : error_line("\"unhide_all_arg\" has been used for internal FLAG argument"));
    }
}

TEST(CommandArguments, HelpPageListsTheCurrentValues)
{
    TABLE table;
    table.count = 3;
    const PGM_COMMON_CMD_HELP_STRUCT usage[] = {{0, "prog [options] files"}, {2, "100%% sure"}};
    const auto info = [](int indent, const std::string& text) {
        std::string line = MAGENTA;
        for (int i = 0; i < indent; ++i)
            line += "   ";
        return line + text + RESET + "\n";
    };
    const std::string lists = info(0, "\n*********** Updated Arguments ***********") +
                              info(0, "\nList of FLAG arguments:\n") + info(1, "1) verbose (FALSE) : talk more") +
                              info(0, "\nList of INTEGER arguments:\n") + info(1, "1) count (3) : how many") +
                              info(0, "\nList of STRING arguments:\n");
    const std::string tail = info(0, "\n*********** Usage ***********\n") + info(0, "Usage:\n") +
                             info(0, "prog [options] files") + info(2, "100% sure") + info(0, "\n");
    testing::internal::CaptureStdout();
    PGM_COMMON_CMD::print_help(false, 3, table.entries, {}, 2, usage);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              info(0, "\nFormat:\n") + info(1, "1) FLAG: --flag") + info(1, "2) INTEGER: --integer=123") +
                  info(1, "3) STRING: --string=abc or --string=\"abc\"") + lists + tail);

    PARSE parsed = parse(table, {"--unhide_all_arg", "--device=ab", "f.pof"});
    ASSERT_EQ(parsed.result, 0u);
    EXPECT_FALSE(table.entries[2].hidden);
    testing::internal::CaptureStdout();
    PGM_COMMON_CMD::print_help(true, 3, table.entries, parsed.paths, 2, usage);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              lists + info(1, "1) device (AB) : device name") + info(0, "\nList of filepaths:\n") +
                  info(1, "1) f.pof") + tail);
}

TEST(CommandArguments, PrintsColouredIndentedLines)
{
    testing::internal::CaptureStdout();
    PGM_COMMON_MSG::print_msg(PGM_COMMON_MSG_ERROR, 2, "bad %d", 7);
    PGM_COMMON_MSG::print_msg(PGM_COMMON_MSG_WARNING, 0, "w");
    PGM_COMMON_MSG::print_msg(PGM_COMMON_MSG_DEBUG, 1, "d");
    PGM_COMMON_MSG::print_msg(PGM_COMMON_MSG_NORMAL, 1, "plain");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), RED + "      Error: bad 7" + RESET + "\n" + "\033[0;34mWarning: w" +
                                                          RESET + "\n" + "\033[0;36m   Debug: d" + RESET + "\n" +
                                                          "   plain\n");
}

TEST(CommandArguments, SplitsBuiltInArgumentsFromTheRest)
{
    TABLE table;
    const char* argv[] = {"prog", "--Verbose=1", "file", "-count", "--other", "--device"};
    PGM_STRING_LIST others, matched;
    PGM_COMMON_CMD::split_arg(6, argv, 3, table.entries, others, matched);
    EXPECT_EQ(matched, (PGM_STRING_LIST{"--Verbose=1", "-count", "--device"}));
    EXPECT_EQ(others, (PGM_STRING_LIST{"file", "--other"}));
    EXPECT_EQ(PGM_COMMON_CMD::print_arg_value(table.entries, 0), "FALSE");
}

TEST(CommandArguments, BrokenTablesAndCallsAreInternalErrors)
{
    bool flag = false;
    int number = 0;
    PGM_COMMON_CMD_ARG_STRUCT bad_kind[] = {{"a", PGM_COMMON_CMD_ARG_MAX, &flag, false, false, ""}};
    PGM_COMMON_CMD_ARG_STRUCT no_variable[] = {{"a", PGM_COMMON_CMD_ARG_FLAG, nullptr, false, false, ""}};
    PGM_COMMON_CMD_ARG_STRUCT twice[] = {{"level", PGM_COMMON_CMD_ARG_FLAG, &flag, false, false, ""},
                                         {"Level", PGM_COMMON_CMD_ARG_INTEGER, &number, false, false, ""}};
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_CMD::unit_test(1, bad_kind); }),
              "arg_list[arg_index].type < PGM_COMMON_CMD_ARG_MAX");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_CMD::unit_test(1, no_variable); }), "arg_list[arg_index].ptr != NULL");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_CMD::unit_test(2, twice); }), "Found duplicated argument Level");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_CMD::print_arg_value(bad_kind, 0); }), "type < PGM_COMMON_CMD_ARG_MAX");

    TABLE table;
    testing::internal::CaptureStdout();
    PGM_COMMON_CMD::unit_test(3, table.entries);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\033[0;36m   Debug: Total of supported argument count: 3" + RESET + "\n");

    PGM_STRING_LIST paths{"left over"};
    const char* argv[] = {"prog"};
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_CMD::parse_argument(1, argv, 3, table.entries, paths); }),
              "filepaths.size() == 0");
    paths.clear();
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_CMD::parse_argument(PGM_STRING_LIST{}, 0, table.entries, paths); }),
              "check_list.size() > 0");
    testing::internal::CaptureStdout();
    EXPECT_EQ(PGM_COMMON_CMD::parse_argument(PGM_STRING_LIST{"--verbose", "--verbose"}, 1, bad_kind, paths), 2u)
        << "an entry of the kind MAX is not supported";
    testing::internal::GetCapturedStdout();
}

}  // namespace
