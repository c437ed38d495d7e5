// The parse-only entry: handlers and file words in order, refusals named.
#include <cliframe.h>
#include <messaging.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

// Log shared by the handlers below. parse() clears it before it starts, so a check after parse()
// sees just the calls of that one command line.
std::vector<std::string> g_calls;

bool on_flag(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    g_calls.push_back("flag");
    return true;
}
bool on_value(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    g_calls.push_back(std::string("value=") + value);
    // The call is logged before the answer is given, so a refused value still counts:
    // "--script=bad" leaves one entry.
    return std::string(value) != "bad";
}
bool on_file(const char* word)
{
    g_calls.push_back(std::string("file=") + word);
    return std::string(word) != "refused.txt";
}

const ZEXE_OPTION_DEFINITION k_options[] = {
    {.long_name = "regtest", .handler = on_flag},
    {.long_name = "script", .kind = ACF_VARIABLE_TYPE_STRING, .handler = on_value},
    {},
};
const ZEXE_OPTION_DEFINITION* const k_tables[] = {k_options, nullptr};

bool parse(std::vector<const char*> words, std::string* refused)
{
    g_calls.clear();
    // Parsing starts at index 1. Without a program name in front, the first word of a case would
    // be skipped.
    words.insert(words.begin(), "prog");
    return zexe_parse_arguments(k_tables, static_cast<int>(words.size()), words.data(), on_file, refused);
}

}  // namespace

TEST(ZexeParse, CallsHandlersAndFileWordsInOrderOrNamesTheRefusedWord)
{
    MSG_CAPTURE capture;
    // A non-empty start value shows that a successful parse overwrites the string with an empty
    // one instead of leaving it alone.
    std::string refused = "stale";
    EXPECT_TRUE(parse({"a.cdf", "--regtest", "--script=s.tcl", "b.cdf"}, &refused));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"file=a.cdf", "flag", "value=s.tcl", "file=b.cdf"}));
    EXPECT_EQ(refused, "");

    struct CASE
    {
        std::vector<const char*> words;
        const char* refused;
        // Entries logged up to and including the refusing call: "a.cdf", "refused.txt", "b.cdf"
        // gives 2, while "--script" without a value is refused before its handler runs and gives
        // 0.
        size_t calls;
    } cases[] = {
        {{"--regtest", "--nope", "a.cdf"}, "--nope", 1},
        {{"--script=bad", "a.cdf"}, "--script=bad", 1},
        {{"a.cdf", "refused.txt", "b.cdf"}, "refused.txt", 2},
        {{"--script"}, "--script", 0},
    };
    for (const CASE& c : cases)
    {
        EXPECT_FALSE(parse(c.words, &refused)) << c.refused;
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(g_calls.size(), c.calls) << c.refused;
    }
    // The handlers post nothing themselves, so each of the four refusals must bring exactly one
    // message from the run.
    EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 4u);
}

// With the common options, --help and --version answer true once printed,
// and false with their message when the standard output takes nothing.
TEST(ZexeParse, HelpThatCannotReachTheStandardOutputIsNoSuccess)
{
    const ZEXE_OPTION_DEFINITION* const tables[] = {zexe_get_common_options(), k_options, nullptr};
    for (const char* word : {"--help", "--version"})
    {
        const char* const words[] = {"prog", word};
        MSG_CAPTURE capture;
        // Text still buffered from earlier output must leave before the descriptor is swapped, or
        // it would be written to the full device.
        std::fflush(stdout);
        const int kept = ::dup(STDOUT_FILENO);
        const int full = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(full, 0);
        ::dup2(full, STDOUT_FILENO);
        std::string refused = "stale";
        const bool parsed = zexe_parse_arguments(tables, 2, words, on_file, &refused);
        // The failed write leaves the stream's error flag set, and printing checks that flag, so
        // the second parse below would fail too without this.
        std::clearerr(stdout);
        ::dup2(kept, STDOUT_FILENO);
        ::close(kept);
        ::close(full);
        EXPECT_FALSE(parsed) << word;
        EXPECT_EQ(refused, "") << word;
        EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 290008)) << word;
        // The same words succeed once the output is back, and a null refused_word is accepted.
        EXPECT_TRUE(zexe_parse_arguments(tables, 2, words, on_file, nullptr)) << word;
    }
}
