// The chain test window's Tcl package in the framework's real interpreter:
// its 15 definitions and their abbreviations, and scripts driving the real
// window on the simulated board: tabs, the integrity test and the IDCODE
// runs the commands wait for, the debugging commands whose scans reach the
// board, a session log played through the open dialog, the hardware chosen
// in the programmer window's dialog, and the close rule. Modal dialogs are
// answered only by the answers the commands register in test mode.
#include "pgmtq_frame_wnd.h"
#include "pgmtq_window_fixture.h"

#include "pgmtq_chain_debugging.h"
#include "pgmtq_chain_integrity.h"
#include "pgmtq_device_chain.h"
#include "pgmtq_session_log.h"
#include "pgmtq_tap_state.h"
#include "pgmtq_tcl.h"
#include "pgmtq_test.h"
#include "messaging.h"
#include "tclbind.h"
#include "widgets.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include "pgmtq_chain_board.h"
#include "jtaglink_peer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <sstream>

namespace {

// ------------------------------------------------------------ definitions

// A definition as the package's table reads: "name arg:kind:need ...".
std::string described(const VTCL_CMD_DEFINITION& definition)
{
    std::ostringstream text;
    text << definition.name;
    for (const VTCL_ARG_DEFINITION* row = definition.args; row->number != 0; ++row)
        text << ' ' << definition.argument_name(row->number) << ':'
             << (row->kind == VTCL_ARG_FLAG  ? "flag"
                 : row->kind == VTCL_ARG_INT ? "int"
                 : row->kind == VTCL_ARG_UINT ? "uint"
                                              : "text")
             << ':' << ((row->flags & VTCL_ARG_OPTIONAL) ? "opt" : "req");
    return text.str();
}

TEST(PgmtqTclDefinitions, EveryCommandHasTheDocumentedArguments)
{
    const char* const table[] = {
        "pgmtq_frame_trigger_jtag_setup select:text:opt",
        "pgmtq_frame_trigger_tab_selection tab:int:opt",
        "pgmtq_frame_trigger_integrity_test_chain",
        "pgmtq_frame_trigger_integrity_iteration_test iter:uint:opt limited:flag:opt",
        "pgmtq_frame_trigger_integrity_run_start",
        "pgmtq_frame_trigger_integrity_run_stop",
        "pgmtq_frame_trigger_debugging_open_chain_log path:text:req",
        "pgmtq_frame_trigger_debugging_run",
        "pgmtq_frame_trigger_debugging_command_selection index:uint:opt",
        "pgmtq_frame_trigger_debugging_tap_state_selection index:uint:opt",
        "pgmtq_frame_trigger_debugging_set_clock tdi:text:opt tdo:text:opt value:uint:opt",
        "pgmtq_frame_trigger_close",
        "pgmtq_dlg_trigger_file_dialog path:text:req",
        "pgmtq_modal_dialog_accept",
        "pgmtq_dlg_trigger_jtag_setup select:text:opt",
    };
    for (int slot = 0; slot < 15; ++slot)
    {
        const VTCL_CMD_DEFINITION* definition = pgmtq_auto_definition(slot);
        EXPECT_STREQ(definition->package, "pgmtq");
        EXPECT_EQ(described(*definition), table[slot]) << "slot " << slot;
        EXPECT_EQ(definition->value_name, nullptr) << "no argument takes a keyword";
    }
    EXPECT_STREQ(pgmtq_auto_get_string_by_argument_enum(PGMTQ_AUTO_ARG_ITERATION), "iter");
    EXPECT_STREQ(pgmtq_auto_get_string_by_argument_enum(PGMTQ_AUTO_ARG_VALUE), "value");
    EXPECT_EQ(pgmtq_auto_get_argument_enum_by_string(""), 13);
    EXPECT_EQ(pgmtq_auto_get_argument_enum_by_string("ite"), 0) << "the shared table holds exact names";
    EXPECT_TRUE(pgmtq_auto_exists_argument_enum_by_string("limited"));
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { pgmtq_auto_get_string_by_argument_enum(PGMTQ_AUTO_ARG_EMPTY); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              std::vector<std::string>{"The calling function has passed an illegal PGMTQ_AUTO_ARGUMENT_ENUM"});
}

TEST(PgmtqTclDefinitions, AbbreviationsNameExactlyOneOfTheCommandsWords)
{
    using LOOKUP = int (*)(const char*);
    const LOOKUP tab = pgmtq_auto_get_frame_trigger_tab_selection_argument_enum_by_string;
    const LOOKUP iteration = pgmtq_auto_get_frame_trigger_integrity_iteration_test_argument_enum_by_string;
    const LOOKUP clock = pgmtq_auto_get_frame_trigger_debugging_set_clock_argument_enum_by_string;
    const LOOKUP run = pgmtq_auto_get_frame_trigger_debugging_run_argument_enum_by_string;
    const LOOKUP index = pgmtq_auto_get_frame_trigger_debugging_tap_state_selection_argument_enum_by_string;
    const LOOKUP path = pgmtq_auto_get_dlg_trigger_file_dialog_argument_enum_by_string;
    const LOOKUP select = pgmtq_auto_get_frame_trigger_jtag_setup_argument_enum_by_string;
    const struct
    {
        LOOKUP lookup;
        const char* word;
        int argument;
    } words[] = {
        {tab, "t", PGMTQ_AUTO_ARG_TAB},          {tab, "ta", PGMTQ_AUTO_ARG_TAB},
        {tab, "l", PGMTQ_AUTO_ARG_LONG_HELP},    {tab, "he", PGMTQ_AUTO_ARG_HELP},
        {tab, "index", 0},                       {tab, "", PGMTQ_AUTO_ARG_EMPTY},
        {iteration, "l", 0},                     {iteration, "li", PGMTQ_AUTO_ARG_LIMITED},
        {iteration, "limite", PGMTQ_AUTO_ARG_LIMITED}, {iteration, "lo", PGMTQ_AUTO_ARG_LONG_HELP},
        {iteration, "i", PGMTQ_AUTO_ARG_ITERATION}, {iteration, "ite", PGMTQ_AUTO_ARG_ITERATION},
        {clock, "t", 0},                         {clock, "td", 0},
        {clock, "tdi", PGMTQ_AUTO_ARG_TDI},      {clock, "v", PGMTQ_AUTO_ARG_VALUE},
        {clock, "valu", PGMTQ_AUTO_ARG_VALUE},   {clock, "l", PGMTQ_AUTO_ARG_LONG_HELP},
        {run, "l", PGMTQ_AUTO_ARG_LONG_HELP},    {run, "long_hel", PGMTQ_AUTO_ARG_LONG_HELP},
        {run, "tab", 0},                         {index, "inde", PGMTQ_AUTO_ARG_INDEX},
        {path, "p", PGMTQ_AUTO_ARG_PATH},        {path, "pat", PGMTQ_AUTO_ARG_PATH},
        {select, "selec", PGMTQ_AUTO_ARG_SELECT}, {select, "h", PGMTQ_AUTO_ARG_H},
    };
    for (const auto& w : words)
        EXPECT_EQ(w.lookup(w.word), w.argument) << w.word;
}

TEST(PgmtqTclDefinitions, AnswerValuesAreOneLiteralWordAndPlainOnesReadAsTheyAre)
{
    EXPECT_EQ(pgmtq_tcl_quoted("/tmp/played.svf"), "\"/tmp/played.svf\"");
    EXPECT_EQ(pgmtq_tcl_quoted("No Hardware"), "\"No\\ Hardware\"");
    EXPECT_EQ(pgmtq_tcl_quoted(""), "\"\"");
}

// ------------------------------------------------------------ the window

// Qt's debug lines while it lives.
class DEBUG_LINES
{
public:
    DEBUG_LINES() { s_lines.clear(), m_previous = qInstallMessageHandler(&DEBUG_LINES::keep); }
    ~DEBUG_LINES() { qInstallMessageHandler(m_previous); }
    const QStringList& lines() const { return s_lines; }

private:
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtDebugMsg)
            s_lines << text;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

class PgmtqTcl : public PGMTQ_WINDOW_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMTQ_WINDOW_FIXTURE::SetUp();
        open();
    }
    void TearDown() override
    {
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{}) << "a dialog opened that no answer took";
        chaintest_gui_test_set_programmer_module(nullptr);
        PGMTQ_WINDOW_FIXTURE::TearDown();
    }
    void open()
    {
        zui_test_reset();
        m_frame = qobject_cast<PGMTQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMTQ_DEFAULT_DOC));
        ASSERT_NE(m_frame, nullptr);
        m_integrity = m_frame->get_chain_integrity();
        m_debugging = m_frame->get_chain_debugging();
    }
    int eval(const std::string& script, std::string* result = nullptr) const
    {
        QString text;
        const int status = zui_test_eval(QString::fromStdString(script), &text);
        if (result)
            *result = text.toStdString();
        return status;
    }
    std::string ok(const std::string& script) const
    {
        std::string result;
        EXPECT_EQ(eval(script, &result), TCL_OK) << script << ": " << result;
        return result;
    }
    // The failure's text.
    std::string fails(const std::string& script) const
    {
        std::string result;
        EXPECT_EQ(eval(script, &result), TCL_ERROR) << script << ": " << result;
        return result;
    }
    QStringList log(int from = 0) const
    {
        QStringList lines;
        for (int row = from; row < m_frame->get_session_log()->count(); ++row)
            lines << m_frame->get_session_log()->item(row)->text();
        return lines;
    }
    // What is still queued (late signals of threads included) is served.
    static void serve_events()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
    std::string write(const std::string& name, const std::string& text) const
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string shown_board()
    {
        m_frame->get_manager()->close_chain();
        return simboard_show("sample");
    }

    PGMTQ_FRAME_WND* m_frame = nullptr;
    PGMTQ_CHAIN_INTEGRITY* m_integrity = nullptr;
    PGMTQ_CHAIN_DEBUGGING* m_debugging = nullptr;
};

