// The framework's order of calls, option words, refusals and exit status,
// driven in-process with a framework that records every call.
#include "cliframe.h"

#include "memtrack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

// Overrides the framework's steps so that each writes a line to log, while the public switches
// choose what the steps answer. The three queries is_tcl_mode, is_grunt_mode and
// parallel_publicly_supported answer without logging, so expected logs have no entry for them.
class RECORDING_FRAMEWORK : public ZEXE_FRAMEWORK
{
public:
    std::vector<std::string> log;
    bool check_ok = true;
    // Independent of check_ok. Together with a false check_ok it stands for a program that
    // explains its own refusal.
    bool check_posts_error = false;
    bool databases_ok = true;
    bool execute_ok = true;
    bool execute_reports = false;
    bool tcl = false;
    bool grunt = false;
    bool parallel = false;
    bool mode_info = false;

    const char* get_exe_name() const override { return "zrec"; }
    const char* get_app_name() const override { return "Recorder"; }
    const char* get_dbg_name() const override { return "ZREC"; }
    const char* const* get_usages() const override
    {
        static const char* const usages[] = {"<file>", nullptr};
        return usages;
    }
    // The word is logged before it is judged, so a refused "bad" still shows up in the log.
    bool process_file_argument(const char* word) override
    {
        log.push_back(std::string("file ") + word);
        return std::string(word) != "bad";
    }
    bool post_check_arguments() override
    {
        log.push_back("post_check_arguments");
        if (check_posts_error)
            post_own_error();
        return check_ok;
    }
    bool is_tcl_mode() const override { return tcl; }
    bool create_facade() override { return note("create_facade", true); }
    bool initialize_databases() override { return note("initialize_databases", databases_ok); }
    bool initialize_hearsay() override { return note("initialize_hearsay", true); }
    // With execute_reports set, control leaves at the report and execute_ok is not consulted.
    bool execute() override
    {
        log.push_back("execute");
        if (execute_reports)
            MSG_INTERNAL_ERROR::report("m_chain != NULL", "ZREC", "zrec.cpp", 42);
        return execute_ok;
    }
    // Writes the incoming ok into the line as 1 or 0, as in "write_reports 0 zrec" after a failed
    // execute, and passes ok on as its own result.
    bool write_reports(bool ok, const char* name) override
    {
        return note("write_reports " + std::to_string(ok) + " " + name, ok);
    }
    bool write_databases(bool ok) override
    {
        return note("write_databases " + std::to_string(ok), ok);
    }
    bool cleanup_hearsay() override { return note("cleanup_hearsay", true); }
    bool release_databases() override { return note("release_databases", true); }
    bool parallel_publicly_supported() const override { return parallel; }
    bool parallel_begin() override { return note("parallel_begin", true); }
    void parallel_end() override { log.push_back("parallel_end"); }
    bool is_grunt_mode() const override { return grunt; }
    // Logs before looking at mode_info, so the call is visible even when it answers null. The
    // message has to be a heap object because the framework deletes it.
    MSG_I* get_mode_info_message() override
    {
        log.push_back("get_mode_info_message");
        if (!mode_info)
            return nullptr;
        MSG_I* message = new MSG_I(nullptr);
        message->fill_args("Mode %1!s!", "JTAG");
        message->set_id(77);
        return message;
    }

    // Static, so that option handlers can call it too. The id 1234 lies outside the framework's
    // block, which lets a test tell this error from one the framework adds. The message lives on
    // the stack and therefore must not go through zexe_post.
    static void post_own_error()
    {
        MSG_E message;
        message.fill_args("own error/EZREC_OWN");
        message.set_id(1234);
        message.post();
    }

private:
    bool note(const std::string& call, bool result)
    {
        log.push_back(call);
        return result;
    }
};

// Handlers are plain function pointers without a context argument, so they find the framework
// under test here. It must be set before a handler that logs can run.
RECORDING_FRAMEWORK* g_framework = nullptr;

