// zentrel_pgmw --regtest --script as a careless or hostile user runs it:
// scripts that fail half way, that carry a network cable's password in a
// failing command, that are empty, missing or binary. Each run is a child
// process under a time-out, so a hang fails its case instead of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RUN
{
    int status = -1;
    std::string output;
    std::string errors;
};

std::string scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + std::to_string(getpid()) + "-" + name;
}

// Under the leak checker: Qt's offscreen platform plug-in and the font
// library free their screens and caches only at unload.
std::string leak_suppressions()
{
    const std::string path = scratch("lsan.supp");
    std::ofstream(path) << "leak:libqoffscreen.so\nleak:libfontconfig.so\n";
    return path;
}

RUN launch(const std::string& script_path)
{
    RUN run;
    const std::string errors = scratch("pgmw.err");
    const std::string command = "LSAN_OPTIONS=suppressions=" + leak_suppressions() +
                                " QT_QPA_PLATFORM=offscreen ZENTREL_SIM_BOARDS=sample timeout 120 " ZENTREL_PGMW
                                " --regtest --script '" + script_path + "' 2>" + errors;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    std::ifstream error_file(errors);
    run.errors.assign(std::istreambuf_iterator<char>(error_file), std::istreambuf_iterator<char>());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

RUN run_script(const std::string& name, const std::string& script)
{
    const std::string path = scratch(name);
    std::ofstream(path, std::ios::binary) << script;
    return launch(path);
}

}  // namespace

// A failing command names what failed, but a password among its words
// (written out or abbreviated, bare, braced or quoted) never reaches the
// report of the failed script.
TEST(PgmwqTclHostile, AFailedScriptsReportKeepsPasswordsOut)
{
    const char* const scripts[] = {
        "pgmwq_hsdlg_trigger_add_server -server h -password s3cretPW -bogus 1\n",
        "puts [pgmwq_hsdlg_trigger_add_server -server h -pass {s3cretPW and more} -bogus 1]\n",
        "proc add {} {pgmwq_hsdlg_trigger_add_hardware -hardware EthernetLancer -password \"s3cretPW x\" -x}\nadd\n",
        "pgmwq_frame_trigger_hardware_setup -script {{pgmwq_hsdlg_trigger_add_hardware -password s3cretPW}} -x\n",
    };
    for (const char* script : scripts)
    {
        RUN run = run_script("password.tcl", script);
        EXPECT_EQ(run.status, 1) << script << run.errors;
        EXPECT_NE(run.errors.find("Error (291004): Script "), std::string::npos) << script << run.errors;
        EXPECT_EQ(run.errors.find("s3cretPW"), std::string::npos) << script << run.errors;
        EXPECT_EQ(run.output.find("s3cretPW"), std::string::npos) << script << run.output;
    }
}

// Scripts that are no scripts end the program with their status and do not
// leave it waiting.
TEST(PgmwqTclHostile, EmptyMissingAndBinaryScriptsEnd)
{
    EXPECT_EQ(run_script("empty.tcl", "").status, 0);
    RUN missing = launch(scratch("no-such-script.tcl"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("couldn't read file"), std::string::npos) << missing.errors;
    EXPECT_EQ(run_script("binary.tcl", std::string("\x01\x02[set ::x 1]\xff\xfe\0\x7f", 12)).status, 1);
    RUN half = run_script("half.tcl", "puts first\npgmwq_frame_trigger_jtag_mode -index -1\nputs second\n");
    EXPECT_EQ(half.status, 1);
    EXPECT_EQ(half.output, "first\n");
    RUN leaving = run_script("exit.tcl", "puts [catch {exit 7}]\nputs after\n");
    EXPECT_EQ(leaving.status, 7);
    EXPECT_EQ(leaving.output, "");
}

// A dialog command run where its dialog is not open (straight from the
// script) opens nothing; the answers it queued for the dialogs that would
// have followed must not answer the script's next, unrelated dialog.
TEST(PgmwqTclHostile, ADialogCommandWithNoDialogLeavesNoAnswerBehind)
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
        RUN run = run_script("leftover.tcl", script);
        EXPECT_EQ(run.status, 0) << command << run.errors;
        EXPECT_EQ(run.output, "01\n") << command << run.errors;
    }
}

// The answers that a command's dialogs run are Tcl of their own: their
// results ("1" for an accepted box) are not the command's result, which a
// script could read as a success.
TEST(PgmwqTclHostile, AnAnswersResultIsNotTheCommandsResult)
{
    // A save that wrote nothing fails with its cause, whatever its box answered.
    RUN run = run_script("result.tcl",
                         "puts <[catch {pgmwq_frame_trigger_save_cdf -path /no/such/folder/x.cdf} why]$why>\n"
                         "puts <[pgmwq_frame_trigger_open_programming_file -path /no/such.sof]>\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "<1the chain description was not saved>\n<>\n") << run.errors;
    EXPECT_NE(run.errors.find("Can't write Chain description file /no/such/folder/x.cdf"), std::string::npos)
        << run.errors;
}