const QStringList k_devices = {"Info: Device 1: ZT1A  (USERCODE: 0xFFFFFFFF)", "Info: Device 2: ZC2B  (USERCODE: - )",
                               "Info: Device 3: ZS3C  (USERCODE: - )"};

TEST_F(PgmtqTcl, ThePackageIsProvidedWithItsFifteenCommands)
{
    EXPECT_EQ(ok("package require ::zentrel::pgmtq"), "1.0");
    EXPECT_EQ(ok("llength [info commands pgmtq_*]"), "15");
    EXPECT_EQ(ok("pgmtq_modal_dialog_accept"), "1");
    // Help is served and nothing else happens; a word of another command is refused.
    EXPECT_NE(ok("pgmtq_frame_trigger_close -he"), "");
    EXPECT_TRUE(m_frame->isVisible());
    fails("pgmtq_frame_trigger_tab_selection -index 1");
    fails("pgmtq_frame_trigger_debugging_open_chain_log");
    EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{}) << "no dialog opened for the missing path";
}

TEST_F(PgmtqTcl, TabSelectionTakesOnlyTheTwoTestTabs)
{
    const struct
    {
        const char* script;
        int tab;           // current afterwards
        bool invalid;      // "Invalid tab selection" written
    } rows[] = {
        {"pgmtq_frame_trigger_tab_selection -t 1", 1, false},
        {"pgmtq_frame_trigger_tab_selection -tab 2", 1, true},
        {"pgmtq_frame_trigger_tab_selection -tab -1", 1, true},
        {"pgmtq_frame_trigger_tab_selection -ta 0", 0, false},
        {"pgmtq_frame_trigger_tab_selection", 0, false},  // not given: 0
    };
    for (const auto& row : rows)
    {
        DEBUG_LINES debug;
        if (row.invalid)
            EXPECT_NE(fails(row.script).find("cannot be chosen now"), std::string::npos) << row.script;
        else
            ok(row.script);
        EXPECT_EQ(m_frame->get_tab_widget()->currentIndex(), row.tab) << row.script;
        EXPECT_EQ(debug.lines().contains("Invalid tab selection"), row.invalid) << row.script;
    }
}

