#include "threads.h"

#include "genutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ThrProcessFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("thr_process_" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

THR_PROCESS_RESULT run_captured(const std::vector<std::string>& arguments, unsigned long timeout_ms = 0)
{
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    options.timeout_ms = timeout_ms;
    THR_PROCESS_RESULT result;
    thr_run_process(arguments, options, result);
    return result;
}

TEST(ThrProcess, ReportsTheExitStatusOfTheProgram)
{
    struct CASE
    {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"sh", "-c", "exit 7"}, 7},
        {{"sh", "-c", "kill -TERM $$"}, 128 + 15},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(thr_run(c.arguments), c.status) << c.arguments.back();
}

TEST(ThrProcess, AProgramThatCannotStartIsNoSuccess)
{
    THR_PROCESS_RESULT result = run_captured({"no-such-program-here"});
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.status, 127);
    EXPECT_NE(result.error_text.find("no-such-program-here"), std::string::npos) << result.error_text;

    EXPECT_EQ(thr_run(std::vector<std::string>{}), 127);
    EXPECT_EQ(thr_run(static_cast<const char*>(nullptr)), 127);
    EXPECT_EQ(thr_run("unbalanced 'quote"), 127);
}

TEST(ThrProcess, HandsEveryArgumentOverLiterally)
{
    THR_PROCESS_RESULT result =
        run_captured({"printf", "%s|", "a b", "$HOME", "; touch x", "'q'", "`id`", "*", ""});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "a b|$HOME|; touch x|'q'|`id`|*||");
}

TEST(ThrProcess, KeepsStandardOutputAndErrorApartAndTakesLargeOutput)
{
    THR_PROCESS_RESULT result = run_captured({"sh", "-c", "echo out; echo err >&2"});
    EXPECT_EQ(result.output, "out\n");
    EXPECT_EQ(result.error_output, "err\n");

    result = run_captured({"head", "-c", "1000000", "/dev/zero"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.size(), 1000000u);
}

// The input reaches the program's standard input whole (more than a pipe
// holds at once) and then ends; a program that reads none of it neither
// hangs the caller nor ends it by SIGPIPE.
TEST(ThrProcess, SendsTheInputTextToTheProgram)
{
    const std::string large(1 << 20, 'x');
    const struct
    {
        std::vector<std::string> arguments;
        std::string input;
        std::string output;
    } cases[] = {
        {{"cat"}, "line one\nline two\n", "line one\nline two\n"},
        {{"wc", "-c"}, large, std::to_string(large.size()) + "\n"},
        {{"sh", "-c", "echo $#"}, "$(id)", "0\n"},
        {{"true"}, large, ""},
    };
    for (const auto& c : cases)
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        options.send_input = true;
        options.input = c.input;
        THR_PROCESS_RESULT result;
        EXPECT_TRUE(thr_run_process(c.arguments, options, result)) << c.arguments[0] << result.error_output;
        EXPECT_EQ(result.output, c.output) << c.arguments[0];
    }
}

// The environment entries reach the program beside the caller's variables,
// one of the caller's of the same name replaced; without entries the
// program gets the caller's environment as it is.
TEST(ThrProcess, GivesTheProgramItsEnvironmentEntries)
{
    setenv("THR_TEST_CALLER", "caller", 1);
    setenv("THR_TEST_REPLACED", "old", 1);
    const std::vector<std::string> print = {"sh", "-c",
                                            "echo \"$THR_TEST_CALLER|$THR_TEST_REPLACED|$THR_TEST_ADDED\"; env | "
                                            "grep -c '^THR_TEST_REPLACED='"};
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    options.environment = {{"THR_TEST_REPLACED", "new value; $(id)"}, {"THR_TEST_ADDED", "added"}};
    THR_PROCESS_RESULT result;
    ASSERT_TRUE(thr_run_process(print, options, result)) << result.error_output;
    EXPECT_EQ(result.output, "caller|new value; $(id)|added\n1\n");

    options.environment.clear();
    ASSERT_TRUE(thr_run_process(print, options, result));
    EXPECT_EQ(result.output, "caller|old|\n1\n");
    EXPECT_STREQ(getenv("THR_TEST_REPLACED"), "old");
    unsetenv("THR_TEST_CALLER");
    unsetenv("THR_TEST_REPLACED");
}