// Logs "flag" for a null value and "flag=x" for "--flag=x". The hidden option shares this handler.
bool zrec_flag(ACF_VARIABLE_TYPE_ENUM kind, const char* value)
{
    EXPECT_EQ(kind, ACF_VARIABLE_TYPE_FLAG);
    g_framework->log.push_back(std::string("flag") + (value ? std::string("=") + value : ""));
    return true;
}

// Appends the value without a null check, relying on the parser to refuse a value option that has
// none before calling the handler.
bool zrec_value(ACF_VARIABLE_TYPE_ENUM kind, const char* value)
{
    EXPECT_EQ(kind, ACF_VARIABLE_TYPE_STRING);
    g_framework->log.push_back(std::string("value=") + value);
    return true;
}

// Refuses silently, so the framework has to supply the message itself (290003).
bool zrec_refuse(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    return false;
}

// Posts before refusing, in which case the framework must not add a second error.
bool zrec_error(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    RECORDING_FRAMEWORK::post_own_error();
    return false;
}

// Has no return statement, because the report does not come back to the handler.
bool zrec_broken(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    MSG_INTERNAL_ERROR::report("handler invariant", "ZREC", "zrec.cpp", 7);
}

// Rows name only the fields they need and leave the others at their defaults. The "topic" row has
// no handler because it exists for --help alone, and the empty last row ends the table.
const ZEXE_OPTION_DEFINITION zrec_option_def[] = {
    {.short_name = 'f', .long_name = "flag", .description = "a flag", .handler = zrec_flag},
    {.short_name = 'v',
     .long_name = "value",
     .description = "text",
     .kind = ACF_VARIABLE_TYPE_STRING,
     .handler = zrec_value,
     .help_id = "T_VALUE",
     .help_file = "cliframe_test.hlp"},
    {.long_name = "refuse", .handler = zrec_refuse},
    {.long_name = "error", .handler = zrec_error},
    {.long_name = "broken", .handler = zrec_broken},
    {.long_name = "hidden", .description = "not listed", .hidden = true, .handler = zrec_flag},
    {.long_name = "topic",
     .kind = ACF_VARIABLE_TYPE_HELP_TOPIC,
     .help_id = "T_TOPIC",
     .help_file = "cliframe_test.hlp"},
    {},
};

// The capture lives as long as the fixture, so messages pile up over several runs in one test
// unless it is cleared. The destructor resets g_framework because the framework it points to is
// about to go.
struct CliFrame : testing::Test
{
    RECORDING_FRAMEWORK framework;
    MSG_CAPTURE capture;

    CliFrame() { g_framework = &framework; }
    ~CliFrame() override { g_framework = nullptr; }

    int run(const std::vector<std::string>& args) { return run_with(framework, args); }

    // Puts the program name in front, since parsing starts at the second word. The argv pointers
    // refer to strings inside args, which is a copy that must not change once they are collected.
    // There is no closing null in argv, so the count is what bounds it.
    int run_with(RECORDING_FRAMEWORK& target, std::vector<std::string> args)
    {
        args.insert(args.begin(), "zrec");
        std::vector<const char*> argv;
        for (const std::string& word : args)
            argv.push_back(word.c_str());
        const ZEXE_OPTION_DEFINITION* const tables[] = {zexe_get_common_options(),
                                                        zrec_option_def, nullptr};
        // Handlers must log into the framework being run, which may be a test's own object.
        // Afterwards the pointer goes back to the fixture's framework.
        g_framework = &target;
        int status =
            zexe_standard_main(&target, tables, static_cast<int>(argv.size()), argv.data());
        g_framework = &framework;
        return status;
    }

    // Collects errors only, in the order they were captured; internal errors are a separate kind
    // and do not appear here.
    std::vector<unsigned int> error_ids() const
    {
        std::vector<unsigned int> ids;
        for (const MSG_CAPTURED& entry : capture.of_kind(MSG_KIND_ERROR))
            ids.push_back(entry.id);
        return ids;
    }
};

