// The test launcher as a child process: scripts, their exit statuses and
// failed start-ups.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the launcher through the shell and compares its exit status, standard output and standard
// error with what each command line should give. Script tests write a Tcl file into the temporary
// folder first and pass its path with --script; the others pass bare arguments. Both ways end in
// launch, which waits for the process to finish and returns the three results. State survives
// between two launches only outside the process, such as in the stored window setting.
struct RUN
{
    // Stays -1 when no process could be started or it did not exit normally; a real exit status is
    // 0 to 255 and cannot be mistaken for it.
    int status = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Test cases run in parallel processes: each keeps its files apart.
std::string scratch(const std::string& name)
{
    // With TMPDIR unset and process id 4711, "store.tcl" becomes /tmp/4711-store.tcl. The same
    // name gives the same path again within one process, so a later call overwrites the earlier
    // file.
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + std::to_string(getpid()) + "-" + name;
}

// Both texts go into the shell line as they are: spaces separate arguments, so "a.tstw b.tstw"
// names two documents. The environment text stands in front, as NAME=value or as an env command
// that runs the rest.
RUN launch(const std::string& arguments, const std::string& environment = "")
{
    RUN run;
    // popen hands back a single stream, here standard output. Standard error goes to a file so
    // that the two can be checked apart.
    std::string errors = scratch("launcher.err");
    // A launcher that waits for good fails its case (status 124) instead of
    // holding the whole run.
    std::string command = environment + " timeout 120 " ZUI_TEST_LAUNCHER " " + arguments + " 2>" + errors;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    // Reads to the end before closing: output larger than the pipe would otherwise block the
    // launcher, and closing early could end it by a signal and change its status.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    int status = pclose(pipe);
    // Read only after pclose has waited for the process, when the errors are complete.
    std::ifstream error_file(errors);
    run.errors.assign(std::istreambuf_iterator<char>(error_file), std::istreambuf_iterator<char>());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

RUN run_script(const std::string& name, const std::string& script, const std::string& options = "--regtest")
{
    std::string path = scratch(name);
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the launcher opens it.
    std::ofstream(path) << script;
    return launch(options + " --script " + path);
}

}  // namespace

TEST(ZuiLauncher, ScriptsAnswerDialogsAndEndWithTheirStatus)
{
    // Prepared answers are used in the order they were armed. In the first case the four dialogs
    // take accept, reject, the path and No, which comes back as 7; the dialog on the next line
    // finds none left, is rejected and appears in the unanswered list.
    struct CASE
    {
        const char* name;
        const char* script;
        const char* options;
        int status;
        // Compared as a whole, so a missing "after" proves that the script stopped there.
        const char* output;
    } cases[] = {
        {"answers.tcl",
         "tstw_prepare -answer {expr 1}\n"
         "tstw_prepare -answer {expr 0}\n"
         "tstw_prepare -answer {tstw_set_file_dialog -path /tmp/x.sof}\n"
         "tstw_prepare -answer {zui_click_button_in_active_modal_dialog \"&No\" -fullcontrol true}\n"
         "puts [list [tstw_open_dialog] [tstw_open_dialog] [tstw_open_file_dialog] [tstw_ask -text Sure?]]\n"
         "puts [list [tstw_open_dialog -title Unanswered] [tstw_unanswered]]\n",
         "--regtest", 0, "accepted rejected /tmp/x.sof 7\nrejected Unanswered\n"},
        {"error.tcl", "puts before\nno_such_command\nputs after\n", "--regtest", 1, "before\n"},
        {"exit3.tcl", "puts leaving\nexit 3\nputs after\n", "--regtest", 3, "leaving\n"},
        // A status keeps its low byte, but a failing one never becomes 0.
        {"exit256.tcl", "exit 256\n", "--regtest", 1, ""},
        {"exitm1.tcl", "exit -1\n", "--regtest", 255, ""},
        // Nothing runs after an exit: not the rest of a procedure, nor past a catch.
        {"exitcatch.tcl", "catch {exit 4}\nputs after\n", "--regtest", 4, ""},
        {"exitproc.tcl", "proc leave {} {exit 5; puts inside}\nleave\nputs after\n", "--regtest", 5, ""},
        {"exitanswer.tcl", "tstw_prepare -answer {exit 6}\nputs [tstw_open_dialog]\nputs after\n", "--regtest", 6,
         ""},
        // Answers that leave their dialog open: it is rejected after the time-out.
        {"emptyanswer.tcl",
         "tstw_prepare -answer {} -timeout 0\ntstw_prepare -answer {expr 2} -timeout 0\n"
         "puts [list [tstw_open_dialog -title Empty] [tstw_open_dialog -title Two] [tstw_unanswered]]\n",
         "--regtest", 0, "rejected rejected {Empty Two}\n"},
        // Without --regtest nothing queues: the answer stays unused and the
        // window's package still runs the script to its end.
        {"plain.tcl", "tstw_prepare -answer {expr 1}\nputs [tstw_unanswered]done\n", "", 0, "done\n"},
    };
    for (const CASE& c : cases)
    {
        RUN run = run_script(c.name, c.script, c.options);
        EXPECT_EQ(run.status, c.status) << c.name << ":\n" << run.output << run.errors;
        EXPECT_EQ(run.output, c.output) << c.name << ":\n" << run.errors;
    }
    // A failing script must also say why on standard error: the message of the catalog followed by
    // Tcl's own text.
    RUN failed = run_script("error.tcl", "no_such_command\n");
    EXPECT_NE(failed.errors.find("Error (291004): Script "), std::string::npos) << failed.errors;
    EXPECT_NE(failed.errors.find("invalid command name \"no_such_command\""), std::string::npos) << failed.errors;
}

TEST(ZuiLauncher, FailedStartUpsExit1WithTheirCause)
{
    struct CASE
    {
        const char* arguments;
        // The second row names a module that does not exist through the environment, since its
        // failure cannot be caused by an argument.
        const char* environment;
        const char* message;
    } cases[] = {
        {"--project /no/such/folder", "", "Error (291005): Project folder /no/such/folder does not exist"},
        {"--regtest", "ZUI_TEST_MODULE=no_such_gui", "Error (291001): Cannot load the window module no_such_gui"},
        {"--no-such-option", "", "Error (290000): Option --no-such-option is illegal"},
        {"a.tstw b.tstw", "", "Error (291006): Only one document can be opened at start-up: b.tstw"},
        {"--script", "", "Error (290001): Option --script requires a value"},
        // An empty value names nothing: the window must not open and wait.
        {"--regtest --script=", "", "Error (290001): Option --script requires a value"},
        {"--regtest --project=", "", "Error (290001): Option --project requires a value"},
        {"--regtest=0", "", "Error (290002): Option --regtest takes no value -- found --regtest=0"},
        {"--suite=no", "", "Error (290002): Option --suite takes no value -- found --suite=no"},
        {"--regtest --script a.tcl --script b.tcl", "", "Error (291007): Only one script can be run at start-up: b.tcl"},
    };
    for (const CASE& c : cases)
    {
        RUN run = launch(c.arguments, c.environment);
        EXPECT_EQ(run.status, 1) << c.arguments << ":\n" << run.errors;
        // Searched anywhere in the errors, because other lines may surround the message.
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.arguments << ":\n" << run.errors;
        // A bad command line or a missing module is an ordinary error and must not end in an
        // internal one.
        EXPECT_EQ(run.errors.find("Internal Error"), std::string::npos) << c.arguments << ":\n" << run.errors;
    }
}

TEST(ZuiLauncher, AScriptNamedInNoValidTextOrWithOddCaseRuns)
{
    // The name's bytes reach the file system as they were given.
    RUN run = run_script("latin1-\xe9\xff.tcl", "puts ran\n");
    // The two bytes 0xE9 0xFF are not valid UTF-8; turning the name into text and back would lose
    // them and the script would not be found.
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "ran\n") << run.errors;
    // The value options compare without regard to case, as the others do.
    std::ofstream(scratch("upper.tcl")) << "puts upper\n";
    // Only the option words change their case. The path keeps its own, as file names on Linux are
    // case-sensitive.
    RUN upper = launch("--REGTEST --Script " + scratch("upper.tcl"));
    EXPECT_EQ(upper.status, 0) << upper.errors;
    EXPECT_EQ(upper.output, "upper\n") << upper.errors;
}