TEST_F(ThrProcessFolder, ACommandLineRunsWithoutAShell)
{
    fs::path marker = m_folder / "marker";
    // "&&" is only a word here: true runs and ignores it, touch never runs.
    EXPECT_EQ(thr_run(("true && touch " + marker.string()).c_str()), 0);
    EXPECT_FALSE(fs::exists(marker));

    EXPECT_EQ(thr_run("sh -c 'exit 3'"), 3);
    EXPECT_EQ(thr_run(("touch " + thr_quote_argument((m_folder / "a b;c").string())).c_str()), 0);
    EXPECT_TRUE(fs::exists(m_folder / "a b;c"));
}

TEST_F(ThrProcessFolder, ASystemCommandGoesThroughTheShell)
{
    EXPECT_EQ(thr_system("exit 5"), 5);
    fs::path file = m_folder / "it's here";
    EXPECT_EQ(thr_system(("echo shell > " + thr_quote_argument(file.string())).c_str()), 0);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(thr_system(""), 127);
}

TEST(ThrCommandWords, SplitsByQuotingRulesWithoutExpansion)
{
    struct CASE
    {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"perl '/tmp/a b.pl'", {"perl", "/tmp/a b.pl"}},
        {"  a\t b  ", {"a", "b"}},
        {"a\\ b c", {"a b", "c"}},
        {"x \"b \\\"c\\\" \\$d \\x\"", {"x", "b \"c\" $d \\x"}},
        {"'it'\\''s'", {"it's"}},
        {"pre'mid'\"post\"", {"premidpost"}},
        {"$HOME *", {"$HOME", "*"}},
        {"a ''", {"a", ""}},
        {"", {}},
    };
    for (const CASE& c : cases)
    {
        std::vector<std::string> words;
        EXPECT_TRUE(thr_split_command(c.line, words)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
    for (const char* bad : {"\"open", "'open", "end\\"})
    {
        std::vector<std::string> words{"stale"};
        EXPECT_FALSE(thr_split_command(bad, words)) << bad;
        EXPECT_TRUE(words.empty()) << bad;
    }
}

TEST(ThrCommandWords, AQuotedTextReadsBackUnchangedHereAndInTheShell)
{
    for (std::string text : {"plain", "a b", "it's", "$(id) `id` $HOME", "x;y|z&", "back\\slash \"dq\"", "line\nend", ""})
    {
        std::vector<std::string> words;
        ASSERT_TRUE(thr_split_command(thr_quote_argument(text).c_str(), words)) << text;
        EXPECT_EQ(words, std::vector<std::string>{text}) << text;

        THR_PROCESS_RESULT result = run_captured({"sh", "-c", "printf %s " + thr_quote_argument(text)});
        EXPECT_EQ(result.output, text);
    }
}

class ThrProcessVirtualClock : public ::testing::Test
{
protected:
    void SetUp() override { gen_clock_use_virtual(true); }
    void TearDown() override { gen_clock_use_virtual(false); }
};

TEST_F(ThrProcessVirtualClock, AHungProgramIsKilledWhenItsTimeOutPasses)
{
    std::atomic<bool> done{false};
    THR_PROCESS_RESULT result;
    std::thread runner([&] {
        result = run_captured({"sleep", "30"}, 60000);
        done = true;
    });
    // Drive the clock instead of waiting: the runner sees a minute pass.
    while (!done)
    {
        gen_clock_advance_us(1000000);
        std::this_thread::yield();
    }
    runner.join();
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.status, -1);
}

TEST_F(ThrProcessVirtualClock, AQuickProgramFinishesWithinItsTimeOut)
{
    THR_PROCESS_RESULT result = run_captured({"sh", "-c", "echo done"}, 60000);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "done\n");
}

}  // namespace
