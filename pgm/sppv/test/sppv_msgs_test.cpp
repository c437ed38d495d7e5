// Messages, counts, exit code, the fatal path, signals, the report and the
// run's options.

#include "sppv_test_support.h"

#include "sppv_banner.h"
#include "sppv_fio_path.h"
#include "sppv_msgs.h"
#include "sppv_signal_context.h"

#include <csignal>
#include <unistd.h>

using namespace sppv_test;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

namespace {

// Pins down message texts, counts, exit codes, report contents and the names derived from the
// options. k_rows restates the message table, so a change to a number, type or wording in
// sppv_message_list has to be made here as well. Posting writes a coloured line to the console
// and, once start_report has run, a plain copy to the report; errors and warnings also raise the
// counts behind the closing summary and the exit code. Endings by fatal error or signal run in a
// child process, and the report it leaves is then read here. The control object is shared, so its
// state carries from one step to the next until it is reset.
struct ROW {
    unsigned id;
    SPPV_MESSAGE_TYPE type;
    const char* format;
};

constexpr SPPV_MESSAGE_TYPE E = SPPV_MESSAGE_TYPE_ERROR;
constexpr SPPV_MESSAGE_TYPE W = SPPV_MESSAGE_TYPE_WARNING;
constexpr SPPV_MESSAGE_TYPE I = SPPV_MESSAGE_TYPE_INFO;

// The table as the users' documents list it.
const ROW k_rows[] = {
    {1, E, "Internal Error %s:%d %s "},
    {2, E, "Out of memory (\"%s\":%d)"},
    {5, E, "Family %s is not supported by current SPPV version"},
    {6, E, "Device %s is not supported by current SPPV version"},
    {7, E, "The ES device %s is not supported by current SPPV version"},
    {8, E, "Unexpected device name format %s. Please provide valid device name as specified in project file or Assembler report."},
    {9, E, "SPPV Safety Certification Spec file \"%s\" cannot be found"},
    {10, E, "SPPV Safety Certification Spec file \"%s\" cannot be opened for %s"},
    {11, E, "%s \"%s\" version %d is not compatible with current SPPV version."},
    {12, E, "Safety Certification Spec file \"%s\" version %s is not compatible with current SPPV version %s."},
    {13, E, "Device %s database file \"%s\" cannot be found"},
    {14, E, "Device database file \"%s\" cannot be opened for %s"},
    {15, E, "File \"%s\" is not valid SPPV device database file"},
    {16, E, "Device database \"%s\" version %d is not compatible with current SPPV version. Please upgrade SPPV device database."},
    {17, E, "Reference partial bitstream file \"%s\" does not exist"},
    {18, E, "Reference partial bitstream file \"%s\" cannot be opened with read access"},
    {19, E, "Partial bitstream file \"%s\" does not exist"},
    {20, E, "Partial bitstream file \"%s\" cannot be opened for %s"},
    {21, W, "The partial bitstream uses JTAG ID 0x%X instead of reference JTAG ID 0x%X"},
    {22, W, "The partial bitstream uses the compatible POF ID %X instead of reference POF ID %X"},
    {23, E, "Partial preserved bitstream file type %s is not supported in SPPV version %s"},
    {24, E, "Unexpected CB preamble 0x%X in \"%s\""},
    {25, E, "Unexpected postamble byte: 0x%X in \"%s\""},
    {26, E, "Unexpected %s filler bits: 0x%X in \"%s\""},
    {27, E, "Unexpected %s frame start word: 0x%X in \"%s\""},
    {28, E, "Found unexpected IOCSR word 0x%X where 0x%X is expected in \"%s\""},
    {29, E, "Unexpected end of configuration file \"%s\""},
    {30, E, "Can not compare partial bitstream \"%s\" for device %s and reference partial bitstream \"%s\" for device %s"},
    {31, E, "Partial bitstream %s data size %u bytes does not match reference %s data size %u bytes"},
    {32, E, "%s bit %u (%x) is different from the reference %s bit (%x)"},
    {33, I, "    %s check PASSED"},
    {34, E, "    %s check FAILED"},
    {35, E, "    Periphery bits check FAILED for %u bit(s)"},
    {36, E, "    Periphery bits check FAILED for %u bit(s). Only first %x failed bits were reported"},
    {37, E, "    Core bits check FAILED for %u bit(s)"},
    {38, E, "    Core bits check FAILED for %u bit(s). Only first %x failed bits were reported"},
    {39, W, "The partial bitstream postamble is different from partial bitstream postamble"},
    {40, E, "Partial bitstream option register size %u bits does not match reference option register size %u bits"},
    {41, E, "Option bit %u (%x) is different from the reference option bit (%x)"},
    {42, E, "Option bit %s %u (%x) is different from the reference option bit (%x)"},
    {43, E, "Option bits %s %u..%u (0x%llX) are different from the reference option bits (0x%llX)"},
    {44, E, "The partial bitstream uses the compatible POF ID 0x%llX instead of reference POF ID 0x%llX. Please specify in command line if such POF ID difference is acceptable."},
    {45, W, "The partial bitstream uses the compatible POF ID 0x%llX instead of reference POF ID 0x%llX"},
    {46, E, "The partial bitstream POF ID 0x%llX is not compatible with reference POF ID 0x%llX"},
    {47, E, "Advisory %s option bit %u (ID %u, value %x) is different from the reference option bit (value %x). Refer to Zentrel Handbook to determine is this difference can be ignored."},
    {48, W, "The advisory %s option bit %u (ID %u, value %x) difference from the reference option bit (value %x) is ignored by user"},
    {49, E, "Advisory %s option bits %u..%u (ID %u, value 0x%llX) are different from the reference bits (value 0x%llX). Refer to Zentrel Handbook to determine is this difference can be ignored."},
    {50, W, "The advisory %s option bits %u..%u (ID %u, value 0x%llX) difference from the reference (value 0x%llX) is ignored by user."},
    {51, E, "LoadLibrary(%s) failed with error '%s'."},
    {52, E, "GetProcAddress(%s) failed with error '%s'."},
    {53, E, "Strict Preservation flow is not supported for %s family"},
    {54, W, "The device option strict preservation attributes file \"%s\" does not exist or cannot be open with read access. All preserved device options will be identified as a safety requisite device option in generated device database."},
    {55, E, "File \"%s\", line %d: Unexpected end of file while parsing"},
    {56, E, "File \"%s\", line %d: Unexpected data format while parsing, expected \"%s\""},
    {57, E, "File \"%s\", line %d: Unexpected symbol \"%s\" while parsing, expected {%s}"},
    {58, E, "File \"%s\" is not valid %s file"},
    {59, E, "The required section %s was not found in Safety Certification Spec file \"%s\""},
    {60, E, "File \"%s\", line %d: Unexpected end of file while parsing section %s"},
    {61, E, "Device DB file signature for file \"%s\" {%s} does not match expected signature {%s}"},
    {62, E, "Parser for configuration data type %d is not supported in SPPV version %s"},
};

// The line a row shows on the console, without its colour.
std::string expected_prefix(const ROW& row)
{
    // Row 1 brings its own opening words, Internal Error, so nothing is put before it.
    if (row.id == 1)
        return "";
    // Information lines carry no number, unlike the other two types: row 33 starts with Info:
    // while row 34 starts with Error (34): and row 21 with Warning (21):.
    if (row.type == I)
        return "Info: ";
    return std::string(row.type == E ? "Error" : "Warning") + " (" + std::to_string(row.id) + "): ";
}

class SppvMessages : public SPPV_TEST {};

TEST_F(SppvMessages, TableHoldsEveryRowWithItsNumberTypeAndText)
{
    // Number 0 counts too, so the highest number is 62.
    ASSERT_EQ(SPPV_MESSAGE_COUNT, 63u);
    unsigned listed = 0;
    for (unsigned id = 0; id < SPPV_MESSAGE_COUNT; ++id) {
        const SPPV_MESSAGE& message = sppv_message_list[id];
        // The number equals the position, so the list can be indexed by message number. A row put
        // in the wrong place fails here.
        EXPECT_EQ(message.m_id, id);
        const ROW* row = nullptr;
        for (const ROW& candidate : k_rows)
            if (candidate.id == id)
                row = &candidate;
        // Numbers 0, 3 and 4 are the gaps allowed. Another number without a row in k_rows fails,
        // so a new message must be listed there too.
        if (row == nullptr) {
            EXPECT_TRUE(id == 0 || id == 3 || id == 4) << id;
            continue;
        }
        ++listed;
        EXPECT_EQ(message.m_type, row->type) << id;
        EXPECT_STREQ(message.m_format, row->format) << id;
        EXPECT_EQ(message.get_prefix_text(), expected_prefix(*row)) << id;
    }
    // 63 positions less the three gaps leave 60. A row in k_rows whose number lies outside the
    // table would not be reached by the loop.
    EXPECT_EQ(listed, 60u);
}

TEST_F(SppvMessages, RowsShowWithPrefixAndColourOnTheirStream)
{
    // Both streams are captured, since information goes to standard output while warnings and
    // errors go to standard error.
    CaptureStdout();
    CaptureStderr();
    sppv_post_message(SPPV_MSG_CHECK_PASSED, "Device");
    sppv_post_message(SPPV_MSG_JTAG_ID_DIFFERS, 0x12u, 0x34u);
    sppv_post_message(SPPV_MSG_SPEC_FILE_NOT_FOUND, "/x/sppv_devices.spec");
    // A message given as a bare format counts as information and gets no number.
    sppv_post_message("free %d", 5);
    // An empty text still gives a line with its prefix, which is how the blank line before the
    // summary is made.
    sppv_post_message("%s", "");
    sppv_post_error_message("bad %s", "thing");
    const std::string out = GetCapturedStdout();
    const std::string err = GetCapturedStderr();
    // The colour covers prefix and text, and the reset follows the newline. The codes are 32 for
    // information, 36 for warnings and 31 for errors.
    EXPECT_EQ(out, "\033[0;32mInfo:     Device check PASSED\n\033[0m"
                   "\033[0;32mInfo: free 5\n\033[0m"
                   "\033[0;32mInfo: \n\033[0m");
    EXPECT_EQ(err, "\033[0;36mWarning (21): The partial bitstream uses JTAG ID 0x12 instead of reference JTAG ID 0x34\n\033[0m"
                   "\033[0;31mError (9): SPPV Safety Certification Spec file \"/x/sppv_devices.spec\" cannot be found\n\033[0m"
                   "\033[0;31mError: bad thing\n\033[0m");
}

TEST_F(SppvMessages, DataWithPercentSignsIsShownAsItStands)
{
    CaptureStderr();
    // The percent signs arrive as data and must be formatted only once. If the finished line
    // served as a format again, %s and %n would reach for arguments that were not passed.
    sppv_post_message(SPPV_MSG_SPEC_FILE_NOT_FOUND, "/x/100%s%n%d.spec");
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("\"/x/100%s%n%d.spec\" cannot be found"));
}

