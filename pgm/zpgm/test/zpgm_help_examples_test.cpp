// The help topics of zentrel_pgm as a newcomer reads them: every option of
// the table answers --help=<option> with a topic of its own, and every
// example of the topics file beside the program runs as written on the
// board it names, in a fresh state folder, and ends with the status it
// says (0 unless the example says otherwise). The user's own files an
// example takes are made only as the topics' text says ("as chain.cdf:"
// and its lines, "NAME, a copy of PATH" in the source tree, "NAME, an
// empty file", "NAME, an empty folder"); no other file is given.
#include "zpgm_cmd.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file of the user's that the topics' text names before an example.
struct USERS_FILE
{
    enum KIND
    {
        SAVED,   // the text's indented lines
        COPY,    // a copy of a file of the source tree
        EMPTY,   // an empty file
        FOLDER,  // an empty folder
    } kind;
    std::string name;
    std::string content;  // SAVED: the lines; COPY: the path in the source tree
};

struct HELP_EXAMPLE
{
    std::string topic;
    int number = 0;  // of the topic's examples, from 1
    std::string board;
    int status = 0;  // of the last command
    std::vector<std::string> commands;
    std::map<std::string, USERS_FILE> files;  // named before it, by name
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

std::vector<std::string> topic_lines()
{
    std::ifstream in(zentrel_program("zpgm.options.hlp"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines indented by two blanks from `from` on, unindented.
std::string indented_block(const std::vector<std::string>& lines, size_t from)
{
    std::string block;
    for (size_t k = from; k < lines.size() && lines[k].rfind("  ", 0) == 0; ++k)
        block += lines[k].substr(2) + "\n";
    return block;
}

// The user's files line k names; a phrase may run on to the next line.
void note_users_files(const std::vector<std::string>& lines, size_t k, std::map<std::string, USERS_FILE>& files)
{
    static const std::regex saved(R"(\bas ([\w.]+):$)");
    static const std::regex copy(R"(\b([\w.]+), a copy of\s+([\w./-]+\w))");
    static const std::regex empty_file(R"(\b([\w.]+), an empty file\b)");
    static const std::regex empty_folder(R"(\b([\w.]+), an empty folder\b)");
    std::smatch match;
    if (lines[k].rfind("  ", 0) != 0 && std::regex_search(lines[k], match, saved))
        files[match[1]] = {USERS_FILE::SAVED, match[1], indented_block(lines, k + 1)};
    const std::string prose = lines[k] + (k + 1 < lines.size() ? " " + lines[k + 1] : "");
    const auto each = [&](const std::regex& phrase, USERS_FILE::KIND kind) {
        for (std::sregex_iterator it(prose.begin(), prose.end(), phrase), end; it != end; ++it)
            files[(*it)[1]] = {kind, (*it)[1], it->size() > 2 ? (*it)[2].str() : std::string()};
    };
    each(copy, USERS_FILE::COPY);
    each(empty_file, USERS_FILE::EMPTY);
    each(empty_folder, USERS_FILE::FOLDER);
}

// "Example, with ZENTREL_SIM_BOARDS=<board>:" or "Example (ends with status
// N), with ...", its text up to the line that ends with ':', then the
// commands, indented by two blanks.
std::vector<HELP_EXAMPLE> read_examples()
{
    static const std::regex topic_line(R"(^\[(.+)\]$)");
    static const std::regex example_line(
        R"(^Example(?: \(ends with status (\d)\))?, with ZENTREL_SIM_BOARDS=([A-Za-z0-9_]+)\b.*)");
    const std::vector<std::string> lines = topic_lines();
    std::vector<HELP_EXAMPLE> examples;
    std::map<std::string, USERS_FILE> files;
    std::string topic;
    int in_topic = 0;
    std::smatch match;
    for (size_t k = 0; k < lines.size(); ++k)
    {
        note_users_files(lines, k, files);
        if (std::regex_match(lines[k], match, topic_line))
        {
            topic = match[1];
            in_topic = 0;
            continue;
        }
        if (!std::regex_match(lines[k], match, example_line))
            continue;
        HELP_EXAMPLE example{topic, ++in_topic, match[2], match[1].matched ? std::stoi(match[1]) : 0, {}, {}};
        while (k + 1 < lines.size() && (lines[k].empty() || lines[k].back() != ':'))
            note_users_files(lines, ++k, files);
        example.files = files;
        for (++k; k < lines.size() && lines[k].rfind("  ", 0) == 0; ++k)
            example.commands.push_back(lines[k].substr(2));
        --k;
        examples.push_back(example);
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
    // The user's own files, as the topics' text says to make them.
    void make_the_users_files(const std::map<std::string, USERS_FILE>& files) const
    {
        for (const auto& [name, file] : files)
            switch (file.kind)
            {
            case USERS_FILE::SAVED: std::ofstream(m_dir / name) << file.content; break;
            case USERS_FILE::COPY: fs::copy_file(fs::path(ZENTREL_SOURCE_DIR) / file.content, m_dir / name); break;
            case USERS_FILE::EMPTY: std::ofstream(m_dir / name).flush(); break;
            case USERS_FILE::FOLDER: fs::create_directory(m_dir / name); break;
            }
    }
};

TEST_P(ZpgmHelpExample, RunsOnItsBoard)
{
    const HELP_EXAMPLE& example = GetParam();
    ASSERT_FALSE(example.commands.empty());
    ::setenv("ZENTREL_SIM_BOARDS", example.board.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    make_the_users_files(example.files);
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
// silently, so its absence is a failure of its own. The files its text
// names are found too (the sample board's chain description, saved from
// the description's own lines).
TEST(ZpgmHelpTopics, TheTopicsFileHoldsExamplesAndTheUsersFiles)
{
    const std::vector<HELP_EXAMPLE> examples = read_examples();
    ASSERT_FALSE(examples.empty()) << zentrel_program("zpgm.options.hlp");
    const std::map<std::string, USERS_FILE>& files = examples.back().files;
    ASSERT_EQ(files.count("chain.cdf"), 1u);
    EXPECT_EQ(files.at("chain.cdf").kind, USERS_FILE::SAVED);
    EXPECT_EQ(files.at("chain.cdf").content.rfind("ChainDescriptionFile 1;\n", 0), 0u) << files.at("chain.cdf").content;
    for (const char* named : {"zb8x.bsd", "flash_override.txt", "flashdb", "region.rbf"})
        EXPECT_EQ(files.count(named), 1u) << named;
}

}  // namespace