TEST_F(PgmtqTcl, TestJtagChainDrawsAndLogsTheChain)
{
    // The result names the log's line on the chain: 211003, "JTAG chain connection is good".
    EXPECT_EQ(ok("pgmtq_frame_trigger_integrity_test_chain"), "ok 211003");
    EXPECT_EQ(log(), QStringList({"Info: JTAG chain connection is good. Detected 3 device(s)"}) + k_devices);
    EXPECT_EQ(m_frame->get_device_chain()->get_device_items().size(), 3);

    // A chain whose TDO is stuck: the script is told the test failed.
    m_frame->get_manager()->close_chain();
    const std::string stuck = pgmtq_generic_device("ZS3C", 0x0C0D4EFD, R"("faults": {"tdo_stuck": "high"})");
    use_boards(write_board("stuck.json", pgmtq_chain_board("stuck", stuck)));
    EXPECT_EQ(fails("pgmtq_frame_trigger_integrity_test_chain"), "failed 211018") << log().join("\n").toStdString();
    EXPECT_EQ(zui_get_unanswered_dialogs().size(), 1) << "the box that tells the user";
    zui_clear_modal_answers();
}

// The command returns once the thread has gone; what it reported is shown
// and nothing of it arrives later to meet a deleted thread.
TEST_F(PgmtqTcl, LimitedRunReturnsAfterItsThreadWithItsResultShown)
{
    const size_t boxes = zui_get_internal_error_boxes().size();
    EXPECT_EQ(ok("pgmtq_frame_trigger_integrity_iteration_test -li -i 3"), "ok 0");
    // 211004: "JTAG chain connection is good and consistent".
    EXPECT_EQ(ok("pgmtq_frame_trigger_integrity_run_start"), "ok 211004");
    EXPECT_EQ(m_frame->get_idcode_thread(), nullptr);
    EXPECT_EQ(m_frame->get_active_tab_in_progress(), 0xFF);
    EXPECT_EQ(log(), QStringList({"Info: Performed 3 iteration(s) of the IDCODE test",
                                  "Info: JTAG chain connection is good and consistent. Detected 3 device(s)"}) +
                         k_devices);
    serve_events();
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes);
    EXPECT_EQ(log().size(), 5) << "each result once";
    EXPECT_TRUE(m_integrity->get_start_button()->isEnabled());
    // A second run goes the same way.
    EXPECT_EQ(ok("pgmtq_frame_trigger_integrity_run_start"), "ok 211004");
    EXPECT_EQ(log().size(), 10);
    EXPECT_EQ(m_frame->get_idcode_thread(), nullptr);

    // The chain broken since (the board tool sticks a TDO): the script is
    // told the run failed, by the log's line on the chain (211010, "JTAG
    // chain problem detected").
    m_frame->get_manager()->close_chain();
    const ZENTREL_PROGRAM_RUN fault =
        zentrel_run_in(m_dir, {zentrel_program("simboard"), "fault", "sample", "ZS3C", "tdo_stuck", "high"});
    ASSERT_EQ(fault.status, 0) << fault.err;
    EXPECT_EQ(fails("pgmtq_frame_trigger_integrity_run_start"), "failed 211010") << log(10).join("\n").toStdString();
    EXPECT_EQ(m_frame->get_idcode_thread(), nullptr);
}

