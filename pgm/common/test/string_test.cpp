#include "internal_error.h"
#include "pgm_common_export.h"

#include <gtest/gtest.h>

namespace {

const DWORD NO_LIMIT = DWORD(-1);

std::string joined(const PGM_STRING_LIST& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += "[" + part + "]";
    return text;
}

struct SPLIT_CASE
{
    std::string text;
    std::string split;
    bool trim;
    bool keep_empty;
    DWORD max_count;
    PGM_STRING_LIST tokens;
    std::string suffix;
    bool remove_cr;
    std::string expected;
};

const SPLIT_CASE SPLIT_CASES[] = {
    {"a,,b", ",", true, false, NO_LIMIT, {}, "", false, "[a][b]"},
    {"a,,b", ",", true, true, NO_LIMIT, {}, "", false, "[a][][b]"},
    {"a,b,", ",", true, false, NO_LIMIT, {}, "", false, "[a][b]"},
    {"a,b,", ",", true, true, NO_LIMIT, {}, "", false, "[a][b][]"},
    {",", ",", true, true, NO_LIMIT, {}, "", false, "[][]"},
    {",", ",", true, false, NO_LIMIT, {}, "", false, ""},
    {"   ", ",", true, true, NO_LIMIT, {}, "", false, ""},
    {"a,b,c", ",", true, false, 2, {}, "", false, "[a][b,c]"},
    {"a,b,c", ",", true, false, 3, {}, "", false, "[a][b][c]"},
    {"abc", ",", true, false, NO_LIMIT, {}, "", false, "[abc]"},
    {"ab", "abc", true, false, NO_LIMIT, {}, "", false, "[ab]"},
    {"a::b:::c", "::", true, false, NO_LIMIT, {}, "", false, "[a][b][:c]"},
    {"a , b", ",", false, false, NO_LIMIT, {","}, "", false, "[a][b]"},
    {"a , b", ",", false, false, NO_LIMIT, {}, "", false, "[a ][ b]"},
    {"a \t,\t  b", ",", false, false, NO_LIMIT, {","}, "", false, "[a ][  b]"},
    {"(1,2),(3,4)", "),", true, false, NO_LIMIT, {}, ")", false, "[(1,2)][(3,4)]"},
    {"a\r\nb\r\n", "\n", false, false, NO_LIMIT, {}, "", true, "[a][b]"},
    {"a\r\nb\r\n", "\n", false, false, NO_LIMIT, {}, "", false, "[a\r][b\r]"},
    {" a | b ", "|", true, false, NO_LIMIT, {}, "!", false, "[a!][b]"},
    {"a  b", " ", true, true, NO_LIMIT, {}, "", false, "[a][][b]"},
};

TEST(SplitString, TableOfCases)
{
    for (const SPLIT_CASE& c : SPLIT_CASES)
        EXPECT_EQ(joined(PGM_COMMON::split_string(c.text, c.split, c.trim, c.keep_empty, c.max_count, c.tokens, c.suffix,
                                                  c.remove_cr)),
                  c.expected)
            << c.text << " at " << c.split;
}

TEST(BackupSplitString, TrimsTheRemainderAfterEachCut)
{
    EXPECT_EQ(joined(PGM_COMMON::backup_split_string("a  b", " ", true, true, NO_LIMIT, {}, "", false)), "[a][b]");
    for (const SPLIT_CASE& c : SPLIT_CASES)
        if (c.split.front() != ' ')
        {
            EXPECT_EQ(joined(PGM_COMMON::backup_split_string(c.text, c.split, c.trim, c.keep_empty, c.max_count, c.tokens,
                                                             c.suffix, c.remove_cr)),
                      c.expected)
                << c.text << " at " << c.split;
        }
}

TEST(SplitString, InternalErrorsInOrder)
{
    for (auto split : {PGM_COMMON::split_string, PGM_COMMON::backup_split_string})
    {
        EXPECT_EQ(internal_error_of([&] { split("a", ",", true, false, 1, {}, "", false); }),
                  "max_count != 0 && max_count != 1");
        EXPECT_EQ(internal_error_of([&] { split("", "", true, false, 0, {}, "", false); }),
                  "max_count != 0 && max_count != 1");
        EXPECT_EQ(internal_error_of([&] { split("", "", true, false, NO_LIMIT, {}, "", false); }), "!string.empty()");
        EXPECT_EQ(internal_error_of([&] { split("a", "", true, false, NO_LIMIT, {}, "", false); }), "!split.empty()");
    }
}

TEST(GetStringGroups, ParenthesisedWords)
{
    struct CASE
    {
        const char* text;
        DWORD group_size;
        const char* expected;
        const char* condition;
    } cases[] = {
        {"(1, 2), ( 3 ,4 )", 2, "[1][2]/[3][4]/", NO_INTERNAL_ERROR},
        {"(1, 2), ( 3 ,4 )", 3, "", "DWORD(words.size()) == group_size"},
        {"", 2, "", NO_INTERNAL_ERROR},
        {"1,2", NO_LIMIT, "", "group.at(0) == '(' && group.at(group.size()-1) == ')'"},
        {"(1,,2)", NO_LIMIT, "[1][2]/", NO_INTERNAL_ERROR},
        {"()", NO_LIMIT, "", "group.size() >= 3"},
        {"(,)", NO_LIMIT, "", "words.size() > 0"},
        {"(a)", 0, "", "group_size > 0 || group_size == DWORD(-1)"},
    };
    for (const CASE& c : cases)
    {
        std::string seen;
        EXPECT_EQ(internal_error_of([&] {
                      for (const PGM_STRING_LIST& group : PGM_COMMON::get_string_groups(c.text, c.group_size))
                          seen += joined(group) + "/";
                  }),
                  c.condition)
            << c.text;
        EXPECT_EQ(seen, c.expected) << c.text;
    }
}

TEST(GetDwordGroups, NumbersOfEveryRadix)
{
    PGM_DWORD_GROUPS groups = PGM_COMMON::get_dword_groups("(0x10, b11), (7, 8)", 2);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], (std::vector<DWORD>{16, 3}));
    EXPECT_EQ(groups[1], (std::vector<DWORD>{7, 8}));
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::get_dword_groups("(1, x)", 2); }),
              "Invalid string \"x\" to qword conversion");
}