// The log of a successful run without words or parallel support. Tests for other paths rely on the
// positions, such as execute at index 5 and write_reports at index 6.
const std::vector<std::string> RUN_CALLS = {
    "post_check_arguments", "create_facade",   "initialize_databases", "initialize_hearsay",
    "get_mode_info_message", "execute",        "write_reports 1 zrec", "write_databases 1",
    "cleanup_hearsay",       "release_databases"};

// The empty word counts as a file argument and logs "file " with nothing after it. Options and
// files keep their mixed order instead of being sorted into groups.
TEST_F(CliFrame, CallsHandlersAndFilesInCommandLineOrderThenTheRun)
{
    EXPECT_EQ(run({"-f", "a.txt", "--value=1", "", "b.txt"}), ZEXE_EXIT_SUCCESS);
    std::vector<std::string> expected = {"flag", "file a.txt", "value=1", "file ", "file b.txt"};
    expected.insert(expected.end(), RUN_CALLS.begin(), RUN_CALLS.end());
    EXPECT_EQ(framework.log, expected);
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(CliFrame, ParallelRunAndModeInformationFrameExecute)
{
    framework.parallel = true;
    framework.mode_info = true;
    EXPECT_EQ(run({}), ZEXE_EXIT_SUCCESS);
    // With no words given, indices 0 to 3 hold post_check_arguments through initialize_hearsay, so
    // 4 up to but not including 8 covers the mode query and the bracketed execute.
    std::vector<std::string> middle(framework.log.begin() + 4, framework.log.begin() + 8);
    EXPECT_EQ(middle, (std::vector<std::string>{"get_mode_info_message", "parallel_begin",
                                                "execute", "parallel_end"}));
    EXPECT_EQ(capture.texts(MSG_KIND_INFO), std::vector<std::string>{"Mode JTAG"});
}

// The less obvious forms: "--value=" hands over an empty string rather than null, "--VALUE=a=b"
// splits at the first equals sign only, and "-v -f" takes "-f" as the value although it looks like
// an option.
TEST_F(CliFrame, HandsOptionValuesOverInEveryForm)
{
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"-vX"}, "value=X"},        {{"-v", "X"}, "value=X"},   {{"--value="}, "value="},
        {{"--VALUE=a=b"}, "value=a=b"}, {{"--flag=x"}, "flag=x"}, {{"-v", "-f"}, "value=-f"},
        {{"--Flag"}, "flag"},
    };
    for (const auto& [args, logged] : cases)
    {
        // All cases share the fixture's framework, so without clearing, log[0] would still be the
        // entry of the first case.
        framework.log.clear();
        EXPECT_EQ(run(args), ZEXE_EXIT_SUCCESS) << args[0];
        ASSERT_FALSE(framework.log.empty());
        EXPECT_EQ(framework.log[0], logged) << args[0];
    }
}

TEST_F(CliFrame, RefusedCommandLinesExitWith2AndSayWhy)
{
    // One refused command line: its words, an optional change to the framework before the run, the
    // exact error ids expected, and the beginning of the first error text.
    struct CASE
    {
        std::vector<std::string> args;
        std::function<void(RECORDING_FRAMEWORK&)> setup;
        std::vector<unsigned int> errors;
        const char* text;
    };
    const CASE cases[] = {
        {{"--nope=1"}, nullptr, {290000}, "Option --nope is illegal -- option unknown."},
        {{"-q"}, nullptr, {290000}, "Option -q is illegal"},
        {{"--"}, nullptr, {290000}, "Option -- is illegal"},
        {{"--value"}, nullptr, {290001}, "Option --value requires a value"},
        {{"-v"}, nullptr, {290001}, "Option -v requires a value"},
        {{"-fx"}, nullptr, {290002}, "Option -f takes no value -- found -fx"},
        {{"--refuse"}, nullptr, {290003}, "Option --refuse is illegal"},
        {{"--error"}, nullptr, {1234}, "own error"},
        {{"--topic"}, nullptr, {290007}, "--topic is a help topic, not an option -- use "
                                         "--help=topic to display it"},
        {{"a", "bad", "c"}, nullptr, {290004}, "Argument \"bad\" is illegal"},
        {{}, [](RECORDING_FRAMEWORK& f) { f.check_ok = false; }, {290005},
         "Can't run with these arguments"},
        {{}, [](RECORDING_FRAMEWORK& f) { f.check_ok = false;
                f.check_posts_error = true; },
         {1234}, "own error"},
    };
    for (const CASE& c : cases)
    {
        // A new framework for each case keeps a switch set by one setup from reaching the next
        // case.
        RECORDING_FRAMEWORK fresh;
        if (c.setup)
            c.setup(fresh);
        capture.clear();
        EXPECT_EQ(run_with(fresh, c.args), ZEXE_EXIT_REFUSED) << c.text;
        EXPECT_EQ(error_ids(), c.errors) << c.text;
        std::vector<std::string> texts = capture.texts(MSG_KIND_ERROR);
        ASSERT_FALSE(texts.empty()) << c.text;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; the rest of the message text is left open.
        EXPECT_EQ(texts[0].rfind(c.text, 0), 0u) << texts[0];
        for (const std::string& call : fresh.log)
            EXPECT_NE(call, "execute") << c.text;
    }
}