TEST_F(PgmtqTcl, UnlimitedRunGoesOnUntilStopWhichReturnsAfterTheThread)
{
    EXPECT_EQ(ok("pgmtq_frame_trigger_integrity_iteration_test\npgmtq_frame_trigger_integrity_run_start"),
              "ok 0 {running until stopped}");
    ASSERT_NE(m_frame->get_idcode_thread(), nullptr) << "an unlimited run is not waited for";
    EXPECT_TRUE(m_integrity->get_stop_button()->isEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "tcl-unlimited-running").isEmpty());
    // The other tabs are disabled: the script stays where Stop is, and a
    // second start finds Start disabled through every look.
    EXPECT_NE(fails("pgmtq_frame_trigger_tab_selection -tab 1").find("tab 1 cannot be chosen now"), std::string::npos);
    EXPECT_EQ(m_frame->get_tab_widget()->currentIndex(), 0);
    EXPECT_NE(fails("pgmtq_frame_trigger_integrity_run_start").find("the chain test cannot start now: another run goes on"),
              std::string::npos);
    const size_t boxes = zui_get_internal_error_boxes().size();
    EXPECT_EQ(ok("pgmtq_frame_trigger_integrity_run_stop"), "ok 211004");
    EXPECT_EQ(m_frame->get_idcode_thread(), nullptr);
    EXPECT_EQ(m_frame->get_active_tab_in_progress(), 0xFF);
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 5) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].startsWith("Info: Performed ")) << lines[0].toStdString();
    serve_events();
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes);
    // Nothing runs now: Stop stays disabled through every look.
    EXPECT_NE(fails("pgmtq_frame_trigger_integrity_run_stop").find("count < 10"), std::string::npos);
    zui_clear_modal_answers();  // the internal error's box
}