TEST(CleaningLines, CommentsWhiteSpaceAndCarriageReturns)
{
    const PGM_STRING_LIST markers = {"//", "#"};
    EXPECT_EQ(PGM_COMMON::get_rid_white_space_and_comment("  a b = 1 // c # d", markers), "ab=1");
    EXPECT_EQ(PGM_COMMON::get_rid_white_space_and_comment("# all comment", markers), "");
    EXPECT_EQ(PGM_COMMON::get_rid_white_space_and_comment("x # y // z", markers), "x");
    EXPECT_EQ(PGM_COMMON::get_rid_white_space_and_comment("a\tb\r\n", {}), "ab");
    EXPECT_EQ(PGM_COMMON::get_rid_header_and_trailer_white_space_and_comment("  key = v  # c", {"#"}), "key = v");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::get_rid_white_space_and_comment("a", {"#", ""}); }), "comment.size()");
    EXPECT_EQ(PGM_COMMON::get_rid_carriage_return("a\r\nb\rc\r\n"), "a\nb\rc\n");
    EXPECT_EQ(PGM_COMMON::get_rid_carriage_return("a\rb"), "a\rb");
}

TEST(ReplacementDefaultValue, KeywordGroups)
{
    struct CASE
    {
        const char* text;
        const char* replacements;
        const char* result;
        const char* report;
    } cases[] = {
        {"W=__@WIDTH@__8__!WIDTH!__;", "WIDTH=16", "W=16;", "Replace key \"WIDTH\" from value \"8\" to \"16\"\n"},
        {"W=__@WIDTH@__8__!WIDTH!___;", "WIDTH=16", "W=16;", ""},
        {"__@WIDTH@__8__!WIDTH!__,__@WIDTH@__4__!WIDTH!__", " WIDTH = 2 ", "2,2",
         "Replace key \"WIDTH\" from value \"8\" to \"2\"\nReplace key \"WIDTH\" from value \"4\" to \"2\"\n"},
        {"W=__@WIDTH@__8__!WIDTH!__;", "DEPTH=4", "W=8;", ""},
        {"W=__@WIDTH@__8__!WIDTH!__;", "", "W=8;", ""},
        {"W=__@WIDTH@__8__!WIDTH!___;", "", "W=8;", ""},
        {"__@A@__1__!B!__ __@C@__2__!C!__", "", "__@A@__1__!B!__ 2", ""},
        {"a=__@A@__1__!A!__", "A=B=C", "a=B=C", "Replace key \"A\" from value \"1\" to \"B=C\"\n"},
        {"a=__@A@__1__!A!__", "A=", "a=", "Replace key \"A\" from value \"1\" to \"\"\n"},
        {"a=__@A@__1__!A!__", "A", "a=1", ""},
        {"a=__@A@__1__!A!__", "A=__@A@__x__!A!__", "a=x", "Replace key \"A\" from value \"1\" to \"__@A@__x__!A!__\"\n"},
    };
    for (const CASE& c : cases)
    {
        std::string text = c.text;
        testing::internal::CaptureStdout();
        PGM_COMMON::replacement_default_value(text, c.replacements, true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report) << c.text;
        EXPECT_EQ(text, c.result) << c.text << " with " << c.replacements;
    }
    std::string text = "x";
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::replacement_default_value(text, "=5", false); }), "key.size() > 0");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::replacement_default_value(text, "", "v", false); }), "key.size() > 0");
    text = "__@K@_!K!__";
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::replacement_default_value(text, "K", "v", false); }), NO_INTERNAL_ERROR);
    text = "__@K@__!K!__";
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::replacement_default_value(text, "K", "v", false); }),
              "(end_index - start_index) >= start.size()");
}