TEST_F(SppvMessages, CountsExitCodeAndSummary)
{
    // One row for each way to reach an exit code. The lambdas capture nothing, so they convert to
    // the plain function pointer in post.
    struct CASE {
        const char* name;
        void (*post)();
        const char* summary;
        // A warning alone leaves 0 and an error gives 255. Setting the OK code after an error does
        // not hide the error. A code set by hand, here 5, is kept, and the summary then says
        // FAILED although no error was counted.
        int status;
    } cases[] = {
        {"warning", [] { sppv_post_message(SPPV_MSG_POSTAMBLE_DIFFERS); },
         "Safe POF Part Verification PASSED. 0 errors, 1 warnings", 0},
        {"error", [] { sppv_post_message(SPPV_MSG_CHECK_FAILED, "Device"); },
         "Safe POF Part Verification FAILED. 1 errors, 0 warnings", 255},
        {"error then ok code", [] {
             sppv_post_error_message("x");
             set_sppv_exit_code(SPPV_EXIT_OK);
         },
         "Safe POF Part Verification FAILED. 1 errors, 0 warnings", 255},
        {"own code", [] { set_sppv_exit_code(static_cast<SPPV_EXIT_CODE>(5)); },
         "Safe POF Part Verification FAILED. 0 errors, 0 warnings", 5},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has to start from zero; otherwise the error of the second row would show up in
        // the summary of the third.
        SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
        CaptureStdout();
        CaptureStderr();
        c.post();
        // Writes the summary but does not leave the process; sppv_exit does that below.
        sppv_end();
        GetCapturedStderr();
        EXPECT_THAT(GetCapturedStdout(), HasSubstr(std::string("Info: ") + c.summary + "\n"));
        // The child starts from the counts and the code left by the row above. Just the status is
        // checked, as the empty pattern accepts whatever text appears.
        EXPECT_EXIT(
            {
                ::dup2(1, 2);
                sppv_exit();
            },
            ExitedWithCode(c.status), "");
    }
}