TEST_F(PgmtqTcl, RefusedCountsStartNothing)
{
    const struct
    {
        const char* words;  // of the iteration test command
        QString field;      // the iterations field afterwards
    } rows[] = {
        {"-limited", "0"},
        {"-limited -iter 0", "0"},
        {"-limited -iter 4294967295", "4294967295"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.words);
        m_frame->get_session_log()->clear();
        EXPECT_EQ(fails(std::string("pgmtq_frame_trigger_integrity_iteration_test ") + row.words),
                  "failed 0 {-iter " + row.field.toStdString() + " is refused: a run takes 1 to 2147483647 iterations}");
        EXPECT_EQ(m_integrity->get_iterations_edit()->text(), row.field);
        EXPECT_EQ(fails("pgmtq_frame_trigger_integrity_run_start"), "failed 0 {Iteration must be greater than 0}");
        EXPECT_TRUE(m_integrity->is_rejected());
        EXPECT_EQ(m_frame->get_idcode_thread(), nullptr);
        EXPECT_EQ(m_frame->get_active_tab_in_progress(), 0xFF);
        EXPECT_EQ(log(), QStringList({"Warning: Iteration must be greater than 0"}));
    }
    // "l" could be limited or long_help; the field keeps its text.
    fails("pgmtq_frame_trigger_integrity_iteration_test -l -iter 5");
    EXPECT_EQ(m_integrity->get_iterations_edit()->text(), "4294967295");
    // While a run goes on the choice is not taken, and the script is told.
    ok("pgmtq_frame_trigger_integrity_iteration_test\npgmtq_frame_trigger_integrity_run_start");
    EXPECT_EQ(fails("pgmtq_frame_trigger_integrity_iteration_test -li -i 2"),
              "the iteration test cannot be chosen now: another run goes on");
    EXPECT_FALSE(m_integrity->get_limited_button()->isChecked());
    EXPECT_EQ(ok("pgmtq_frame_trigger_integrity_run_stop"), "ok 211004");
}

// One small script, a screenshot after each stage: the scans reach the
// board and each applied one is a command line of the log.
TEST_F(PgmtqTcl, DebuggingCommandsApplyScansToTheBoard)
{
    ok("pgmtq_frame_trigger_tab_selection -tab 1");
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "tcl-1-debugging-tab").isEmpty());
    ok("pgmtq_frame_trigger_debugging_command_selection -index 1\n"
       "pgmtq_frame_trigger_debugging_set_clock -v 24 -tdi 0xFFFF13");
    EXPECT_EQ(m_debugging->get_clocks_edit()->text(), "24");
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "tcl-2-sir-set").isEmpty());
    EXPECT_EQ(ok("pgmtq_frame_trigger_debugging_run"), "ok 0");
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "tcl-3-sir-applied").isEmpty());
    ok("pgmtq_frame_trigger_debugging_command_selection -index 2\n"
       "pgmtq_frame_trigger_debugging_tap_state_selection -index 0\n"
       "pgmtq_frame_trigger_debugging_set_clock -value 18 -tdi 0x2A5A5\n"
       "pgmtq_frame_trigger_debugging_run");
    EXPECT_EQ(m_debugging->get_current_tap_state(), PGMTQ_STATE_IDLE);
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "tcl-4-sdr-applied").isEmpty());
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 5) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.mid(0, 2), QStringList({"Command: ENDIR IDLE;", "Command: ENDDR IDLE;"}));
    // Each instruction register captures ...01.
    EXPECT_EQ(lines[2], "Command: SIR 24 TDI (FFFF13);    !TDO (004101)");
    // The end state chosen again is written again.
    EXPECT_EQ(lines[3], "Command: ENDDR IDLE;");
    EXPECT_TRUE(lines[4].startsWith("Command: SDR 18 TDI (2A5A5);    !TDO (")) << lines[4].toStdString();
    const std::string show = shown_board();
    EXPECT_EQ(device_line(show, 3, "instruction"), "0x13 EXTEST");
    EXPECT_EQ(device_line(show, 3, "boundary"), "0xA5A5 (16 cells)");
}

