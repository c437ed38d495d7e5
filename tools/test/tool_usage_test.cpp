// The small programs of tools/ explain themselves: --help prints the usage
// on standard output and ends with 0; a wrong option prints it on standard
// error (its "Usage:" lines) and ends with 2.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs each listed program of tools/ as a child process and checks its exit status and both output
// streams, once for a help request and once for an unknown option. The table drives both tests, so
// a new entry is covered by each without further code. Every test makes its own folder, runs the
// programs in it and removes it at the end.
struct PROGRAM
{
    std::string name;
    std::vector<std::string> options;  // options the usage names
};

const std::vector<PROGRAM> programs = {
    {"simbitbang", {"--board", "--port", "--port-file", "--idle-timeout", "--once", "--trace"}},
    {"simserprog", {"--board", "--flash", "--port", "--port-file", "--idle-timeout", "--once"}},
    {"softcpu-as", {"SOURCE", "OUTPUT.srec", "SYMBOLS"}},
    {"zentrel_sh", {"-t", "project_new", "execute_flow", "pgmfile_design"}},
    {"chainprobe", {"--listhardware", "--cable"}},
};

TEST(ToolUsage, HelpGoesToStandardOutputWithStatusZero)
{
    const std::filesystem::path dir = zentrel_test_folder("tool_usage_");
    for (const PROGRAM& program : programs)
        for (const char* help : {"--help", "-h"})
        {
            SCOPED_TRACE(program.name + " " + help);
            const ZENTREL_PROGRAM_RUN run = zentrel_run_in(dir, {zentrel_program(program.name), help});
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. The space after the name keeps a longer name from passing.
            EXPECT_EQ(run.out.rfind("Usage: " + program.name + " ", 0), 0u) << run.out;
            for (const std::string& option : program.options)
                EXPECT_NE(run.out.find(option), std::string::npos) << option << "\n" << run.out;
            EXPECT_NE(run.out.find("--help"), std::string::npos) << run.out;
        }
    std::filesystem::remove_all(dir);
}

TEST(ToolUsage, AWrongOptionIsRefusedWithTheUsageOnStandardError)
{
    const std::filesystem::path dir = zentrel_test_folder("tool_usage_");
    for (const PROGRAM& program : programs)
    {
        SCOPED_TRACE(program.name);
        // For zentrel_sh this makes argc 2, below the 3 that "-t SCRIPT" needs, so
        // tool_refuse_command_line returns 2 before any interpreter exists.
        const ZENTREL_PROGRAM_RUN run = zentrel_run_in(dir, {zentrel_program(program.name), "--bogus"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("Usage: " + program.name + " ", 0), 0u) << run.err;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
