// The commands of "::zentrel::pgmtq": each finds the chain test window as the
// application's main frame, registers the answer of the dialog its action
// opens, and presses the window's button or runs one of the test frame's
// operations, so the window's own handlers run as for a user's click.
//
// An answer is registered only where a dialog will take it: one left in the
// queue would answer the script's next, unrelated dialog. So "Hardware
// Setup" registers its answer only while the action is enabled and the
// programmer window's dialog is there to open; the file answer registers
// the accept of the box that follows it only when the file's ".svf" form is
// missing; and a close, which opens no dialog, registers none.
//
// The commands that set something up or run something answer "ok" or
// "failed" and the id of the window's final word (0 when it said nothing
// from its catalog), failing with TCL_ERROR: "Hardware Setup" and the
// iteration choice when the window did not take what was asked, a run when
// the chain did not confirm it.
//
// The file answer rejects the dialog ("0") for a name that is no file (a
// missing file, a folder, nothing): accepting would leave the dialog open
// (it shows its own box or moves to the folder) and the script waiting.
#include "pgmtq_tcl.h"

#include "pgmtq_chain_debugging.h"
#include "pgmtq_chain_integrity.h"
#include "pgmtq_frame_wnd.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_manager.h"
#include "pgmtq_session_log.h"
#include "pgmtq_test.h"
#include "filepaths.h"
#include "tclbind.h"
#include "widgets.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <climits>
#include <optional>

namespace {

constexpr const char* k_source = "pgmtq_tcl";
constexpr int k_answer_timeout_ms = 1000;

void answer(const std::string& text)
{
    zui_prepare_for_modal_dlg_if_in_test(QString::fromStdString(text), k_answer_timeout_ms);
}

int result(Tcl_Interp* interp, const char* text)
{
    Tcl_SetResult(interp, const_cast<char*>(text), TCL_VOLATILE);
    return TCL_OK;
}

// A run the window cannot start now: its parts stay disabled until a
// hardware is set up, and its buttons while another run goes on.
int cannot_run(Tcl_Interp* interp, PGMTQ_FRAME_WND& window, const char* what)
{
    const std::string text = std::string(what) + (window.get_manager()->is_hardware_set()
                                                      ? " now: another run goes on"
                                                      : " now: no hardware is set up (pgmtq_frame_trigger_jtag_setup)");
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_ERROR;
}

// What a run answers its script: "ok" or "failed", the id of the window's
// final word on it (0 when it said nothing from its catalog) and, when
// given, how the run ended; TCL_ERROR when it failed.
int run_result(Tcl_Interp* interp, bool passed, unsigned int final_id, const QString* ending = nullptr)
{
    Tcl_Obj* words[] = {Tcl_NewStringObj(passed ? "ok" : "failed", -1), Tcl_NewWideIntObj(Tcl_WideInt(final_id)),
                        ending ? Tcl_NewStringObj(ending->toUtf8().constData(), -1) : nullptr};
    Tcl_SetObjResult(interp, Tcl_NewListObj(ending ? 3 : 2, words));
    return passed ? TCL_OK : TCL_ERROR;
}

// How an IDCODE test ended: the log's line on the chain, else what the
// window showed.
int idcode_result(Tcl_Interp* interp, const PGMTQ_FRAME_WND::IDCODE_END& end, const ZUI_FINAL_MESSAGE& shown)
{
    return run_result(interp, end.consistent, end.verdict_id ? end.verdict_id : shown.id());
}

// Whether the window's hardware ("MasterLancer [COM1]", "No Hardware") is
// the one the script named.
bool is_hardware(const std::string& current, const std::string& named)
{
    return !named.empty() && (current == named || current.rfind(named + " [", 0) == 0);
}

std::string text_of(const VTCL_ARGS& args, int argument)
{
    const char* text = args.get_one_arg_option(argument);
    return text ? text : std::string();
}

QString qtext_of(const VTCL_ARGS& args, int argument)
{
    return QString::fromStdString(text_of(args, argument));
}

// The chain test window: the main window, or the one opened beside it
// (from the programmer's Tools menu); without one the command acts on nothing.
PGMTQ_FRAME_WND& frame()
{
    const char* condition =
        zui_get_main_frame_wnd() ? "qobject_cast<PGMTQ_FRAME_WND*>(frame) != NULL" : "frame != NULL";
    return vtcl_window_or_internal_error(
        [] {
            auto* chain_test = zui_find_frame_wnd<PGMTQ_FRAME_WND>(VFC_CLSID_PGMTQ_DEFAULT_DOC);
            return chain_test && !chain_test->is_closed() ? chain_test : nullptr;
        },
        condition, "PGMTQ", k_source, __LINE__);
}

// The file the typed name stands for in the dialog's folder.
// A script's relative name is in its working folder, not in the folder the
// file dialog showed last.
std::string script_path(const std::string& path)
{
    return path.empty() ? path : QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}

// Why the dialog's file did not play: the window's word on it, else what the
// name is.
std::string why_not_played(const std::string& path, const ZUI_FINAL_MESSAGE& shown)
{
    if (!shown.cause_said().empty())
        return shown.cause_said();
    const QFileInfo file(QString::fromStdString(path));
    if (!file.exists())
        return path + ": no such file";
    return file.isFile() ? path + ": the dialog did not take it" : path + ": it is no regular file";
}

QFileInfo chosen_file(const VFCQ_FILE_DLG& dialog, const QString& typed)
{
    return QFileInfo(QDir(dialog.directory()).absoluteFilePath(typed));
}

// Whether the debugging tab's box follows the dialog: its file's ".svf"
// form is missing.
bool box_follows(const QFileInfo& chosen)
{
    FIO_PATH path(chosen.absoluteFilePath().toStdString());
    path.extension(".svf", "");
    return !QFileInfo::exists(QString::fromStdString(path.fullpath()));
}

}  // namespace

