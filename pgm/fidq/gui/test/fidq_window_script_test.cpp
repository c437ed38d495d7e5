// The fault-injection window driven by a script through the programmer's
// launcher (`--window=faultinjection`) on the board fidq_window: the chain
// detected, the FPGA's design attached and programmed, and faults injected,
// each step through the package's
// commands. The board then holds the injected errors; without a cable the
// script fails at its first step and injects nothing.
#include "zentrel_window_script_test.h"

#include <filesystem>
#include <fstream>

namespace {

class FidqWindowScript : public ZENTREL_WINDOW_SCRIPT_TEST
{
protected:
    FidqWindowScript() : ZENTREL_WINDOW_SCRIPT_TEST("fidqscript_", "fidq_window") {}
    // The design that brings the fault-injection IP, and its sensitivity map.
    void make_design() const
    {
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"make", "--device", "ZT1A", "--hub", "1", "--seed", "7", "-o", path("fi.sof")},
              std::vector<std::string>{"make", "--kind", "smh", "--sof", path("fi.sof"), "--seed", "1", "-o", path("fi.smh")}})
        {
            const ZENTREL_PROGRAM_RUN made = tool("pgmfile", words);
            ASSERT_EQ(made.status, 0) << made.err;
        }
    }
    // The cable the programmer window stored, which the window takes at start.
    void store_cable(unsigned id) const
    {
        std::filesystem::create_directories(m_dir / "config" / "zentrel");
        std::ofstream(m_dir / "config" / "zentrel" / "gui.ini") << "[30]\nPGMWQ_VJI_PID=" << id << "\n";
    }
    std::string run_script() const
    {
        return "package require ::zentrel::fidq\n"
               "fidq_frame_trigger_auto_detect\n"
               "fidq_frame_trigger_change_file -position 0 -path {" + path("fi.sof") + "} -smh {" + path("fi.smh") + "}\n"
               "puts \"program: [fidq_frame_trigger_start_program]\"\n"
               "puts \"inject: [injection -user {@1=301 339 835 95}]\"\n";
    }
    std::string errors_line() const
    {
        const std::string shown = board_show("fidq_window", "ZT1A");
        const size_t at = shown.find("node 1 errors");
        return at == std::string::npos ? shown : shown.substr(at, shown.find('\n', at) - at);
    }
};

TEST_F(FidqWindowScript, AScriptProgramsTheDesignAndInjectsTheFaults)
{
    make_design();
    store_cable(71);
    const ZENTREL_PROGRAM_RUN run = script("", run_script(), "fid_gui");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("program: ok "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("inject: ok "), std::string::npos) << run.out;
    expect_no_crash(run);
    EXPECT_EQ(errors_line(), "node 1 errors (frame:bit/type) 301:339/1 835:95/1");
}

// Each step that cannot do what it names fails the script with its reason;
// a programming run that fails fails it with the window's final word.
TEST_F(FidqWindowScript, AStepThatCannotRunFailsTheScript)
{
    make_design();
    const std::string open = "package require ::zentrel::fidq\n";
    const struct
    {
        unsigned cable;
        std::string text;
        const char* err;
    } cases[] = {
        {0, run_script(), "fidq_frame_trigger_auto_detect: no hardware is set up"},
        {71, open + "fidq_frame_trigger_start_program\n", "fidq_frame_trigger_start_program: no device is marked for programming"},
        {71, open + "fidq_frame_trigger_auto_detect\nfidq_frame_trigger_change_file -position 2 -path {" + path("fi.sof") + "}\n",
         "fidq_frame_trigger_change_file: the chain holds no device at position 2"},
        {71, open + "fidq_frame_trigger_auto_detect\nfidq_frame_trigger_change_file -position 0 -path {" + path("fi.sof") +
                 "} -smh {" + path("none.smh") + "}\n",
         "fidq_frame_trigger_change_file: the device at position 0 did not take "},
    };
    for (const auto& c : cases)
    {
        store_cable(c.cable);
        const ZENTREL_PROGRAM_RUN run = script("", c.text, "fid_gui");
        EXPECT_EQ(run.status, 1) << c.text << run.out << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.text << run.err;
        expect_no_crash(run);
    }
    // An FPGA whose CONF_DONE never rises: the programming run fails the
    // script with the window's final word, before anything is injected.
    store_cable(71);
    ASSERT_EQ(tool("simboard", {"fault", "fidq_window", "ZT1A", "conf_done_low", "1"}).status, 0);
    const ZENTREL_PROGRAM_RUN bad = script("", run_script(), "fid_gui");
    EXPECT_EQ(bad.status, 1) << bad.out << bad.err;
    EXPECT_NE(bad.err.find("failed "), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out.find("inject: "), std::string::npos) << bad.out;
    expect_no_crash(bad);
    EXPECT_NE(board_show("fidq_window", "ZT1A").find("configuration  unconfigured"), std::string::npos);
}

// A list that gives faults to a device taking none (the SRAM FPGA without
// fault injection, a design not attached) fails the script naming it, and
// nothing is injected (its faults were dropped and the others went in).
TEST_F(FidqWindowScript, FaultsForADeviceThatTakesNoneFailTheScript)
{
    make_design();
    store_cable(71);
    const std::string programmed = "package require ::zentrel::fidq\n"
                                   "fidq_frame_trigger_auto_detect\n"
                                   "fidq_frame_trigger_change_file -position 0 -path {" + path("fi.sof") +
                                   "} -smh {" + path("fi.smh") + "}\n"
                                   "puts \"program: [fidq_frame_trigger_start_program]\"\n";
    for (const char* faults : {"@1=301 339 @2=5 5", "@2=5 5 @1=301 339"})
    {
        SCOPED_TRACE(faults);
        const ZENTREL_PROGRAM_RUN run =
            script("", programmed + "puts \"inject: [injection -user {" + faults + "}]\"\n", "fid_gui");
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("injection: device 2 of the list takes no fault injection"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("inject: "), std::string::npos) << run.out;
        expect_no_crash(run);
        EXPECT_EQ(errors_line().find("301:339"), std::string::npos) << errors_line();
    }
}

// With user-specified faults turned off, the injection fails the script
// and the board holds no error: the design was programmed, nothing more.
TEST_F(FidqWindowScript, AnInjectionTheSettingForbidsFailsTheScript)
{
    make_design();
    store_cable(71);
    settings("FID_ALLOW_USER_SPECIFIED_FAULTS = off\n");
    const ZENTREL_PROGRAM_RUN run = script("", run_script(), "fid_gui");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("program: ok "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("inject: "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("injection: user-specified faults are turned off (setting FID_ALLOW_USER_SPECIFIED_FAULTS)"),
              std::string::npos)
        << run.err;
    expect_no_crash(run);
    EXPECT_EQ(errors_line().find("301:339"), std::string::npos) << errors_line();
}

}  // namespace