// A failed execute still reaches write_reports, which then receives 0. A failed
// initialize_databases skips everything up to release_databases, which is called even then.
TEST_F(CliFrame, FailedStepsOfTheRunExitWith3)
{
    framework.execute_ok = false;
    EXPECT_EQ(run({}), ZEXE_EXIT_FAILED);
    EXPECT_EQ(framework.log[6], "write_reports 0 zrec");

    RECORDING_FRAMEWORK no_databases;
    no_databases.databases_ok = false;
    EXPECT_EQ(run_with(no_databases, {}), ZEXE_EXIT_FAILED);
    EXPECT_EQ(no_databases.log,
              (std::vector<std::string>{"post_check_arguments", "create_facade",
                                        "initialize_databases", "release_databases"}));
}

// Unlike a false result from execute, an internal error leaves no later calls in the log: neither
// the reports nor release_databases follow.
TEST_F(CliFrame, InternalErrorInExecuteEndsTheRunWith3)
{
    framework.execute_reports = true;
    EXPECT_EQ(run({"a.txt"}), ZEXE_EXIT_FAILED);
    EXPECT_EQ(framework.log.back(), "execute");
    std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "m_chain != NULL");
    EXPECT_EQ(reports[0].module, "ZREC");
    EXPECT_EQ(reports[0].file, "zrec.cpp");
    EXPECT_EQ(reports[0].line, 42);
}

// An error raised in a handler stops the parsing at once, so neither "a.txt" nor
// post_check_arguments is logged. The capture is not cleared between the three runs, so the texts
// are compared as one list in run order.
TEST_F(CliFrame, InternalErrorsOfHandlersAndUnsupportedModesExitWith3)
{
    EXPECT_EQ(run({"--broken", "a.txt"}), ZEXE_EXIT_FAILED);
    EXPECT_TRUE(framework.log.empty());
    framework.tcl = true;
    EXPECT_EQ(run({}), ZEXE_EXIT_FAILED);
    // Tcl mode has to be off again so that the next run can fail because of grunt mode alone.
    framework.tcl = false;
    framework.grunt = true;
    EXPECT_EQ(run({}), ZEXE_EXIT_FAILED);
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"handler invariant", "Tcl mode is not supported",
                                        "grunt mode is not supported"}));
    // Stands after the comparison of texts, so only the exit status is checked for a null
    // framework.
    EXPECT_EQ(zexe_standard_main(nullptr, nullptr, 0, nullptr), ZEXE_EXIT_FAILED);
}

// The qualified names call the base versions directly. msg_run_guarded answers false when the
// function it runs is ended by an internal error, which lets the test go on and make the second
// call.
TEST_F(CliFrame, BaseModeSettersReportInternalErrors)
{
    EXPECT_FALSE(msg_run_guarded([this] { framework.ZEXE_FRAMEWORK::set_tcl_mode(true); }));
    EXPECT_FALSE(msg_run_guarded([this] { framework.ZEXE_FRAMEWORK::set_grunt_mode(true); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"Tcl mode is not supported",
                                        "grunt mode is not supported"}));
}

