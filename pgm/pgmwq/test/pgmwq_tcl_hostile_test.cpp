// zentrel_pgmw --regtest --script as a careless or hostile user runs it:
// scripts that fail half way, that carry a network cable's password in a
// failing command, that are empty, missing or binary. Each run is a child
// process under a time-out, so a hang fails its case instead of the run.
#include "zentrel_window_script_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class PgmwqTclHostile : public ZENTREL_WINDOW_SCRIPT_TEST
{
protected:
    PgmwqTclHostile() : ZENTREL_WINDOW_SCRIPT_TEST("pgmwq_hostile_", "sample") { m_time_limit_s = 120; }

    ZENTREL_PROGRAM_RUN launch(const std::string& script_path) const
    {
        return tool("zentrel_pgmw", {"--regtest", "--script", script_path});
    }
    ZENTREL_PROGRAM_RUN run_script(const std::string& name, const std::string& script) const
    {
        std::ofstream(path(name), std::ios::binary) << script;
        return launch(path(name));
    }
};

}  // namespace

// A failing command names what failed, but a password among its words
// (written out or abbreviated, bare, braced or quoted) never reaches the
// report of the failed script.
TEST_F(PgmwqTclHostile, AFailedScriptsReportKeepsPasswordsOut)
{
    const char* const scripts[] = {
        "pgmwq_hsdlg_trigger_add_server -server h -password s3cretPW -bogus 1\n",
        "puts [pgmwq_hsdlg_trigger_add_server -server h -pass {s3cretPW and more} -bogus 1]\n",
        "proc add {} {pgmwq_hsdlg_trigger_add_hardware -hardware EthernetLancer -password \"s3cretPW x\" -x}\nadd\n",
        "pgmwq_frame_trigger_hardware_setup -script {{pgmwq_hsdlg_trigger_add_hardware -password s3cretPW}} -x\n",
    };
    for (const char* script : scripts)
    {
        ZENTREL_PROGRAM_RUN run = run_script("password.tcl", script);
        EXPECT_EQ(run.status, 1) << script << run.err;
        EXPECT_NE(run.err.find("Error (291004): Script "), std::string::npos) << script << run.err;
        EXPECT_EQ(run.err.find("s3cretPW"), std::string::npos) << script << run.err;
        EXPECT_EQ(run.out.find("s3cretPW"), std::string::npos) << script << run.out;
    }
}