std::string pgmtq_tcl_quoted(const std::string& value)
{
    return '"' + (value.empty() ? std::string() : vtcl_quote(value)) + '"';
}

// Answers the hardware the window has afterwards, failing when it is not
// the one named (a name the dialog does not list, no dialog to choose in).
PGMTQ_TCL_COMMAND(frame_trigger_jtag_setup)
{
    PGMTQ_FRAME_WND& window = frame();
    QAction* setup = window.get_hardware_setup_action();
    if (!setup->isEnabled())
        return cannot_run(interp, window, "the hardware cannot be set up");
    const std::string named = text_of(args, PGMTQ_AUTO_ARG_SELECT);
    const ZUI_FINAL_MESSAGE shown;
    if (pgmtq_prog_gui_function("pgmwq_export_hardware_dlg"))
        answer("pgmtq_dlg_trigger_jtag_setup -select " + pgmtq_tcl_quoted(named));
    window.get_menu(ZUI_MENU_EDIT)->menuAction()->trigger();
    setup->trigger();
    const std::string& current = window.get_manager()->get_current_hardware();
    const QString ending = QString::fromStdString(current);
    return run_result(interp, is_hardware(current, named), shown.id(), &ending);
}

PGMTQ_TCL_COMMAND(frame_trigger_tab_selection)
{
    const int tab = args.get_int_arg_option(PGMTQ_AUTO_ARG_TAB);
    if (PGMTQ_TEST_FRAME_WND::test_frame_trigger_tab_selection(frame(), tab))
        return TCL_OK;
    return vtcl_fail(interp, "tab " + std::to_string(tab) + " cannot be chosen now");
}

// A script must tell a broken chain from a good one: the final word is the
// log's line on the chain's state, else what the window showed instead.
PGMTQ_TCL_COMMAND(frame_trigger_integrity_test_chain)
{
    PGMTQ_FRAME_WND& window = frame();
    const PGMTQ_SESSION_LOG& log = *window.get_session_log();
    const unsigned long logged = log.logged_messages();
    PGMTQ_CHAIN_INTEGRITY* tab = PGMTQ_TEST_FRAME_WND::pgmtq_find_integrity_widget(window);
    if (!tab || !tab->get_test_button()->isEnabled())
        return cannot_run(interp, window, "the chain cannot be tested");
    const ZUI_FINAL_MESSAGE shown;
    const bool good = PGMTQ_TEST_FRAME_WND::test_frame_trigger_integrity_test_chain(window);
    return run_result(interp, good, log.logged_messages() != logged ? log.last_verdict_id() : shown.id());
}