// "-f" stands before "-h" and is handled. "--nope" would be refused as unknown, but it is never
// read, so the run ends with 0 and no message is posted.
TEST_F(CliFrame, HelpStopsTheCommandLineAndPrintsTheUsage)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"-f", "-h", "--nope", "a.txt"}), ZEXE_EXIT_SUCCESS);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(framework.log, std::vector<std::string>{"flag"});
    EXPECT_EQ(out.rfind("Recorder (zrec)\n\nUsage:\n  zrec <file>\n\nOptions:\n", 0), 0u) << out;
    EXPECT_NE(out.find("  -f, --flag "), std::string::npos) << out;
    EXPECT_NE(out.find("  -v, --value=<text>\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("hidden"), std::string::npos) << out;
    EXPECT_TRUE(capture.messages().empty());
}

// Checks the help lookup by long name, by letter and without regard to case, then a topic, an
// option without a help file, and an unknown name.
TEST_F(CliFrame, HelpOfOneOptionReadsTheHelpFile)
{
    namespace fs = std::filesystem;
    // The process id in the directory name keeps test processes running at the same time from
    // sharing, and removing, each other's help file.
    fs::path root = fs::path(testing::TempDir()) / ("cliframe_help_" + std::to_string(getpid()));
    fs::create_directories(root / "help");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the first run reads it. T_VALUE ends in an extra blank line that the expected output
    // below does not contain.
    std::ofstream(root / "help" / "cliframe_test.hlp")
        << "[T_TOPIC]\nAbout the topic.\n[T_VALUE]\nThe value is any text.\n\n";
    setenv("ZENTREL_ROOTDIR", root.c_str(), 1);
    for (const char* topic : {"--help=value", "--help=v", "--help=VALUE"})
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ(run({topic}), ZEXE_EXIT_SUCCESS);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "  -v, --value=<text>\n\nThe value is any text.\n");
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"--help=topic"}), ZEXE_EXIT_SUCCESS);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Recorder (zrec): topic\n\nAbout the topic.\n");
    testing::internal::CaptureStdout();
    // The "flag" row names neither a help id nor a help file, so a fixed sentence takes the place
    // of the text, and the run still succeeds.
    EXPECT_EQ(run({"--help=flag"}), ZEXE_EXIT_SUCCESS);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No further help is available."),
              std::string::npos);
    unsetenv("ZENTREL_ROOTDIR");
    fs::remove_all(root);
    EXPECT_EQ(run({"--help=nope"}), ZEXE_EXIT_REFUSED);
    EXPECT_EQ(error_ids(), std::vector<unsigned int>{290006});
    // Covers all the runs above: asking for help on an option does not call its handler, and
    // post_check_arguments is not reached.
    EXPECT_TRUE(framework.log.empty());
}

// Needs no fixture because static objects register the ids and the tag before the test starts. The
// last check confirms the null name in the third row, which is how readers of the table find its
// end.
TEST(CliFrameCatalog, IdsAndTagAreRegisteredAtLoad)
{
    MSG_POST_TYPE type = MSG_POST_TYPE_INFO;
    ASSERT_TRUE(MSG_INDEX::get_default_index().get_post_type(290000, type));
    EXPECT_EQ(type, MSG_POST_TYPE_ERROR);
    EXPECT_EQ(MEM_INITIALIZER::get_tag_count("ZEXE"), 1u);
    const ZEXE_OPTION_DEFINITION* common = zexe_get_common_options();
    EXPECT_EQ(common[0].short_name, 'h');
    EXPECT_STREQ(common[0].long_name, "help");
    EXPECT_STREQ(common[1].long_name, "version");
    EXPECT_EQ(common[2].long_name, nullptr);
}

}  // namespace