// A run the tab refuses, or one the chain does not take, fails the script
// with the log's error; the board is left as it was.
TEST_F(PgmtqTcl, ADebuggingRunThatReachesNoChainFails)
{
    ok("pgmtq_frame_trigger_tab_selection -tab 1\npgmtq_frame_trigger_debugging_command_selection -index 1\n"
       "pgmtq_frame_trigger_debugging_set_clock -v 4 -tdi 0xFFFFF");
    // 211015: "Incorrect clock and TDI value" (more TDI than clocks).
    EXPECT_EQ(fails("pgmtq_frame_trigger_debugging_run"), "failed 211015");
    EXPECT_EQ(device_line(shown_board(), 3, "instruction").find("EXTEST"), std::string::npos);

    // 211018: "Can't initialize chain" (another process holds it).
    ok("pgmtq_frame_trigger_debugging_set_clock -v 24 -tdi 0xFFFF13");
    m_frame->get_manager()->close_chain();
    {
        JTAGLINK_PEER peer({"hold-chain"});
        ASSERT_EQ(peer.line(), "ready");
        EXPECT_EQ(fails("pgmtq_frame_trigger_debugging_run"), "failed 211018") << log().join("\n").toStdString();
        peer.release();
    }
    EXPECT_EQ(device_line(shown_board(), 3, "instruction").find("EXTEST"), std::string::npos);
    EXPECT_EQ(ok("pgmtq_frame_trigger_tab_selection -tab 1\npgmtq_frame_trigger_debugging_command_selection -index 1\n"
                 "pgmtq_frame_trigger_debugging_set_clock -v 24 -tdi 0xFFFF13\npgmtq_frame_trigger_debugging_run"),
              "ok 0");
}

TEST_F(PgmtqTcl, SetClockFillsOnlyWritableBoxesWithWhatTheyTake)
{
    ok("pgmtq_frame_trigger_tab_selection -tab 1\npgmtq_frame_trigger_debugging_command_selection -index 1");
    const struct
    {
        const char* words;  // of set_clock
        const char* refused;  // in the failure, "" when accepted
        QString clocks;
        QString tdi;
    } rows[] = {
        {"-v 8 -tdi 0x3", "", "8", "3"},
        {"-value 0 -tdi {}", "", "8", "3"},  // 0 and an empty text leave their boxes
        {"-value 4294967295", "the clocks box does not take 4294967295", "8", "3"},
        {"-t 0x1", "Unknown argument -t", "8", "3"},
        {"-td 0x1", "Unknown argument -td", "8", "3"},
        {"-tdo 0x5", "TDO is read-only now", "8", "3"},
        {"-tdi x", "TDI does not take x", "8", "3"},
        {"-value 5 -tdi 0xG5", "TDI does not take 0xG5", "5", "3"},
        {"-value 12 -tdi 0x1FF", "", "12", "1FF"},
    };
    for (const auto& row : rows)
    {
        std::string result;
        EXPECT_EQ(eval(std::string("pgmtq_frame_trigger_debugging_set_clock ") + row.words, &result) == TCL_OK,
                  *row.refused == '\0')
            << row.words << ": " << result;
        EXPECT_NE(result.find(row.refused), std::string::npos) << row.words << ": " << result;
        EXPECT_EQ(m_debugging->get_clocks_edit()->text(), row.clocks) << row.words;
        EXPECT_EQ(m_debugging->get_tdi_edit()->text().remove("0x").toUpper(), row.tdi) << row.words;
        EXPECT_EQ(m_debugging->get_tdo_edit()->text().remove("0x"), "") << row.words;
    }
    // Goto State: the clocks box is read-only.
    ok("pgmtq_frame_trigger_debugging_command_selection -index 3");
    std::string result;
    EXPECT_EQ(eval("pgmtq_frame_trigger_debugging_set_clock -v 5", &result), TCL_ERROR);
    EXPECT_EQ(result, "the clocks box is read-only now");
    EXPECT_EQ(m_debugging->get_clocks_edit()->text(), "");
}