// A count not given is 0. A count the tab's start refuses (0, or more than
// it reads) still goes into the field, and the command fails naming it.
PGMTQ_TCL_COMMAND(frame_trigger_integrity_iteration_test)
{
    PGMTQ_FRAME_WND& window = frame();
    bool given = false;
    const unsigned value = args.get_uint_arg_option(PGMTQ_AUTO_ARG_ITERATION, &given);
    const unsigned count = given ? value : 0u;
    const bool limited = args.get_no_arg_option(PGMTQ_AUTO_ARG_LIMITED);
    if (!PGMTQ_TEST_FRAME_WND::test_frame_trigger_integrity_iteration_test(window, limited, count))
        return cannot_run(interp, window, "the iteration test cannot be chosen");
    if (limited && (count == 0 || count > unsigned(INT_MAX)))
    {
        const QString refusal = QString("-iter %1 is refused: a run takes 1 to %2 iterations").arg(count).arg(INT_MAX);
        return run_result(interp, false, 0u, &refusal);
    }
    return run_result(interp, true, 0u);
}

// A limited run answers how it ended; a run until stopped answers that it
// runs, and the stop how it ended. A count the tab refused fails the start.
PGMTQ_TCL_COMMAND(frame_trigger_integrity_run_start)
{
    PGMTQ_FRAME_WND& window = frame();
    const ZUI_FINAL_MESSAGE shown;
    if (!PGMTQ_TEST_FRAME_WND::test_frame_trigger_integrity_run_start(window))
        return cannot_run(interp, window, "the chain test cannot start");
    if (window.get_chain_integrity()->is_rejected())
    {
        const QString refusal = PGMTQ_CHAIN_INTEGRITY::refused_count_text();
        return run_result(interp, false, shown.id(), &refusal);
    }
    if (const auto end = window.take_idcode_end())
        return idcode_result(interp, *end, shown);
    const QString running = QStringLiteral("running until stopped");
    return run_result(interp, true, 0u, &running);
}

// Answers how the run ended, also when a run until stopped ended by itself
// (a round that differed) before the stop.
PGMTQ_TCL_COMMAND(frame_trigger_integrity_run_stop)
{
    PGMTQ_FRAME_WND& window = frame();
    const ZUI_FINAL_MESSAGE shown;
    std::optional<PGMTQ_FRAME_WND::IDCODE_END> end;
    if (window.get_idcode_thread() || !(end = window.take_idcode_end()))
    {
        PGMTQ_TEST_FRAME_WND::test_frame_trigger_integrity_run_stop(window);
        end = window.take_idcode_end();
    }
    if (!end)
        return vtcl_fail(interp, "no IDCODE test ended");
    return idcode_result(interp, *end, shown);
}

