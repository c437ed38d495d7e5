// The parser over a table of argument vectors: what each call returns with
// its argument, where optind ends and the order the vector is left in.
#include "tova2_getopt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int g_flag = 0;

const tova2::option LONGS[] = {
    {"base", 1, nullptr, 'b', 4},
    {"go", 0, nullptr, 'g', 2},
    {"tcpport", 1, nullptr, 'T', 7},
    {"verbose", 0, nullptr, 'v', 7},
    {"flagged", 0, &g_flag, 42, 7},
    {"optional", 2, nullptr, 'o', 8},
    {"go", 1, nullptr, 'G', 2},  // never reached: the first record wins
    {nullptr, 0, nullptr, 0, 0},
};
const char SHORTS[] = "Qgc:d::-:";

struct STEP
{
    int result;
    const char* argument;  // null: optarg null
};

struct CASE
{
    const char* name;
    std::vector<std::string> words;
    std::vector<STEP> steps;  // up to, not including, the final -1
    int final_optind;
    std::vector<std::string> final_words;
};

struct PARSED
{
    std::vector<STEP> steps;
    std::vector<std::string> texts;  // the arguments, owned
    int optind;
    std::vector<std::string> words;
};

PARSED parse(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    tova2::getopt_reset();
    tova2::opterr = 0;
    PARSED parsed;
    for (int result; (result = tova2::getopt_long(static_cast<int>(words.size()), argv.data(), SHORTS, LONGS,
                                                   nullptr)) != -1;)
    {
        parsed.texts.push_back(tova2::optarg != nullptr ? tova2::optarg : "<null>");
        parsed.steps.push_back({result, nullptr});
        if (parsed.steps.size() > 20)
            break;
    }
    parsed.optind = tova2::optind;
    for (size_t i = 0; i + 1 < argv.size(); ++i)
        parsed.words.push_back(argv[i]);
    return parsed;
}

}  // namespace