TEST_F(SppvMessages, QuietSilencesTheConsoleOnlyWhileAReportIsOpen)
{
    // Quiet alone does not silence anything: as long as no report is open, the console is the one
    // place where messages show.
    options()->m_quiet = true;
    CaptureStdout();
    sppv_post_message("before the report");
    EXPECT_EQ(GetCapturedStdout(), "\033[0;32mInfo: before the report\n\033[0m");

    get_sppv_control()->start_report(SPPV_FIO_PATH("quiet.rpt"));
    CaptureStdout();
    CaptureStderr();
    sppv_post_message(SPPV_MSG_CHECK_FAILED, "Device");
    sppv_post_message("inside");
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(GetCapturedStderr(), "");
    // Silenced messages still count, so summary and exit code are the same as without quiet.
    EXPECT_EQ(app_state.m_error_count, 1u);
    // The report is read while it is still open, so each line must have reached the file by the
    // time the posting call returns.
    const std::string report = read_text("quiet.rpt");
    EXPECT_THAT(report, HasSubstr("Error (34):     Device check FAILED\nInfo: inside\n"));
}

TEST_F(SppvMessages, FatalErrorsEndTheRunWithTheSummary)
{
    // Before a report: the short banner first (standard output is joined to
    // standard error so the matcher sees both).
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            sppv_fatal_error(SPPV_MSG_SPEC_FILE_NOT_FOUND, "/s/sppv_devices.spec");
        },
        ExitedWithCode(255),
        "Orbisk FPGA Safe POF Part Verification Tool\nVersion 2\\.0\\.0 built on .*\n.*All rights reserved\\.\n\n"
        ".*Error \\(9\\): SPPV Safety Certification Spec file \"/s/sppv_devices.spec\" cannot be found\n.*"
        "Info: Safe POF Part Verification FAILED\\. 1 errors, 0 warnings");
    // The call takes text, file and line, while the message shows file and line first: x, f and 7
    // become f:7 x. Row 1 ends in a space, which the pattern includes.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            sppv_internal_error("x", "f", 7);
        },
        ExitedWithCode(255), "Internal Error f:7 x \n.*Safe POF Part Verification FAILED");
    // Number 0 lies inside the table and is still refused, as is 63, the first one past its end.
    EXPECT_EXIT(get_message(static_cast<SPPV_MESSAGE_ID>(0)), ExitedWithCode(255), "Undefined message id 0 ");
    EXPECT_EXIT(get_message(static_cast<SPPV_MESSAGE_ID>(63)), ExitedWithCode(255), "Undefined message id 63 ");
}

