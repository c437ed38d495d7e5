// The argument rewriting of a soft-CPU flash run: which command lines are
// rewritten, and the words that reach the framework's parser.
#include "zpgm_cmd.h"

#include <gtest/gtest.h>

namespace {

using WORDS = std::vector<std::string>;

std::optional<WORDS> rewrite(const WORDS& words)
{
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    return zpgm_manipulate_argument(int(argv.size()), argv.data());
}

TEST(ZpgmArguments, OnlyASoftCpuFlashRunIsRewritten)
{
    EXPECT_FALSE(rewrite({"zentrel_pgm", "-c", "1", "-m", "JTAG", "-o", "p;a.sof"}));
    EXPECT_FALSE(rewrite({"zentrel_pgm", "-d", "1", "-u"}));
    EXPECT_FALSE(rewrite({"zentrel_pgm"}));
    EXPECT_TRUE(rewrite({"zentrel_pgm", "-U"}));
    EXPECT_TRUE(rewrite({"zentrel_pgm", "--UFP"}));
}

TEST(ZpgmArguments, WordsReachTheFrameworkRewritten)
{
    struct CASE
    {
        WORDS given;
        WORDS expected;
    };
    const CASE cases[] = {
        {{"zentrel_pgm", "-u", "-d", "1", "-P", "a.srec"},
         {"zentrel_pgm", "-u", "", "--device=1", "--program", "a.srec"}},
        {{"zentrel_pgm", "--ufp", "--erase-all", "--read-bytes=0+16"},
         {"zentrel_pgm", "--ufp", "--erase_all", "--read_bytes=0+16"}},
        {{"zentrel_pgm", "--ufp", "--override=my-file"}, {"zentrel_pgm", "--ufp", "--override=my-file"}},
        {{"zentrel_pgm", "-U", "-e"}, {"zentrel_pgm", "-U", "--kelso"}},
        // Every letter of the table, joined or given its value in the word.
        {{"zentrel_pgm", "-u", "-d2", "-i", "3", "-P", "-R", "out.srec", "-Y", "-g", "-D", "-b1000", "-B", "0+4",
          "-e", "-M", "-s", "20", "-I0x10", "-t", "5", "-Q", "-E0-8"},
         {"zentrel_pgm", "-u", "--device=2", "", "--instance=3", "--program", "", "--read=out.srec", "--verify",
          "--go", "--debug", "--base=1000", "", "--read_bytes=0+4", "--kelso", "--mmu", "", "--sidp=20",
          "--id=0x10", "", "--timestamp=5", "--quiet", "--erase=0-8"}},
        // A letter outside the table is passed on and joins nothing.
        {{"zentrel_pgm", "-u", "-c", "USB-0", "a.srec"}, {"zentrel_pgm", "-u", "-c", "USB-0", "a.srec"}},
        // Letters compare with regard to case: -p is not -P.
        {{"zentrel_pgm", "-u", "-p"}, {"zentrel_pgm", "-u", "-p"}},
        // A word after a long option is never joined.
        {{"zentrel_pgm", "-u", "--device", "1"}, {"zentrel_pgm", "-u", "--device", "1"}},
        {{"zentrel_pgm", "-u", "-d", "--go", "1"}, {"zentrel_pgm", "-u", "--device=", "--go", "1"}},
        // A value given in the word leaves no join pending.
        {{"zentrel_pgm", "-u", "-d1", "a.srec"}, {"zentrel_pgm", "-u", "--device=1", "a.srec"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.given));
        const std::optional<WORDS> words = rewrite(c.given);
        ASSERT_TRUE(words);
        EXPECT_EQ(*words, c.expected);
    }
}

}  // namespace