TEST(ZuiLauncher, AWindowSettingComesBackInASecondProcess)
{
    // Brackets and the dollar sign would be substituted by Tcl and the spaces would split the
    // word. Braces around the value prevent both, as long as the inner pair {x} stays balanced.
    const std::string value = "C:/boards/sample board [1] {x} $y";
    RUN first = run_script("store.tcl", "puts [tstw_set_setting -name ZUI_TEST_VALUE -value {" + value + "}]\n");
    // Stops here if nothing was stored, as the second process would then have nothing to show.
    ASSERT_EQ(first.output, "1\n") << first.errors;
    RUN second = run_script("restore.tcl", "puts [tstw_get_setting -name ZUI_TEST_VALUE]\n");
    EXPECT_EQ(second.status, 0) << second.errors;
    // The value must come back character for character, which also shows that it was not kept in
    // the memory of the first process.
    EXPECT_EQ(second.output, value + "\n");
}

TEST(ZuiLauncher, AnswersAreNeverLogged)
{
    // The marker word sits in a Tcl comment inside the answer, so the answer still evaluates to 1
    // and accepts its dialog.
    std::ofstream(scratch("secret.tcl")) << "tstw_prepare -answer {expr 1 ;# -password s3cret}\nputs [tstw_open_dialog]\n";
    RUN run = launch("--regtest --script " + scratch("secret.tcl"), "ZENTREL_DEBUG=ZUI");
    // Shows that the answer was really used; without that, the absence of the marker below would
    // prove nothing.
    EXPECT_EQ(run.output, "accepted\n") << run.errors;
    EXPECT_EQ(run.errors.find("s3cret"), std::string::npos) << run.errors;
}

