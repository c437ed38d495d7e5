// The parser against the C library's getopt_long on the rules both share:
// exact long names, required arguments (attached, after '=' or in the next
// word), letters grouped in one word, "--", and the moving of operands
// behind the options. Both see the same vectors and must hand out the same
// options and arguments and leave the same vector and optind.
#include "tova2_getopt.h"

#include <getopt.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char SHORTS[] = "Qgc:b:v";

struct RESULT
{
    std::vector<std::string> steps;
    int optind = 0;
    std::vector<std::string> words;
    bool operator==(const RESULT&) const = default;
};

std::string step(int result, const char* argument)
{
    return std::to_string(result) + ":" + (argument != nullptr ? argument : "<null>");
}

std::vector<char*> vector_of(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

RESULT ours(std::vector<std::string> words)
{
    static const tova2::option longs[] = {
        {"base", 1, nullptr, 'b', 4}, {"go", 0, nullptr, 'g', 2}, {"verbose", 0, nullptr, 'v', 7},
        {"cable", 1, nullptr, 'c', 5}, {nullptr, 0, nullptr, 0, 0},
    };
    std::vector<char*> argv = vector_of(words);
    tova2::getopt_reset();
    RESULT r;
    for (int c; (c = tova2::getopt_long(static_cast<int>(words.size()), argv.data(), SHORTS, longs, nullptr)) != -1;)
        r.steps.push_back(step(c, tova2::optarg));
    r.optind = tova2::optind;
    r.words.assign(argv.begin(), argv.end() - 1);
    return r;
}

RESULT c_library(std::vector<std::string> words)
{
    static const struct ::option longs[] = {
        {"base", required_argument, nullptr, 'b'}, {"go", no_argument, nullptr, 'g'},
        {"verbose", no_argument, nullptr, 'v'}, {"cable", required_argument, nullptr, 'c'},
        {nullptr, 0, nullptr, 0},
    };
    std::vector<char*> argv = vector_of(words);
    ::optind = 0;  // the C library's own full restart
    RESULT r;
    for (int c; (c = ::getopt_long(static_cast<int>(words.size()), argv.data(), SHORTS, longs, nullptr)) != -1;)
        r.steps.push_back(step(c, ::optarg));
    r.optind = ::optind;
    r.words.assign(argv.begin(), argv.end() - 1);
    return r;
}

}  // namespace

TEST(Tova2GetoptPeer, SameOptionsArgumentsAndOrderAsTheCLibrary)
{
    const std::vector<std::vector<std::string>> vectors = {
        {"p", "-Q", "-g"},
        {"p", "file", "-g"},
        {"p", "file", "--base", "10", "other"},
        {"p", "--base=0x20", "a", "--verbose", "b"},
        {"p", "-c", "-d"},
        {"p", "--cable", "--go"},
        {"p", "-c1", "-Qg", "x"},
        {"p", "-Qvcusb", "y", "-g"},
        {"p", "a", "b", "-c", "x", "c", "--go", "d"},
        {"p", "-", "x", "-Q"},
        {"p", "-Q", "--", "-g", "z"},
        {"p", "a", "--", "-g"},
        {"p", "one", "two", "three"},
        {"p"},
        {"p", "in.srec", "--base", "0", "-g", "more.srec", "-cUSB-4"},
    };
    ::opterr = 0;
    tova2::opterr = 0;
    for (const std::vector<std::string>& words : vectors)
    {
        std::string shown;
        for (const std::string& w : words)
            shown += w + " ";
        SCOPED_TRACE(shown);
        const RESULT expected = c_library(words);
        const RESULT got = ours(words);
        EXPECT_EQ(got.steps, expected.steps);
        EXPECT_EQ(got.optind, expected.optind);
        EXPECT_EQ(got.words, expected.words);
    }
    ::opterr = 1;
    tova2::opterr = 1;
}
