// The help topics of zentrel_pgm as a newcomer reads them: every option of
// the table answers --help=<option> with a topic of its own, and every
// example of the topics file beside the program runs as written on the
// board it names, in a fresh state folder, and ends with the status it
// says (0 unless the example says otherwise).
#include "zpgm_cmd.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct HELP_EXAMPLE
{
    std::string topic;
    int number = 0;  // of the topic's examples, from 1
    std::string board;
    int status = 0;  // of the last command
    std::vector<std::string> commands;
};

void PrintTo(const HELP_EXAMPLE& example, std::ostream* out)
{
    *out << example.topic << " example " << example.number << " on board " << example.board;
}

// Splits a command line as a shell does for these examples: words between
// blanks, double quotes keep a word together.
std::vector<std::string> words_of(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool in_word = false;
    for (char c : line)
    {
        if (c == ' ' && !quoted)
        {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else
            word += c;
        in_word = true;
    }
    if (in_word)
        words.push_back(word);
    return words;
}

// "Example, with ZENTREL_SIM_BOARDS=<board>:" or "Example (ends with status
// N), with ...", then the commands, indented by two blanks.
std::vector<HELP_EXAMPLE> read_examples()
{
    static const std::regex topic_line(R"(^\[(.+)\]$)");
    static const std::regex example_line(
        R"(^Example(?: \(ends with status (\d)\))?, with ZENTREL_SIM_BOARDS=([A-Za-z0-9_]+)\b.*)");
    std::ifstream in(zentrel_program("zpgm.options.hlp"));
    std::vector<HELP_EXAMPLE> examples;
    std::string topic;
    int in_topic = 0;
    bool reading = false;
    std::smatch match;
    for (std::string line; std::getline(in, line);)
    {
        if (std::regex_match(line, match, topic_line))
        {
            topic = match[1];
            in_topic = 0;
            reading = false;
        }
        else if (std::regex_match(line, match, example_line))
        {
            examples.push_back({topic, ++in_topic, match[2], match[1].matched ? std::stoi(match[1]) : 0, {}});
            reading = true;
        }
        else if (reading && line.rfind("  ", 0) == 0 && line.rfind("   ", 0) != 0)
            examples.back().commands.push_back(line.substr(2));
        else if (reading && !examples.back().commands.empty())
            reading = false;
    }
    return examples;
}

class ZpgmHelp : public ZENTREL_BOARD_TEST
{
protected:
    ZpgmHelp() : ZENTREL_BOARD_TEST("zpgm_help_", "sample") {}
};

TEST_F(ZpgmHelp, EveryOptionAnswersItsHelpTopic)
{
    for (const ZEXE_OPTION_DEFINITION* row = zpgm_option_def; row->long_name != nullptr; ++row)
    {
        SCOPED_TRACE(row->long_name);
        const ZENTREL_PROGRAM_RUN help = tool("zentrel_pgm", {std::string("--help=") + row->long_name});
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_EQ(help.out.find("No further help is available."), std::string::npos) << help.out;
    }
}

class ZpgmHelpExample : public ZpgmHelp, public testing::WithParamInterface<HELP_EXAMPLE>
{
protected:
    // What the examples take as the user's own files: the sample board's
    // chain description, the hps_fuse board's BSDL file, an empty flash
    // override file and an empty folder of custom flash databases.
    void give_the_users_files() const
    {
        const fs::path source = ZENTREL_SOURCE_DIR;
        fs::copy_file(source / "pgm/zpgm/test/data/sample_chain.cdf", m_dir / "chain.cdf");
        fs::copy_file(source / "platform/progdata/test/data/zb8x.bsd", m_dir / "zb8x.bsd");
        std::ofstream(m_dir / "flash_override.txt").flush();
        fs::create_directory(m_dir / "flashdb");
    }
};

TEST_P(ZpgmHelpExample, RunsOnItsBoard)
{
    const HELP_EXAMPLE& example = GetParam();
    ASSERT_FALSE(example.commands.empty());
    ::setenv("ZENTREL_SIM_BOARDS", example.board.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    give_the_users_files();
    for (size_t i = 0; i < example.commands.size(); ++i)
    {
        SCOPED_TRACE(example.commands[i]);
        std::vector<std::string> command = words_of(example.commands[i]);
        ASSERT_TRUE(command[0] == "zentrel_pgm" || command[0] == "pgmfile") << "a program of the build";
        command[0] = zentrel_program(command[0]);
        const ZENTREL_PROGRAM_RUN run = zentrel_run_in(m_dir, command);
        EXPECT_EQ(run.status, i + 1 == example.commands.size() ? example.status : 0) << run.out << run.err;
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Zpgm, ZpgmHelpExample, testing::ValuesIn(read_examples()),
                         [](const testing::TestParamInfo<HELP_EXAMPLE>& info) {
                             return info.param.topic + "_" + std::to_string(info.param.number);
                         });

// The topics file is read at registration: an empty list would pass
// silently, so its absence is a failure of its own.
TEST(ZpgmHelpTopics, TheTopicsFileHoldsExamples)
{
    EXPECT_FALSE(read_examples().empty()) << zentrel_program("zpgm.options.hlp");
}

}  // namespace