TEST(ZuiLauncher, ACleanRunExits0WithNoReportAtUnload)
{
    // Triggers a window action first, so the exit follows real work and not just an empty start.
    RUN run = run_script("clean.tcl", "tstw_trigger -action Count\nputs ok\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "ok\n");
    EXPECT_EQ(run.errors.find("Internal Error"), std::string::npos) << run.errors;
    // Posted errors begin with this text, as in "Error (291004)", so one search covers every id.
    EXPECT_EQ(run.errors.find("Error ("), std::string::npos) << run.errors;
}

TEST(ZuiLauncher, AScriptThatIsNoRegularFileIsRefusedByName)
{
    // A FIFO would hold the window waiting for a writer for good.
    const std::string fifo = scratch("script.fifo");
    ::unlink(fifo.c_str());
    // mkfifo fails when the name exists, which is why a leftover is unlinked first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {{fifo, "it is a FIFO, not a regular file"}, {"/tmp", "it is a folder, not a regular file"}};
    for (const auto& c : cases)
    {
        RUN run = launch("--regtest --script " + c.path);
        EXPECT_EQ(run.status, 1) << c.path << ":\n" << run.errors;
        // The path appears twice: once from the catalog message and once in the reason, which is
        // worded like Tcl's own for an unreadable file.
        const std::string refusal = "Error (291004): Script " + c.path + " failed: couldn't read file \"" + c.path +
                                    "\": " + c.reason;
        EXPECT_NE(run.errors.find(refusal), std::string::npos) << run.errors;
    }
    ::unlink(fifo.c_str());
}

TEST(ZuiLauncher, TheLineIsRefusedOrExplainedWithoutADisplay)
{
    // Without a display the window system would end the program first.
    const std::string no_display = "env -u DISPLAY -u QT_QPA_PLATFORM";
    // The env command removes both display variables for the launcher alone; the test process
    // keeps its own.
    const struct
    {
        const char* arguments;
        int status;
        const char* output;
        const char* errors;
    } cases[] = {
        {"--bogus", 1, "", "Error (290000): Option --bogus is illegal"},
        {"--regtest --script", 1, "", "Error (290001): Option --script requires a value"},
        {"--help=script", 0, "Runs the Tcl script once the main window is open", ""},
        {"--help=project", 0, "Opens the windows on an existing project folder", ""},
    };
    for (const auto& c : cases)
    {
        RUN run = launch(c.arguments, no_display);
        EXPECT_EQ(run.status, c.status) << c.arguments << ":\n" << run.output << run.errors;
        // Searching for an empty text gives position 0, so a row with an empty output or errors
        // field checks nothing there.
        EXPECT_NE(run.output.find(c.output), std::string::npos) << c.arguments << ":\n" << run.output;
        EXPECT_NE(run.errors.find(c.errors), std::string::npos) << c.arguments << ":\n" << run.errors;
        EXPECT_EQ(run.output.find("No further help"), std::string::npos) << c.arguments << ":\n" << run.output;
    }
}

TEST(ZuiLauncher, AMenuItemWhoseActionFailedFailsTheCommand)
{
    // Save on an untitled window with its name dialog unanswered saves nothing.
    RUN run = run_script("save.tcl", "puts [catch {zui_trigger_menu_item File Save} m]\nputs $m\n"
                                     "zui_trigger_menu_item File Save\nputs after\n");
    // The first trigger is caught, so the script goes on and prints 1 and the message. The second
    // is not caught and ends the script before "after".
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.output, "1\nThe document has no file name: nothing was saved\n") << run.errors;
    EXPECT_NE(run.errors.find("Error (291004): Script "), std::string::npos) << run.errors;
    // The counterpart: an action that works returns ok and leaves the status at 0.
    RUN shown = run_script("messages.tcl", "puts [zui_trigger_menu_item View Messages]\n");
    EXPECT_EQ(shown.status, 0) << shown.errors;
    EXPECT_EQ(shown.output, "ok\n") << shown.errors;
}

TEST(ZuiLauncher, AScriptDoesNotRunOverADocumentThatDidNotOpen)
{
    const std::string script = scratch("over.tcl");
    std::ofstream(script) << "puts ran\n";
    // The document follows the script on the line but is opened first; when that fails, the script
    // must not run on an untitled window in its place.
    RUN run = launch("--regtest --script " + script + " broken.tstw");
    EXPECT_EQ(run.status, 1) << run.errors;
    // The script's only output is "ran", so its absence shows that not even the first command was
    // executed.
    EXPECT_EQ(run.output.find("ran"), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find("Error (291008): Cannot open "), std::string::npos) << run.errors;
}
