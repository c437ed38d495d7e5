// What the tests that run the tree's programs as child processes share (they
// link libthreads): a folder of the test's own and a run of a program in it,
// its output captured.
#pragma once

#include "threads.h"
#include "zentrel_test_folder.h"
#include "zentrel_test_oracles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

struct ZENTREL_PROGRAM_RUN
{
    int status = -1;
    std::string out;
    std::string err;
};

// Whether the run's output or error output holds the piece.
inline bool has(const ZENTREL_PROGRAM_RUN& run, const std::string& piece)
{
    return run.out.find(piece) != std::string::npos || run.err.find(piece) != std::string::npos;
}

// The value of a line of `simboard show` ("  what   value"), empty when
// the text shows no such line.
inline std::string shown_value(const std::string& text, const std::string& what)
{
    const size_t at = text.find("  " + what + " ");
    if (at == std::string::npos)
        return "";
    const size_t from = text.find_first_not_of(' ', at + what.size() + 2);
    return text.substr(from, text.find('\n', from) - from);
}

// A program the build made, by name ("zentrel_pgm").
inline std::string zentrel_program(const std::string& name)
{
    return std::string(ZENTREL_BINARY_DIR) + "/bin/" + name;
}

// Runs the command (the program, then its arguments) with the folder as its
// working folder.
inline ZENTREL_PROGRAM_RUN zentrel_run_in(const std::filesystem::path& folder, const std::vector<std::string>& command)
{
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    thr_run_process(command, options, result);
    std::filesystem::current_path(here);
    return {result.status, result.output, result.error_output};
}

// A test that runs the tree's programs on simulated boards, in a folder of
// its own: the boards named (a built-in board, a board file's path, or a
// list of them; a test may point ZENTREL_SIM_BOARDS at a file of its own
// later), the board state in the folder, the virtual clock, no settings
// file. A failed test leaves its folder for a look.
class ZENTREL_BOARD_TEST : public testing::Test
{
protected:
    ZENTREL_BOARD_TEST(std::string prefix, std::string boards)
        : m_prefix(std::move(prefix)), m_boards(std::move(boards))
    {
    }
    void SetUp() override
    {
        m_dir = zentrel_test_folder(m_prefix);
        ::setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);
        ::setenv("ZENTREL_SIM_BOARDS", m_boards.c_str(), 1);
        ::setenv("ZENTREL_SIM_STATE", (m_dir / "state").c_str(), 1);
        ::setenv("ZENTREL_INI", "", 1);
    }
    void TearDown() override
    {
        if (!HasFailure())
            std::filesystem::remove_all(m_dir);
    }
    // The test's own settings file (ZENTREL_INI) and per-user settings
    // (XDG_CONFIG_HOME), empty until a test writes them.
    void use_own_settings() const
    {
        ::setenv("ZENTREL_INI", (m_dir / "zentrel.ini").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        settings("");
    }
    void settings(const std::string& lines) const { std::ofstream(m_dir / "zentrel.ini") << lines; }
    // The numbered per-user settings ("81=1\n").
    void user_settings(const std::string& lines) const
    {
        std::filesystem::create_directories(m_dir / "config" / "zentrel");
        std::ofstream(m_dir / "config" / "zentrel" / "user.ini") << lines;
    }
    // Runs one of the tree's programs in the test's folder.
    ZENTREL_PROGRAM_RUN tool(const std::string& name, const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {zentrel_program(name)};
        if (m_time_limit_s != 0)
            command.insert(command.begin(), {"timeout", std::to_string(m_time_limit_s)});
        command.insert(command.end(), arguments.begin(), arguments.end());
        return zentrel_run_in(m_dir, command);
    }
    // pgmfile make with the arguments, in the test's folder; the test fails
    // where the file could not be made.
    void pgmfile_make(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> words = {"make"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", words);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    // zentrel_pgm in JTAG mode on the cable, then the arguments.
    ZENTREL_PROGRAM_RUN pgm(const std::vector<std::string>& arguments, const std::string& cable = "1") const
    {
        std::vector<std::string> all = {"-c", cable, "-m", "JTAG"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return tool("zentrel_pgm", all);
    }
    // The value of a line of `simboard show` for device n of the board
    // ("memory", "word lines").
    std::string shown_on(const std::string& board, const std::string& n, const std::string& what) const
    {
        return shown_value(tool("simboard", {"show", board, n}).out, what);
    }
    // The checksum `pgmfile print` gives for the programming file.
    std::string checksum(const std::string& file) const
    {
        const std::string text = tool("pgmfile", {"print", file}).out;
        const size_t at = text.find("Checksum: ");
        return at == std::string::npos ? "" : text.substr(at + 10, 8);
    }

    std::filesystem::path m_dir;
    // A run of tool is ended after this many seconds of real time (0:
    // never), so that a program that hangs fails its case, not the test run.
    unsigned m_time_limit_s = 0;

private:
    std::string m_prefix;
    std::string m_boards;
};