TEST_F(SppvMessages, FatalErrorAfterTheReportLeavesAFinishedReport)
{
    // The report is opened before the child starts; what the child adds to it while ending is read
    // back below.
    get_sppv_control()->start_report(SPPV_FIO_PATH("run.rpt"));
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            sppv_fatal_error(SPPV_MSG_DDB_NOT_VALID, "x.ddb.sppv");
        },
        ExitedWithCode(255), "Generated report file: \"" + (m_dir / "run.rpt").string() + "\"");
    const std::string report = read_text("run.rpt");
    // The order matters: first the error, then an empty line, the summary and the end time. The
    // summary already counts the fatal error itself.
    EXPECT_THAT(report, HasSubstr("Error (15): File \"x.ddb.sppv\" is not valid SPPV device database file\n"
                                  "Info: \n"
                                  "Info: Safe POF Part Verification FAILED. 1 errors, 0 warnings\n"
                                  "Info:     Processing ended: "));
    EXPECT_EQ(report.find("Orbisk FPGA Safe POF Part Verification Tool\nVersion"), std::string::npos)
        << "no short banner once a report is open";
}

TEST_F(SppvMessages, ReportHoldsHeaderCopiesAndClosingLines)
{
    // The report gets its own extension whatever the name passed in: top.txt becomes top.rpt.
    get_sppv_control()->start_report(SPPV_FIO_PATH("top.txt"));
    ASSERT_TRUE(std::filesystem::exists("top.rpt"));
    sppv_post_message(SPPV_MSG_CHECK_FAILED, "Device");
    sppv_end();
    // The line naming the report appears on a plain std::exit, after sppv_end has already run. The
    // status stays 0 because std::exit carries its own code and the counted error has no say in
    // it.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            std::exit(0);
        },
        ExitedWithCode(0), "Generated report file: \"" + (m_dir / "top.rpt").string() + "\" \n");
    const std::string report = read_text("top.rpt");
    // The pattern has to match the whole report, so a second summary or a stray line would fail.
    // The day of the month may be padded with a space, hence the blank in its first position.
    EXPECT_THAT(report, ::testing::MatchesRegex(
                            "Safety Verification Report generated on .* by \n"
                            "Orbisk FPGA Safe POF Part Verification Tool,\n"
                            "Version 2\\.0\\.0 built on [^\n]*\\.\n\n"
                            "Error \\(34\\):     Device check FAILED\n"
                            "Info: \n"
                            "Info: Safe POF Part Verification FAILED\\. 1 errors, 0 warnings\n"
                            "Info:     Processing ended: [A-Z][a-z][a-z] [A-Z][a-z][a-z] [ 0-9][0-9] [0-9:]+ [0-9]+\n"));
}

