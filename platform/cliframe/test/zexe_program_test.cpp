// The framework seen from outside: the demo program run as a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct RESULT
{
    // Stays -1 when the child could not be started, and is -1 again when it did not exit normally,
    // so neither case passes for an exit code.
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_file(const std::string& path)
{
    // A file that can't be opened reads as empty text. This happens when standard output goes to
    // another path, because out_path is then not created.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo's standard output goes to stdout_path when one is given.
RESULT run_demo(const std::vector<std::string>& args, const char* stdout_path = nullptr)
{
    // Test cases run as parallel processes: each run has files of its own.
    static int runs = 0;
    // The process id keeps parallel test processes apart, and the counter keeps the runs of one
    // process apart.
    std::string stem = testing::TempDir() + "zexe_demo_" + std::to_string(getpid()) + "_" +
                       std::to_string(++runs);
    std::string out_path = stem + "_out.txt";
    std::string err_path = stem + "_err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its input meets the end of file at once instead of waiting on the input
    // of the test.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdout_path ? stdout_path : out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> words = {ZEXE_ORDER_DEMO};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of words, so words must not grow or change between this
    // loop and the spawn.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    RESULT result;
    pid_t child;
    if (posix_spawn(&child, ZEXE_ORDER_DEMO, &actions, nullptr, argv.data(), environ) == 0)
    {
        int status = 0;
        waitpid(child, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return result;
}

TEST(ZexeProgram, CallsHandlersFilesCheckAndExecuteInOrder)
{
    // Covers both ways to give a value: after "=" in the same word, where the blank is kept
    // because no shell splits it, and for "-v" as the word that follows.
    RESULT run = run_demo({"-f", "a.txt", "--value=x y", "b.txt", "-v", "z"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "handler flag\nfile a.txt\nhandler value=x y\nfile b.txt\nhandler value=z\n"
              "post_check_arguments\nexecute\n");
    EXPECT_EQ(run.err, "");
}

TEST(ZexeProgram, HelpPrintsTheUsageFromTheOptionTable)
{
    // Words are handled strictly from left to right: --flag runs before the help is printed, and
    // --bogus after it is never looked at, so the status is still 0.
    RESULT run = run_demo({"--flag", "--help", "--bogus"});
    EXPECT_EQ(run.status, 0);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(run.out.rfind("handler flag\nOrder demo (zexe_order_demo)\n", 0), 0u) << run.out;
    for (const char* expected :
         {"Usage:\n  zexe_order_demo [-f] [-v <text>] <file>... --- show the calls\n",
          "  -h, --help ", "      --version ", "  -f, --flag ", "  a flag option\n",
          "  -v, --value=<text>\n", "Help topics:\n  --help=topic\n"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    EXPECT_EQ(run.out.find("secret"), std::string::npos);
    // Answered help ends the run before the argument check and execute.
    EXPECT_EQ(run.out.find("post_check_arguments"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

// Help or a version nobody could read is no success.
TEST(ZexeProgram, HelpThatCannotBeWrittenFailsTheRun)
{
    // The three words take the three sources of text, namely usage, version and topic help, and
    // each must end in the same message and status.
    for (const char* option : {"--help", "--version", "--help=flag"})
    {
        RESULT run = run_demo({option}, "/dev/full");
        EXPECT_EQ(run.status, 3) << option;
        EXPECT_EQ(run.err, "Error (290008): Can't write the text to the standard output\n") << option;
    }
}

TEST(ZexeProgram, UnknownOptionIsRefusedWithStatus2)
{
    RESULT run = run_demo({"a.txt", "--bogus=1", "b.txt"});
    EXPECT_EQ(run.status, 2);
    // The file before the bad option has already been processed, and the one after it is not
    // reached. The message names the option without its "=1".
    EXPECT_EQ(run.out, "file a.txt\n");
    EXPECT_EQ(run.err,
              "Error (290000): Option --bogus is illegal -- option unknown. Use --help to display "
              "the legal options.\n");
}

TEST(ZexeProgram, InternalErrorInExecuteEndsWithStatus3)
{
    RESULT run = run_demo({"--internal"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "post_check_arguments\nexecute\n");
    // The path and line number depend on the build, so the start of the message and the end of the
    // file name are checked separately.
    EXPECT_EQ(run.err.rfind("Internal Error: demo invariant broken\nModule: ZDEMO, File: ", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("zexe_order_demo.cpp, Line: "), std::string::npos) << run.err;
}

TEST(ZexeProgram, FailedRunAndRefusedChecksGiveTheirStatus)
{
    // A false execute gives status 3, a false argument check gives 2. The error count tells the
    // run whether it must add the general message 290005 itself.
    EXPECT_EQ(run_demo({"--fail"}).status, 3);
    RESULT refused = run_demo({"--no_check"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("Error (290005): Can't run with these arguments"), std::string::npos);
    // Comparing the whole error text also proves that a refused file word brings one message and
    // no more.
    EXPECT_EQ(run_demo({"refused.txt", "b.txt"}).err,
              "Error (290004): Argument \"refused.txt\" is illegal\n");
    EXPECT_EQ(run_demo({"--version"}).out, std::string("Order demo (zexe_order_demo) Version ") + ZEXE_VERSION_TEXT + "\n");
}

}  // namespace
