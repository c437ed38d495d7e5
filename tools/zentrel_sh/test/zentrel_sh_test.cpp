// zentrel_sh as a project script runs it: a good script compiles its image,
// and a command the script got wrong ends the shell with status 1 and says
// why, before anything is written.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs zentrel_sh on scripts written into the test's folder and judges it by exit status, standard
// output and the image file. run_script saves the text as p.tcl, overwriting the previous one, and
// starts a new shell on it. Project state therefore never carries over from one script to the
// next, but files in the folder do.
class ZentrelSh : public ZENTREL_BOARD_TEST
{
protected:
    ZentrelSh() : ZENTREL_BOARD_TEST("zentrel_sh_", "sample") {}
    ZENTREL_PROGRAM_RUN run_script(const std::string& text) const
    {
        // The unnamed stream closes at the end of this statement, so the script is fully on disk
        // before the shell opens it.
        std::ofstream(m_dir / "p.tcl") << text;
        return tool("zentrel_sh", {"-t", (m_dir / "p.tcl").string()});
    }
};

// Opens a project and gives it a device, so that a case starting with it gets past those two
// checks and fails at its own later line.
const std::string k_head = "project_new top -overwrite\nset_global_assignment -name DEVICE ZT1A\n";

TEST_F(ZentrelSh, AGoodScriptWritesTheImageIntoTheOutputFolder)
{
    std::ofstream(m_dir / "top.v") << "module top(input clk);\nendmodule\n";
    const ZENTREL_PROGRAM_RUN run =
        run_script(k_head + "set_global_assignment -name VERILOG_FILE top.v\n"
                            "set_location_assignment PIN_A1 -to clk\n"
                            "set_instance_assignment -name IO_STANDARD {3.3-V LVTTL} -to clk\n"
                            "execute_flow -compile\nproject_close\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // No PROJECT_OUTPUT_DIRECTORY is assigned, so the image goes to "output", named after the
    // project. file_size throws when the file is missing, which fails the test too.
    EXPECT_GT(std::filesystem::file_size(m_dir / "output" / "top.sof"), 0u);
}

TEST_F(ZentrelSh, AWrongCommandEndsTheScriptWithItsReason)
{
    std::filesystem::create_directories(m_dir / "folder.v");
    // The case using this name assigns no VERILOG_FILE, so the source loop has nothing to read and
    // the flow gets as far as making the output folder.
    std::ofstream(m_dir / "taken") << "a file where the output folder would be\n";
    const struct
    {
        std::string script;
        const char* reason;
    } cases[] = {
        // An assignment without -name would otherwise be lost in silence,
        // and the compilation made for no device or the wrong one.
        {"project_new top\nset_global_assignment DEVICE ZT1A\n", "should be \"set_global_assignment -name KEY VALUE\""},
        {k_head + "set_global_assignment -name DEVICE\n", "should be \"set_global_assignment -name KEY VALUE\""},
        {k_head + "set_global_assignment -name DEVICE ZT1A extra\n", "-name KEY VALUE"},
        {k_head + "set_location_assignment PIN_A1 clk\n", "should be \"set_location_assignment PIN -to SIGNAL\""},
        {k_head + "set_instance_assignment -name IO_STANDARD LVTTL\n", "-name KEY VALUE -to SIGNAL"},
        {"project_new top -bogus\n", "should be \"project_new NAME ?-overwrite?\""},
        {k_head + "execute_flow -compile -bogus\n", "execute_flow: only -compile is known"},
        {k_head + "project_close now\n", "should be \"project_close\""},
        {"set_global_assignment -name DEVICE ZT1A\n", "no project is open"},
        {k_head + "set_global_assignment -name VERILOG_FILE folder.v\nexecute_flow -compile\n",
         "Error: cannot read folder.v: "},
        {k_head + "set_global_assignment -name VERILOG_FILE none.v\nexecute_flow -compile\n", "Error: cannot read none.v: "},
        {k_head + "set_global_assignment -name PROJECT_OUTPUT_DIRECTORY taken\nexecute_flow -compile\n",
         "Error: cannot make the output folder taken"},
        {"project_new top\nset_global_assignment -name DEVICE NOSUCHPART\nexecute_flow -compile\n",
         "Error: the device NOSUCHPART cannot be compiled for"},
    };
    for (const auto& c : cases)
    {
        // The added command is a sentinel: Tcl stops at the first error, so "after" in the output
        // would mean the script had carried on.
        const ZENTREL_PROGRAM_RUN run = run_script(c.script + "puts after\n");
        EXPECT_EQ(run.status, 1) << c.script << run.out << run.err;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << c.script << run.out;
        EXPECT_EQ(run.out.find("after"), std::string::npos) << c.script << run.out;
    }
    // Only the image is checked, since the NOSUCHPART case makes the output folder before pgmfile
    // is run.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "output" / "top.sof"));
}

}  // namespace