TEST_F(SppvMessages, ReportInAMissingDirectoryIsFatal)
{
    // Missing directories are not created for a report. The message gives the full path although a
    // relative name was passed.
    EXPECT_EXIT(get_sppv_control()->start_report(SPPV_FIO_PATH("no/such/r.rpt")), ExitedWithCode(255),
                "Error: Could not open \"" + (m_dir / "no/such/r.rpt").string() + "\" for writing");
}

TEST_F(SppvMessages, SignalEndsTheRunWithItsTextSummaryAndReport)
{
    get_sppv_control()->start_report(SPPV_FIO_PATH("sig.rpt"));
    // Posted ahead of the signal to show that earlier counts survive into the summary: one warning
    // from here and one error from the signal.
    sppv_post_message(SPPV_MSG_POSTAMBLE_DIFFERS);
    // The handler is installed in the child, so the test process keeps its own handling of the
    // signal.
    EXPECT_EXIT(
        {
            std::signal(SIGINT, sppv_error_sigint);
            std::raise(SIGINT);
        },
        ExitedWithCode(255), "\033\\[0;31mError: \nCtrl-C Interrupt\n");
    const std::string report = read_text("sig.rpt");
    // The opening group takes in the header and anything else before the warning, since the
    // pattern must cover the whole report. From the warning on, each line is fixed, down to the
    // end time.
    EXPECT_THAT(report, ::testing::MatchesRegex(
                            "(.|\n)*Warning \\(39\\): The partial bitstream postamble is different from partial "
                            "bitstream postamble\n"
                            "Error: \nCtrl-C Interrupt\n"
                            "Info: \n"
                            "Info: Safe POF Part Verification FAILED\\. 1 errors, 1 warnings\n"
                            "Info:     Processing ended: [A-Z][a-z][a-z] [A-Z][a-z][a-z] [ 0-9][0-9] "
                            "[0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9]{4}\n"));
}

