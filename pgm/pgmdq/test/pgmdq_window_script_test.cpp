// The diagnostics window's board test driven by a script through the
// programmer's launcher (`--window=diagnostics`), as a child process on the
// simulated rig: the hardware of both
// sides by their cables' names, one line of the Halcor V over flash card 1
// created, and Run Test with its process dialog answered. A good rig
// answers ok and the DUT was configured from both pages of the card; a DUT
// whose CONF_DONE never rises fails the script with the failing check.
#include "pgmd_manager_fixture.h"
#include "pgmd_pltv_generator.h"
#include "zentrel_program_test.h"
#include "zentrel_window_test.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const char* const card_line = "CMD @HLCVD410X2 @Fast Passive Parallel x16 @1.8 V @P30 2Gb 16-bits CFI flash @DCLK";

class PgmdqWindowScript : public PGMD_MANAGER_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_MANAGER_FIXTURE::SetUp();
        const char* home = std::getenv("HOME");
        m_home = home ? home : "";
        use_flash_card_rig(0x10000);
        ready_rig();
        // The card's files where the generator's steps put them, so that a
        // run that skips those steps finds them.
        PGMD_PLTV_GENERATOR generator;
        bool dut_found = false, card_found = false;
        const std::vector<std::string> fitted = {"HLCVD410X2", "Flash Card 1", "OMBVD520Y4", "DRVVD630Z6"};
        make_flash_card_files(generator.get_pfl_path(0, 2, 0, fitted, dut_found, card_found),
                              generator.get_pfl_pof_path(0));
        // The settings the in-process fixture overrides, for the child.
        std::ofstream(m_root + "/zentrel.ini")
            << "PGMD_PLTV_SCRIPT_FOLDER = " << m_scripts << "\nPGMD_PLTV_POWER_PASSWORD = " << power_password
            << "\nPGMD_PLTV_PROGRAM_FOLDER = " << ZENTREL_SOURCE_DIR << "/pgm/pgmdq/test/recording\n";
        setenv("ZENTREL_INI", (m_root + "/zentrel.ini").c_str(), 1);
        setenv("ZENTREL_SH", (std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_sh").c_str(), 1);
        zentrel_use_offscreen_windows(m_root);
    }
    void TearDown() override
    {
        for (const char* name : {"ZENTREL_INI", "ZENTREL_SH", "QT_QPA_PLATFORM", "LSAN_OPTIONS"})
            unsetenv(name);
        setenv("HOME", m_home.c_str(), 1);
        PGMD_MANAGER_FIXTURE::TearDown();
    }
    // The script run on the diagnostics window as a user opens it, from the
    // programmer's launcher, in the working folder.
    ZENTREL_PROGRAM_RUN script(const std::string& text) const
    {
        std::ofstream(m_root + "/run.tcl") << "package require ::zentrel::pgmdq\n" << text;
        return zentrel_run_in(m_work, {std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_pgmw", "--regtest", "--script",
                                       m_root + "/run.tcl", "--window=diagnostics"});
    }
    static std::string card_test()
    {
        return "pgmdq_frame_trigger_set_hardware -rig {" + std::string(rig_name) + "} -dut {" + duts_name + "}\n"
               "pgmdq_frame_trigger_create_test -dut HLCVD410X2 -scheme {Fast Passive Parallel x16} "
               "-flash {P30 2Gb 16-bits CFI flash}\n"
               "puts \"run: [pgmdq_frame_trigger_run_test]\"\n";
    }
    static void expect_no_crash(const ZENTREL_PROGRAM_RUN& run)
    {
        EXPECT_EQ(run.err.find("Internal Error"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    }
    std::string m_home;
};

TEST_F(PgmdqWindowScript, AGoodRigAnswersOk)
{
    const ZENTREL_PROGRAM_RUN run = script(card_test());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("run: ok "), std::string::npos) << run.out << run.err;
    EXPECT_NE(run.out.find("{1 test passed}"), std::string::npos) << run.out;
    expect_no_crash(run);
    EXPECT_THAT(recorded(), ::testing::Contains("run zentrel_pgm 94=256")) << "the card was programmed";
    EXPECT_EQ(configurations(0), "2") << "page 0 and page 1 of the card";
}

// Opened as the process's main window it keeps its Help menu: About opens
// (unanswered here); the document items it has nothing for are off.
TEST_F(PgmdqWindowScript, TheMainWindowHasHelpAboutAndNoDocumentItems)
{
    const ZENTREL_PROGRAM_RUN run =
        script("foreach i {{Help About} {File {Save As...}}} { puts \"$i: [catch {zui_trigger_menu_item {*}$i} e] $e\" }\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Help About: 1 the dialog \"About Programmer\" of the item \"About\" went unanswered"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("File {Save As...}: 1 the item \"Save As...\" of the menu \"File\" is disabled"),
              std::string::npos)
        << run.out;
    expect_no_crash(run);
}

TEST_F(PgmdqWindowScript, ADutFaultFailsTheScriptNamingTheCheck)
{
    ASSERT_EQ(run_program("simboard", {"fault", "pltv_rig", "1", "conf_done", "never"}), 0);
    const ZENTREL_PROGRAM_RUN run = script(card_test());
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out.find("run: "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("failed "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("RESULT 0 ==> " + std::string(card_line) + " - Fail"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("CONDONE failed to go high"), std::string::npos) << run.err;
    expect_no_crash(run);
}

// The dialog's answer reaches the run: without flash programming the erased
// card leaves the DUT unconfigured, and the script fails.
TEST_F(PgmdqWindowScript, SkippingFlashProgrammingReachesTheRun)
{
    std::string text = card_test();
    text.replace(text.find("[pgmdq_frame_trigger_run_test]"), 30, "[pgmdq_frame_trigger_run_test -skip_flash]");
    const ZENTREL_PROGRAM_RUN run = script(text);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("failed "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::string(card_line) + " - Fail"), std::string::npos) << run.err;
    expect_no_crash(run);
    EXPECT_THAT(recorded(), ::testing::Not(::testing::Contains("run zentrel_pgm 94=256")));
    EXPECT_EQ(configurations(0), "0");
}

// A step the page cannot take fails the script with its reason, before
// anything runs on the rig.
TEST_F(PgmdqWindowScript, AStepThePageCannotTakeFailsTheScript)
{
    const std::string hardware =
        "pgmdq_frame_trigger_set_hardware -rig {" + std::string(rig_name) + "} -dut {" + duts_name + "}\n";
    const struct
    {
        std::string text;
        const char* err;
    } cases[] = {
        {"pgmdq_frame_trigger_set_hardware -rig {No Such Cable}\n",
         "pgmdq_frame_trigger_set_hardware: no single cable named \"No Such Cable\" for the rig side"},
        {"pgmdq_frame_trigger_create_test -dut HLCVD410X2 -scheme {Serial Nowhere}\n",
         "pgmdq_frame_trigger_create_test: the scheme list offers no \"Serial Nowhere\" (it offers: Passive Serial"},
        {"pgmdq_frame_trigger_create_test -scheme {Passive Serial}\n",
         "pgmdq_frame_trigger_create_test: the scheme list is empty until a DUT is chosen"},
        {hardware + "pgmdq_frame_trigger_run_test\n",
         "pgmdq_frame_trigger_run_test: the list holds no test command line"},
        {"pgmdq_frame_trigger_create_test -dut HLCVD410X2\npgmdq_frame_trigger_run_test\n",
         "pgmdq_frame_trigger_run_test: the hardware of the rig side and of the DUT side is not set"},
    };
    for (const auto& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = script(c.text);
        EXPECT_EQ(run.status, 1) << c.text << run.out << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.text << run.err;
        expect_no_crash(run);
    }
    EXPECT_EQ(configurations(0), "0");
}

}  // namespace