// Scripts that are no scripts end the program with their status and do not
// leave it waiting.
TEST_F(PgmwqTclHostile, EmptyMissingAndBinaryScriptsEnd)
{
    EXPECT_EQ(run_script("empty.tcl", "").status, 0);
    ZENTREL_PROGRAM_RUN missing = launch(path("no-such-script.tcl"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("couldn't read file"), std::string::npos) << missing.err;
    EXPECT_EQ(run_script("binary.tcl", std::string("\x01\x02[set ::x 1]\xff\xfe\0\x7f", 12)).status, 1);
    ZENTREL_PROGRAM_RUN half = run_script("half.tcl", "puts first\npgmwq_frame_trigger_jtag_mode -index -1\nputs second\n");
    EXPECT_EQ(half.status, 1);
    EXPECT_EQ(half.out, "first\n");
    ZENTREL_PROGRAM_RUN leaving = run_script("exit.tcl", "puts [catch {exit 7}]\nputs after\n");
    EXPECT_EQ(leaving.status, 7);
    EXPECT_EQ(leaving.out, "");
}

// A dialog command run where its dialog is not open (straight from the
// script) opens nothing; the answers it queued for the dialogs that would
// have followed must not answer the script's next, unrelated dialog.
TEST_F(PgmwqTclHostile, ADialogCommandWithNoDialogLeavesNoAnswerBehind)
{
    const char* const commands[] = {
        "pgmwq_ddlg_trigger_new -script {{set ::ran 1; expr 1}}",
        "pgmwq_ddlg_trigger_edit -script {{set ::ran 1; expr 1}}",
        "pgmwq_hsdlg_trigger_add_hardware -script {{set ::ran 1; expr 1}}",
        "pgmwq_hsdlg_trigger_add_server -script {{set ::ran 1; expr 1}}",
        "pgmwq_hsdlg_trigger_select_hardware -hardware none -script {{set ::ran 1; expr 1}}",
        "pgmwq_ddlg_trigger_ok",
        "pgmwq_force_modal_dialog_recursive_accept -accept true",
        "pgmwq_trigger_modal_yes_button",
    };
    for (const char* command : commands)
    {
        const std::string script = std::string(command) +
                                   "\npgmwq_frame_trigger_hardware_setup -script {{set ::setup 1; expr 0}}\n"
                                   "puts [info exists ::ran][info exists ::setup]\n";
        ZENTREL_PROGRAM_RUN run = run_script("leftover.tcl", script);
        EXPECT_EQ(run.status, 0) << command << run.err;
        EXPECT_EQ(run.out, "01\n") << command << run.err;
    }
}

// The answers that a command's dialogs run are Tcl of their own: their
// results ("1" for an accepted box) are not the command's result, which a
// script could read as a success.
TEST_F(PgmwqTclHostile, AnAnswersResultIsNotTheCommandsResult)
{
    // A save that wrote nothing fails with its cause, whatever its box answered.
    ZENTREL_PROGRAM_RUN run = run_script("result.tcl",
                         "puts <[catch {pgmwq_frame_trigger_save_cdf -path /no/such/folder/x.cdf} why]$why>\n"
                         "puts <[catch {pgmwq_frame_trigger_open_programming_file -path /no/such.sof} why]$why>\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "<1Cannot save file /no/such/folder/x.cdf>\n<1failed: the file was not opened: /no/such.sof>\n")
        << run.err;
    EXPECT_NE(run.err.find("Can't write Chain description file /no/such/folder/x.cdf"), std::string::npos)
        << run.err;
}

// A command whose action did not happen, or did not write its file, fails
// the script naming why: a script never reads a file that is not there, or
// a setting that was not taken, as done.
TEST_F(PgmwqTclHostile, CommandsThatDidNothingFailTheScript)
{
    std::filesystem::create_directories(path("chains"));
    const std::string setup =
        "pgmwq_frame_trigger_hardware_setup -script [list {pgmwq_hsdlg_trigger_select_hardware -hardware {ByteLancer II}"
        " -server Local}]\npgmwq_frame_trigger_auto_detect\n";
    const struct
    {
        const char* name;
        std::string script;
        const char* error;
    } cases[] = {
        {"no chain to write", "pgmwq_frame_trigger_create_file -path out.svf -type svf\n",
         "Create JAM, JBC, SVF or ISC File... is not available now"},
        // The sample chain's two devices that the database lacks are named
        // UNKNOWN_...: the window refuses to write them.
        {"unknown devices", setup + "pgmwq_frame_trigger_create_file -path out.svf -type svf\n",
         "no file was created: out.svf"},
        {"missing file", "pgmwq_frame_trigger_open_programming_file -path " + path("none.sof") + "\n",
         "the file was not opened: "},
        {"folder", "pgmwq_frame_trigger_open_programming_file -path " + path("") + "\n", "the file was not opened: "},
        // A folder named as the chain description: nothing beside it either.
        {"folder as chain file", "pgmwq_frame_trigger_save_cdf -path " + path("chains") + "\n",
         "Cannot save file "},
        {"no row to change", "pgmwq_frame_trigger_change_device -script {{expr 1}}\n",
         "Change Device is not available now"},
        {"no flash to attach to", "pgmwq_frame_trigger_attach_flash_device -script {{expr 1}}\n",
         "Attach Flash Device... is not available now"},
        // A cable name with a slip chooses no cable without a word else.
        {"unknown cable",
         "pgmwq_frame_trigger_hardware_setup -script [list {pgmwq_hsdlg_trigger_select_hardware -hardware {ByteLancer 2}"
         " -server Local}]\n",
         "failed: the hardware list holds no ByteLancer 2"},
        // A device the dialog does not list: the row keeps its device.
        {"unlisted device",
         setup + "pgmwq_frame_trigger_item_selection -position 0\n"
                 "pgmwq_frame_trigger_change_device -script {{pgmwq_ddlg_trigger_item_selection -family Gismar"
                 " -device NOSUCH}}\n",
         "failed: Change Device changed nothing"},
        // A relative name is the file dialog's to find: it finds none.
        {"relative missing file",
         setup + "pgmwq_frame_trigger_item_selection -position 0\npgmwq_frame_trigger_change_file -path nosuch.sof\n",
         "failed: the file was not taken: nosuch.sof"},
    };
    for (const auto& c : cases)
    {
        ZENTREL_PROGRAM_RUN run = run_script("did_nothing.tcl", c.script + "puts after\n");
        EXPECT_EQ(run.status, 1) << c.name << run.err;
        EXPECT_EQ(run.out.find("after"), std::string::npos) << c.name;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
        expect_no_crash(run);
    }
    EXPECT_FALSE(std::filesystem::exists(path("out.svf")));
    EXPECT_FALSE(std::filesystem::exists(path("chains.cdf")));

    // The same Change Device with a listed device changes the row and
    // succeeds; asked to reject, it succeeds changing nothing.
    for (const char* accept : {"", " -accept false"})
    {
        ZENTREL_PROGRAM_RUN run = run_script(
            "changed.tcl", setup + "pgmwq_frame_trigger_item_selection -position 0\npgmwq_frame_trigger_change_device" +
                               accept + " -script {{pgmwq_ddlg_trigger_item_selection -family {Brelk 7000B} -device ZB7160B}}\n");
        EXPECT_EQ(run.status, 0) << accept << run.err;
        expect_no_crash(run);
    }
}
