// What the tests that drive simulated boards in process share (they link
// libjtaglink): a folder of the test's own, the boards named (a built-in
// board, a board file's path, or a list of them), the board state in the
// folder, the virtual clock (for the programs the test starts too), and the
// JTAG client's open cables and boards forgotten before and after each
// test. A test may name other boards later with use_boards; a failed test
// leaves its folder for a look.
#pragma once

#include "genutil.h"
#include "jtaglink.h"
#include "zentrel_test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

class ZENTREL_SIM_TEST : public testing::Test
{
protected:
    ZENTREL_SIM_TEST(std::string prefix, std::string boards)
        : m_prefix(std::move(prefix)), m_boards(std::move(boards))
    {
    }
    void SetUp() override
    {
        m_dir = zentrel_test_folder(m_prefix);
        ::setenv("ZENTREL_SIM_STATE", (m_dir / "state").c_str(), 1);
        gen_clock_use_virtual(true);
        // For the programs the test starts; this process's clock is
        // switched above, before anything here reads the variable.
        ::setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);
        use_boards(m_boards);
    }
    void TearDown() override
    {
        vji_test_reset();
        gen_clock_use_virtual(false);
        ::unsetenv("ZENTREL_SIM_BOARDS");
        ::unsetenv("ZENTREL_SIM_STATE");
        ::unsetenv("ZENTREL_VIRTUAL_CLOCK");
        if (!HasFailure())
            std::filesystem::remove_all(m_dir);
    }
    // Names the boards the JTAG client finds from now on.
    void use_boards(const std::string& boards) const
    {
        ::setenv("ZENTREL_SIM_BOARDS", boards.c_str(), 1);
        vji_test_reset();
    }
    // A file of the test's own (a board file, a script), by its text;
    // returns its path.
    std::string write_file(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string write_board(const std::string& name, const std::string& json) const { return write_file(name, json); }

    std::filesystem::path m_dir;

private:
    std::string m_prefix;
    std::string m_boards;
};