TEST_F(SppvMessages, SignalHandlersCarryTheirTextsAndASecondSignalEndsAtOnce)
{
    // The handlers are called directly as functions. That is enough to check their texts and exit
    // status without raising a real signal.
    EXPECT_EXIT(sppv_error_sigsegv(SIGSEGV), ExitedWithCode(255), "Error: \nInternal Error: Segment Violation\n");
    EXPECT_EXIT(sppv_error_sigquit(SIGQUIT), ExitedWithCode(255), "Error: \nProcess Termination Request\n");
    // With the flag already set, the handler acts as if another signal had been reported before.
    // It must exit with 255 and write nothing, which keeps a signal during the closing work from
    // starting that work again.
    EXPECT_EXIT(
        {
            sppv_signal_reported = 1;
            sppv_error_sigint(SIGINT);
        },
        ExitedWithCode(255), "^$");
}

TEST_F(SppvMessages, SafeTimeTextMatchesTheLibraryClock)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Has to follow the change of time zone above, so that the safe routine and the library clock
    // work with the same offset.
    sppv_signal_context_refresh_time_offset();
    // In UTC these are the start of 1970, the first second of 29 February 2000, the last second of
    // 29 February 2024 and the start of 2100. They test the leap day in a century year and in an
    // ordinary leap year, and a date beyond 32-bit signed time.
    for (const long when : {0L, 951782400L, 1709251199L, 4102444800L}) {
        char text[32];
        sppv_signal_safe_time_text(when, text);
        EXPECT_EQ(text, sppv_get_date_and_time(when)) << when;
    }
}

class SppvOptions : public SPPV_TEST {};

TEST_F(SppvOptions, ReportAndSpecNamesFollowTheOptions)
{
    SPPV_OPTIONS* opts = options();
    // Just the file name is used for the report: /data is dropped and .rpt is added after .rbf, so
    // reports for top.rbf and top.txt would not collide.
    opts->m_input_file = "/data/top.rbf";
    opts->m_report_directory = "/r";
    EXPECT_EQ(opts->get_report_name(), "/r/top.rbf.rpt");
    // Without a report directory the report goes to the current directory, not to that of the
    // input file.
    opts->m_report_directory.clear();
    EXPECT_EQ(opts->get_report_name(), m_dir.string() + "/top.rbf.rpt");
    // With no input file the name shrinks to the bare extension.
    opts->m_input_file.clear();
    opts->m_report_directory = "/r/";
    EXPECT_EQ(opts->get_report_name(), "/r/.rpt");

    opts->m_spec_directory = "/s";
    EXPECT_EQ(opts->get_spec_name(), "/s/sppv_devices.spec");
    // Asking for the name also changes the option: the directory is stored back with its closing
    // slash.
    EXPECT_EQ(opts->m_spec_directory, "/s/");
    // With no directory given, the spec file is looked for beside the executable.
    opts->m_spec_directory.clear();
    EXPECT_EQ(opts->get_spec_name(), SPPV_FIO_PATH(sppv_get_executable_fullpath()).directory() + "sppv_devices.spec");

    // Type 1 needs the extension rbf in lower case and in last place. Other names, even one
    // without an extension, give type 2.
    EXPECT_EQ(SPPV_OPTIONS::get_bitstream_file_type("a.rbf"), 1);
    for (const char* name : {"a.RBF", "a.rbf.bak", "none"})
        EXPECT_EQ(SPPV_OPTIONS::get_bitstream_file_type(name), 2) << name;
}