TEST(Tova2Getopt, TableOfArgumentVectors)
{
    const CASE cases[] = {
        {"operand before a short option", {"p", "file", "-g"}, {{'g', nullptr}}, 2, {"p", "-g", "file"}},
        {"permutation keeps an option with its argument word",
         {"p", "file", "--base", "10", "other"},
         {{'b', "10"}},
         3,
         {"p", "--base", "10", "file", "other"}},
        {"no abbreviations", {"p", "--ver"}, {{'?', nullptr}}, 2, {"p", "--ver"}},
        {"value of an option without argument is dropped", {"p", "--go=1"}, {{'g', nullptr}}, 2, {"p", "--go=1"}},
        {"a prefix of a longer name matches nothing", {"p", "--tcp", "5"}, {{'?', nullptr}}, 2, {"p", "--tcp", "5"}},
        {"argument after =", {"p", "--tcpport=5"}, {{'T', "5"}}, 2, {"p", "--tcpport=5"}},
        {"argument kind 2 requires one", {"p", "--optional", "x"}, {{'o', "x"}}, 3, {"p", "--optional", "x"}},
        {"the next word is the argument whatever it holds", {"p", "-c", "-d"}, {{'c', "-d"}}, 3, {"p", "-c", "-d"}},
        {"long argument from a dash word", {"p", "--base", "--go"}, {{'b', "--go"}}, 3, {"p", "--base", "--go"}},
        {"attached short argument", {"p", "-c1", "-Q"}, {{'c', "1"}, {'Q', nullptr}}, 3, {"p", "-c1", "-Q"}},
        {"letters one per call", {"p", "-Qg"}, {{'Q', nullptr}, {'g', nullptr}}, 2, {"p", "-Qg"}},
        {"letters then an argument", {"p", "-Qcx"}, {{'Q', nullptr}, {'c', "x"}}, 2, {"p", "-Qcx"}},
        {"-- ends the options", {"p", "-Q", "--", "-g"}, {{'Q', nullptr}}, 3, {"p", "-Q", "--", "-g"}},
        {"-- found behind an operand", {"p", "a", "--", "-g"}, {}, 2, {"p", "--", "a", "-g"}},
        {"a lone - is an operand", {"p", "-", "-g"}, {{'g', nullptr}}, 2, {"p", "-g", "-"}},
        {"missing short argument", {"p", "-c"}, {{'?', nullptr}}, 2, {"p", "-c"}},
        {"missing long argument", {"p", "--base"}, {{'?', nullptr}}, 2, {"p", "--base"}},
        {"unknown letter inside a word", {"p", "-xg"}, {{'?', nullptr}, {'g', nullptr}}, 2, {"p", "-xg"}},
        {"':' and '-' are no letters", {"p", "-:", "--", "x"}, {{'?', nullptr}}, 3, {"p", "-:", "--", "x"}},
        {"a second ':' means nothing more", {"p", "-d", "v"}, {{'d', "v"}}, 3, {"p", "-d", "v"}},
        {"the first record of a name wins", {"p", "--go", "x"}, {{'g', nullptr}}, 2, {"p", "--go", "x"}},
        {"a flag record stores and returns 0", {"p", "--flagged"}, {{0, nullptr}}, 2, {"p", "--flagged"}},
        {"permutation over several operands",
         {"p", "a", "b", "-c", "x", "c", "--go", "d"},
         {{'c', "x"}, {'g', nullptr}},
         4,
         {"p", "-c", "x", "--go", "a", "b", "c", "d"}},
        {"only operands", {"p", "a", "b"}, {}, 1, {"p", "a", "b"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_flag = 0;
        const PARSED parsed = parse(c.words);
        ASSERT_EQ(parsed.steps.size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            EXPECT_EQ(parsed.steps[i].result, c.steps[i].result) << "call " << i;
            EXPECT_EQ(parsed.texts[i], c.steps[i].argument != nullptr ? c.steps[i].argument : "<null>") << "call " << i;
        }
        EXPECT_EQ(parsed.optind, c.final_optind);
        EXPECT_EQ(parsed.words, c.final_words);
    }
    EXPECT_EQ(parse({"p", "--flagged"}).steps.size(), 1u);
    EXPECT_EQ(g_flag, 42);
}

TEST(Tova2Getopt, MessagesNameTheProgramAndTheOption)
{
    struct MESSAGE_CASE
    {
        std::vector<std::string> words;
        const char* message;
        int optopt;
    };
    const MESSAGE_CASE cases[] = {
        {{"prog", "--nope=3"}, "prog: invalid option -- nope=3\n", 0},
        {{"prog", "--base"}, "prog: option requires an argument -- base\n", 0},
        {{"prog", "-x"}, "prog: invalid option -- x\n", 'x'},
        {{"prog", "-c"}, "prog: option requires an argument -- c\n", 'c'},
    };
    for (const MESSAGE_CASE& c : cases)
    {
        SCOPED_TRACE(c.message);
        std::vector<std::string> words = c.words;
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        tova2::getopt_reset();
        tova2::optopt = 0;
        tova2::opterr = 1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(tova2::getopt_long(static_cast<int>(argv.size()), argv.data(), SHORTS, LONGS, nullptr), '?');
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(tova2::optopt, c.optopt);
        EXPECT_EQ(tova2::optind, 2);
    }
    // opterr 0 keeps the parser quiet.
    std::string word = "-x";
    std::string prog = "prog";
    char* argv[] = {prog.data(), word.data(), nullptr};
    tova2::getopt_reset();
    tova2::opterr = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(tova2::getopt_long(2, argv, SHORTS, LONGS, nullptr), '?');
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    tova2::opterr = 1;
}

TEST(Tova2Getopt, LongIndexReceivesTheRecordPosition)
{
    std::string prog = "p", word = "--verbose";
    char* argv[] = {prog.data(), word.data(), nullptr};
    tova2::getopt_reset();
    int index = -1;
    EXPECT_EQ(tova2::getopt_long(2, argv, SHORTS, LONGS, &index), 'v');
    EXPECT_EQ(index, 3);
}