// An index past the box's entries changes nothing: the handlers, which
// clear the TDI text and move the target state, never see it.
TEST_F(PgmtqTcl, IndexesOutsideTheBoxesNeverReachTheHandlers)
{
    ok("pgmtq_frame_trigger_tab_selection -tab 1\npgmtq_frame_trigger_debugging_command_selection -index 1\n"
       "pgmtq_frame_trigger_debugging_tap_state_selection -index 1\n"
       "pgmtq_frame_trigger_debugging_set_clock -v 8 -tdi 0xA5");
    const int target = m_frame->get_tap_state()->get_target_state();
    ASSERT_EQ(target, PGMTQ_STATE_IRPAUSE);
    const char* const scripts[] = {
        "pgmtq_frame_trigger_debugging_command_selection -index 4",
        "pgmtq_frame_trigger_debugging_tap_state_selection -index 3",
        "pgmtq_frame_trigger_debugging_tap_state_selection -index 4294967295",
    };
    for (const char* script : scripts)
    {
        EXPECT_NE(fails(script).find(" to choose"), std::string::npos) << script;
        EXPECT_EQ(m_debugging->get_command_box()->currentIndex(), 1) << script;
        EXPECT_EQ(m_debugging->get_tap_state_box()->currentIndex(), 1) << script;
        EXPECT_EQ(m_debugging->get_tdi_edit()->text().remove("0x").toUpper(), "A5") << script;
        EXPECT_EQ(m_frame->get_tap_state()->get_target_state(), target) << script;
    }
    fails("pgmtq_frame_trigger_debugging_command_selection -index -1");
    // Goto State shows all sixteen states.
    ok("pgmtq_frame_trigger_debugging_command_selection -index 3\n"
       "pgmtq_frame_trigger_debugging_tap_state_selection -index 15");
    EXPECT_EQ(m_frame->get_tap_state()->get_target_state(), PGMTQ_STATE_IRUPDATE);
}

TEST_F(PgmtqTcl, OpenChainLogPlaysTheFileIntoTheBoard)
{
    const std::string path = write("played.svf", "SIR 24 TDI (FFFF13);\nSDR 18 TDI (2A5A5);\n");
    EXPECT_EQ(ok("pgmtq_frame_trigger_tab_selection -tab 1\npgmtq_frame_trigger_debugging_open_chain_log -p {" +
                 path + "}"),
              "ok 0 {Success to execute file: " + path + "}")
        << "no catalog message: the log's word on the end";
    EXPECT_FALSE(m_frame->is_playing()) << "the command answers once the file has run";
    EXPECT_TRUE(log().contains("Info: Success to execute file: " + QString::fromStdString(path)))
        << log().join("\n").toStdString();
    const std::string show = shown_board();
    EXPECT_EQ(device_line(show, 3, "instruction"), "0x13 EXTEST");
    EXPECT_EQ(device_line(show, 3, "boundary"), "0xA5A5 (16 cells)");

    // A file the board does not answer as it expects fails the command.
    const std::string wrong = write("wrong.svf", "SIR 24 TDI (FFFFFF);\nSDR 3 TDI (0) TDO (7) MASK (7);\n");
    EXPECT_EQ(fails("pgmtq_frame_trigger_debugging_open_chain_log -path {" + wrong + "}"),
              "failed 0 {Fail to verify file: " + wrong + "}");
}

// A file whose ".svf" form is missing is reported in a box, which takes
// the accept the file answer registered; a name that is no file cancels the
// dialog, which would otherwise stay open with the script waiting.
TEST_F(PgmtqTcl, ANameThatIsNoLogFilePlaysNothing)
{
    const std::string notes = write("notes.txt", "STATE IDLE;\n");
    const std::string names[] = {notes, "", m_dir.string(), (m_dir / "missing.svf").string()};
    ok("pgmtq_frame_trigger_tab_selection -tab 1");
    for (const std::string& name : names)
    {
        fails("pgmtq_frame_trigger_debugging_open_chain_log -path {" + name + "}");
        EXPECT_FALSE(m_frame->is_playing()) << name;
        EXPECT_EQ(log(), QStringList{}) << name;
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{}) << name;
        EXPECT_TRUE(m_debugging->get_open_button()->isEnabled());
    }
}

// The path reaches the answering command, here a stand-in that keeps its
// words and rejects the dialog, as one literal word.
TEST_F(PgmtqTcl, APathIsOneLiteralWordOfTheFileAnswer)
{
    const std::string odd = "a[set ::pwned 1]$x\".svf";
    ok("rename pgmtq_dlg_trigger_file_dialog ::saved_file_answer\n"
       "proc pgmtq_dlg_trigger_file_dialog args { set ::answer [info level 0]; return 0 }");
    ok("pgmtq_frame_trigger_tab_selection -tab 1");
    // The name is in the script's working folder.
    const std::string absolute = std::filesystem::absolute(odd).string();
    EXPECT_EQ(fails("pgmtq_frame_trigger_debugging_open_chain_log -path " + vtcl_quote(odd)),
              "no chain log was played: " + absolute + ": no such file");
    EXPECT_EQ(ok("info exists ::pwned"), "0");
    EXPECT_EQ(ok("lindex $::answer 2"), absolute);
    EXPECT_EQ(ok("llength $::answer"), "3");
    ok("rename pgmtq_dlg_trigger_file_dialog {}\nrename ::saved_file_answer pgmtq_dlg_trigger_file_dialog");
    EXPECT_FALSE(m_frame->is_playing());
}