// Plays the file and answers when it has ended, with the session log's last
// catalog message and its word on the end, so a script can tell a verified
// file from one the board refused; a file that was never played fails too.
PGMTQ_TCL_COMMAND(frame_trigger_debugging_open_chain_log)
{
    PGMTQ_FRAME_WND& window = frame();
    const PGMTQ_SESSION_LOG& log = *window.get_session_log();
    const unsigned long logged = log.logged_messages();
    PGMTQ_CHAIN_DEBUGGING* tab = PGMTQ_TEST_FRAME_WND::pgmtq_find_debugging_widget(window);
    if (!tab || !tab->get_open_button()->isEnabled())
        return cannot_run(interp, window, "the chain log cannot be opened");
    const unsigned before = window.playbacks_started();
    const ZUI_FINAL_MESSAGE shown;
    const std::string path = script_path(text_of(args, PGMTQ_AUTO_ARG_PATH));
    answer("pgmtq_dlg_trigger_file_dialog -path " + pgmtq_tcl_quoted(path));
    PGMTQ_TEST_FRAME_WND::test_frame_trigger_debugging_open_chain_log(window);
    if (window.playbacks_started() == before)
        return vtcl_fail(interp, "no chain log was played: " + why_not_played(path, shown));
    while (window.is_playing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return run_result(interp, window.playback_passed(), log.logged_messages() != logged ? log.last_message_id() : 0u,
                      &window.playback_ending());
}

// Fails when the operation did not reach the chain (refused, or the chain
// failed), with the log's error.
PGMTQ_TCL_COMMAND(frame_trigger_debugging_run)
{
    PGMTQ_FRAME_WND& window = frame();
    const PGMTQ_SESSION_LOG& log = *window.get_session_log();
    const unsigned long logged = log.logged_messages();
    const ZUI_FINAL_MESSAGE shown;
    if (!PGMTQ_TEST_FRAME_WND::test_frame_trigger_debugging_run(window))
        return cannot_run(interp, window, "the command cannot run");
    return run_result(interp, window.get_chain_debugging()->last_run_applied(),
                      log.logged_messages() != logged ? log.last_message_id() : shown.id());
}

PGMTQ_TCL_COMMAND(frame_trigger_debugging_command_selection)
{
    const unsigned index = args.get_uint_arg_option(PGMTQ_AUTO_ARG_INDEX);
    if (PGMTQ_TEST_FRAME_WND::test_frame_trigger_debugging_command_selection(frame(), index))
        return TCL_OK;
    return vtcl_fail(interp, "no command " + std::to_string(index) + " to choose");
}

PGMTQ_TCL_COMMAND(frame_trigger_debugging_tap_state_selection)
{
    const unsigned index = args.get_uint_arg_option(PGMTQ_AUTO_ARG_INDEX);
    if (PGMTQ_TEST_FRAME_WND::test_frame_trigger_debugging_tap_state_selection(frame(), index))
        return TCL_OK;
    return vtcl_fail(interp, "no TAP state " + std::to_string(index) + " to choose");
}

PGMTQ_TCL_COMMAND(frame_trigger_debugging_set_clock)
{
    const QString refused = PGMTQ_TEST_FRAME_WND::test_frame_trigger_debugging_set_clock(
        frame(), args.get_uint_arg_option(PGMTQ_AUTO_ARG_VALUE), qtext_of(args, PGMTQ_AUTO_ARG_TDI),
        qtext_of(args, PGMTQ_AUTO_ARG_TDO));
    if (!refused.isEmpty())
        return vtcl_fail(interp, refused.toStdString());
    return TCL_OK;
}

// A close refused because a tab works fails the command, so a script does
// not go on as if the window had gone.
PGMTQ_TCL_COMMAND(frame_trigger_close)
{
    PGMTQ_FRAME_WND& window = frame();
    if (window.get_active_tab_in_progress() != 0xFF)
        PGMTQ_INTERNAL_ERROR("m_active_tab_in_progress == 0xFF", k_source);
    window.close();
    return TCL_OK;
}

PGMTQ_TCL_COMMAND(dlg_trigger_file_dialog)
{
    const QString path = qtext_of(args, PGMTQ_AUTO_ARG_PATH);
    frame();
    VFCQ_FILE_DLG* dialog = PGMTQ_TEST_FRAME_WND::pgmtq_find_dialog();
    if (!PGMTQ_TEST_FRAME_WND::test_dlg_trigger_file_dialog(path))
        return result(interp, "1");
    const QFileInfo chosen = chosen_file(*dialog, path);
    if (!chosen.isFile())
        return result(interp, "0");
    if (box_follows(chosen))
        answer("pgmtq_modal_dialog_accept");
    return result(interp, "1");
}

PGMTQ_TCL_COMMAND(modal_dialog_accept)
{
    return result(interp, "1");
}

PGMTQ_TCL_COMMAND(dlg_trigger_jtag_setup)
{
    frame();
    PGMTQ_TEST_FRAME_WND::test_dlg_trigger_jtag_setup(qtext_of(args, PGMTQ_AUTO_ARG_SELECT));
    return result(interp, "1");
}