TEST_F(SppvOptions, EngineeringModeNamesTheReportAfterTheFamily)
{
    // The mode has to be set before options is first called, because that call creates the object
    // and picks its class from the mode.
    get_sppv_control()->set_sppv_mode(SPPV_CONTROL::SPPV_MODE_ENGINEERING);
    auto* opts = dynamic_cast<SPPV_OPTIONS_ENGINNERING*>(options());
    ASSERT_NE(opts, nullptr);
    opts->m_input_file = "in.txt";
    opts->m_report_directory = "/r";
    // The family has no effect until m_has_family is set as well. Then it replaces the input
    // file's name: Alpha 5 is put in lower case, its space becomes an underscore, and
    // .ddb.sppv.rpt is added.
    opts->m_family = "Alpha 5";
    EXPECT_EQ(opts->get_report_name(), "/r/in.txt.rpt");
    opts->m_has_family = true;
    EXPECT_EQ(opts->get_report_name(), "/r/alpha_5.ddb.sppv.rpt");
    EXPECT_EQ(sppv_get_product_name(), "Orbisk FPGA Safe POF Part Verification Tool (Engineering's Version)");
}

TEST_F(SppvOptions, ModeSetAfterTheFirstMessageKeepsTheOptionsClass)
{
    CaptureStdout();
    // Posting already creates the options object, and so fixes its class.
    sppv_post_message("first");
    GetCapturedStdout();
    get_sppv_control()->set_sppv_mode(SPPV_CONTROL::SPPV_MODE_ENGINEERING);
    // The later change of mode comes too late for the class, but the product name is built from
    // the current mode and does follow it.
    EXPECT_EQ(dynamic_cast<SPPV_OPTIONS_ENGINNERING*>(options()), nullptr);
    EXPECT_THAT(sppv_get_product_name(), HasSubstr("(Engineering's Version)"));
    // An unknown mode is accepted without complaint when it is set. The check comes when an
    // options object has to be created, so the reset below is needed to reach it.
    get_sppv_control()->set_sppv_mode(static_cast<SPPV_CONTROL::SPPV_MODE>(7));
    SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
    get_sppv_control()->set_sppv_mode(static_cast<SPPV_CONTROL::SPPV_MODE>(7));
    EXPECT_EXIT(options(), ExitedWithCode(255), "Internal Error pgm/sppv/sppv_control:[0-9]+ Unsupported SPPV mode 7 ");
}

TEST_F(SppvOptions, FullBannerGoesIntoTheReport)
{
    options()->m_command_line = "sppv_verify --device X a.rbf b.rbf";
    // The report is opened before the banner is printed, so that the banner is copied into it.
    get_sppv_control()->start_report(SPPV_FIO_PATH("banner.rpt"));
    CaptureStdout();
    sppv_print_full_banner();
    GetCapturedStdout();
    const std::string report = read_text("banner.rpt");
    EXPECT_THAT(report, HasSubstr("Info: " + std::string(67, '*') + "\nInfo: Running Orbisk FPGA Safe POF Part "
                                  "Verification Tool\nInfo:     Version 2.0.0 built on "));
    EXPECT_THAT(report, HasSubstr("Info:     Processing started: "));
    // Path and digest are asked from the same functions the banner is held against, so this checks
    // their place in the line and not their values.
    EXPECT_THAT(report, HasSubstr("Info: Executable: " + sppv_get_executable_fullpath() + ", MD5 digest {" +
                                  sppv_get_executable_digest() + "}\n"));
    EXPECT_THAT(report, HasSubstr("Info: Command: sppv_verify --device X a.rbf b.rbf\nInfo: \n"));
    EXPECT_EQ(sppv_get_executable_digest().size(), 32u);
}

} // namespace