TEST_F(PgmtqTcl, HardwareIsChosenInTheProgrammerWindowsDialog)
{
    use_boards("sample:socket_unit");
    open();
    const struct
    {
        const char* script;
        const char* answer;
        const char* title;
        bool enabled;
    } rows[] = {
        {"pgmtq_frame_trigger_jtag_setup -select MasterLancer", "ok 0 {MasterLancer [COM1]}",
         "Device chain - MasterLancer [COM1]", true},
        {"pgmtq_frame_trigger_jtag_setup -s {No Hardware}", "ok 0 {No Hardware}", "Device chain - No Hardware", false},
        {"pgmtq_frame_trigger_jtag_setup -sel {ByteLancer II}", "ok 0 {ByteLancer II [USB-0]}",
         "Device chain - ByteLancer II [USB-0]", true},
        // A name the dialog does not list keeps the hardware, and fails.
        {"pgmtq_frame_trigger_jtag_setup -sel {ByteLancer}", "failed 0 {ByteLancer II [USB-0]}",
         "Device chain - ByteLancer II [USB-0]", true},
        {"pgmtq_frame_trigger_jtag_setup", "failed 0 {ByteLancer II [USB-0]}", "Device chain - ByteLancer II [USB-0]",
         true},
    };
    for (const auto& row : rows)
    {
        std::string result;
        EXPECT_EQ(eval(row.script, &result), row.answer[0] == 'o' ? TCL_OK : TCL_ERROR) << row.script;
        EXPECT_EQ(result, row.answer) << row.script;
        EXPECT_EQ(m_frame->get_device_chain_group()->title(), row.title) << row.script;
        EXPECT_EQ(m_frame->get_tab_widget()->isEnabled(), row.enabled) << row.script;
    }
    // With no dialog open, and as without the programmer window, the answer is still "1".
    EXPECT_EQ(ok("pgmtq_dlg_trigger_jtag_setup -select MasterLancer"), "1");
    chaintest_gui_test_set_programmer_module("no_such_module.dll");
    EXPECT_EQ(ok("pgmtq_dlg_trigger_jtag_setup -select MasterLancer"), "1");
    EXPECT_EQ(PGMTQ_TEST_FRAME_WND::test_dlg_trigger_jtag_setup("MasterLancer"), 0);
    EXPECT_EQ(m_frame->get_device_chain_group()->title(), "Device chain - ByteLancer II [USB-0]");
    EXPECT_EQ(ok("pgmtq_dlg_trigger_file_dialog -path x.svf"), "1") << "no file dialog open";
}

TEST_F(PgmtqTcl, CloseIsRefusedWhileATabWorks)
{
    for (quint8 tab = 0; tab < 3; ++tab)
    {
        m_frame->on_disable_all_widget_except_stop(tab);
        EXPECT_NE(fails("pgmtq_frame_trigger_close").find("m_active_tab_in_progress == 0xFF"), std::string::npos);
        EXPECT_TRUE(m_frame->isVisible()) << int(tab);
        m_frame->on_restore_all_widget();
    }
    zui_clear_modal_answers();  // the internal errors' boxes
    QPointer<PGMTQ_FRAME_WND> frame(m_frame);
    ok("pgmtq_frame_trigger_close");
    EXPECT_TRUE(!frame || !frame->isVisible());
    // No window at all, and a main window of another kind, which is left alone.
    zui_test_reset();
    EXPECT_NE(fails("pgmtq_frame_trigger_debugging_run").find("frame != NULL"), std::string::npos);
    ZUI_FRAME_WND* other = zui_test_open(true);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(fails("pgmtq_frame_trigger_close").find("qobject_cast<PGMTQ_FRAME_WND*>(frame) != NULL"),
              std::string::npos);
    EXPECT_TRUE(other->isVisible());
    zui_clear_modal_answers();
}

}  // namespace
