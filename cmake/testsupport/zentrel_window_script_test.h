// What the tests share that run a window's script through a launcher
// (`--regtest --script`) on simulated boards: the script written to the
// test's folder and run by a launcher of build/bin, on its own window or on
// another window of the family (`--window`); the windows drawn off screen
// with the test's own settings. Links libthreads.
#pragma once

#include "zentrel_program_test.h"
#include "zentrel_window_test.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// LeakSanitizer's tracer itself crashes now and then at the exit of a
// launcher that ran the chain test window ("Tracer caught signal 11", a
// fault of the tracer, not a leak report), so those runs go without the
// leak check; AddressSanitizer still checks them. A no-op outside the
// sanitizer build.
class WITHOUT_LEAK_CHECK
{
public:
    WITHOUT_LEAK_CHECK()
    {
        const char* options = std::getenv("ASAN_OPTIONS");
        if (options == nullptr)
            return;
        m_saved = options;
        ::setenv("ASAN_OPTIONS", (m_saved + ":detect_leaks=0").c_str(), 1);
    }
    ~WITHOUT_LEAK_CHECK()
    {
        if (!m_saved.empty())
            ::setenv("ASAN_OPTIONS", m_saved.c_str(), 1);
    }
    WITHOUT_LEAK_CHECK(const WITHOUT_LEAK_CHECK&) = delete;
    WITHOUT_LEAK_CHECK& operator=(const WITHOUT_LEAK_CHECK&) = delete;

private:
    std::string m_saved;
};

class ZENTREL_WINDOW_SCRIPT_TEST : public ZENTREL_BOARD_TEST
{
protected:
    using ZENTREL_BOARD_TEST::ZENTREL_BOARD_TEST;
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        zentrel_use_offscreen_windows(m_dir);
    }
    // The script run by a launcher of build/bin (program), or by the
    // programmer's launcher on another window of the family as its main
    // window (module not empty: `--window`, as a user opens it). Words
    // follow the script's (a document to open).
    ZENTREL_PROGRAM_RUN script(const std::string& program, const std::string& text, const std::string& module = "",
                               const std::vector<std::string>& words_after = {}) const
    {
        std::ofstream(m_dir / "run.tcl") << text;
        std::vector<std::string> words = {"--regtest", "--script", (m_dir / "run.tcl").string()};
        if (!module.empty())
            words.push_back("--window=" + window_of(module));
        words.insert(words.end(), words_after.begin(), words_after.end());
        return tool(module.empty() ? program : "zentrel_pgmw", words);
    }
    // The --window name of a window module.
    static std::string window_of(const std::string& module)
    {
        const std::pair<const char*, const char*> windows[] = {
            {"prog_gui", "programmer"},        {"pfgen_gui", "generator"}, {"fileconvert_gui", "converter"},
            {"chaintest_gui", "chaintest"},    {"pinstate_gui", "pinstate"}, {"fid_gui", "faultinjection"},
            {"diag_gui", "diagnostics"},
        };
        for (const auto& [name, window] : windows)
            if (module == name)
                return window;
        return module;
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::string text_of(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A board's device as `simboard show` prints it.
    std::string board_show(const std::string& board, const std::string& device) const
    {
        const ZENTREL_PROGRAM_RUN shown = tool("simboard", {"show", board, device});
        EXPECT_EQ(shown.status, 0) << shown.err;
        return shown.out;
    }
    static void expect_no_crash(const ZENTREL_PROGRAM_RUN& run)
    {
        EXPECT_EQ(run.err.find("Internal Error"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    }
};