TEST(ReplacementDefaultValueGetKeywordIndex, MarkerPositions)
{
    size_t open_start, open_end, close_start, close_end, close_size;
    PGM_COMMON::replacement_default_value_get_keyword_index("x__@K@__d__!K!___", open_start, open_end, close_start,
                                                            close_end, close_size, 0);
    EXPECT_EQ(open_start, 1u);
    EXPECT_EQ(open_end, 5u);
    EXPECT_EQ(close_start, 9u);
    EXPECT_EQ(close_end, 13u);
    EXPECT_EQ(close_size, 4u);
    PGM_COMMON::replacement_default_value_get_keyword_index("__@K@__d__!K!__", open_start, open_end, close_start,
                                                            close_end, close_size, 1);
    EXPECT_EQ(open_start, std::string::npos);
    EXPECT_EQ(close_end, std::string::npos);
    EXPECT_EQ(close_size, 3u);
}

TEST(Wildcards, FindAndTest)
{
    EXPECT_EQ(PGM_COMMON::find_wildcard("a?b*c", true), 1u);
    EXPECT_EQ(PGM_COMMON::find_wildcard("a?b*c", false), 3u);
    EXPECT_EQ(PGM_COMMON::find_wildcard("a*b?c*", false), 3u);
    EXPECT_EQ(PGM_COMMON::find_wildcard("ab*", false), 2u);
    EXPECT_EQ(PGM_COMMON::find_wildcard("abc", true), std::string::npos);
    EXPECT_TRUE(PGM_COMMON::is_wildcard("dir/*.sof"));
    EXPECT_FALSE(PGM_COMMON::is_wildcard("dir/file.sof"));
    EXPECT_FALSE(PGM_COMMON::is_wildcard(std::string("dir\0*", 5)));
}

}  // namespace
