// The frame commands of "::zentrel::pgmwq": each finds the open programmer
// window, queues the answers of the modal dialogs its action opens, then
// triggers the action (only while it is enabled and no dialog is open under
// automation) or applies one of the window's test operations.
//
// Values a script gives (paths) reach the answers quoted, so that the answer
// command receives each as exactly its text and nothing in it runs as Tcl.
#include "pgmwq.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_manager.h"
#include "pgmwq_tcl_internal.h"
#include "pgmwq_test.h"

#include <filepaths.h>
#include <settings.h>
#include <threads.h>

#include <QFileInfo>
#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr const char* k_source = "pgmwq_tcl";  // as the shared helpers name it
constexpr int k_first_operation_column = 4;
constexpr unsigned k_default_wait_seconds = 30;
const QString k_close_window_answer =
    QStringLiteral("zui_click_button_in_active_modal_dialog \"&No\" -fullcontrol true");

// A frame command's parsed words; the answers it arms for its action's
// dialogs last only as long as the command, so one its action did not
// take cannot answer a later command's dialog.
struct FRAME_CALL : PARSED
{
    using PARSED::PARSED;
    ZUI_MODAL_ANSWER_SCOPE answers;
};

// A choice argument: true unless the script gave "false".
bool is_not_false(const PARSED& call, int argument)
{
    return call.args.get_enum_arg_option(argument) != PGMWQ_AUTO_VALUE_FALSE;
}

PGMWQ_TEST_FRAME_WND find_test_frame()
{
    return PGMWQ_TEST_FRAME_WND(find_frame());
}

const char* true_or_false(bool value)
{
    return value ? "true" : "false";
}

// The answer of a file dialog: the path, whether to accept it and (Change
// File) whether to overwrite.
QString file_dialog_answer(const PARSED& call, bool with_overwriting)
{
    QString answer = PGMWQ_TCL_FILE_DIALOG_INTERFACE + quoted_in_quotes(text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM)) +
                     QStringLiteral("\" -accept ") + true_or_false(is_not_false(call, PGMWQ_AUTO_ARG_ACCEPT_ENUM));
    if (with_overwriting)
        answer += QStringLiteral(" -overwriting ") + true_or_false(is_not_false(call, PGMWQ_AUTO_ARG_OVERWRITING_ENUM));
    return answer;
}

// Triggers the action when idle; a disabled action, or one whose dialog is
// still open, fails the command naming it.
int not_available(const QAction* action, Tcl_Interp* interp)
{
    const QString name = action->text().remove(QLatin1Char('&'));
    return vtcl_fail(interp, "failed: " + name.toStdString() + " is not available now");
}

// "ok <id>" or "failed <id>" of an ended run.
int run_outcome(Tcl_Interp* interp, const PGMWQ_FRAME_WND::RUN_OUTCOME& outcome)
{
    const std::string text = std::string(outcome.passed ? "ok " : "failed ") + std::to_string(outcome.final_id);
    Tcl_SetResult(interp, const_cast<char*>(text.c_str()), TCL_VOLATILE);
    return outcome.passed ? TCL_OK : TCL_ERROR;
}

int trigger_or_fail(PGMWQ_TEST_FRAME_WND frame, PGMWQ_FRAME_ACTION action, Tcl_Interp* interp, int status)
{
    if (frame.trigger_when_idle(action))
        return status;
    return not_available(frame.frame_action(action), interp);
}

// A command that arms nothing and triggers its action when idle.
int trigger(PGMWQ_AUTO_SLOT slot, PGMWQ_FRAME_ACTION action, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    return trigger_or_fail(find_test_frame(), action, interp, call.status);
}

// A command that arms one answer, then triggers its action when idle.
int answer_and_trigger(PGMWQ_AUTO_SLOT slot, PGMWQ_FRAME_ACTION action, const QString& answer, Tcl_Interp* interp,
                       int argc, const char** argv)
{
    FRAME_CALL call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    queue_answer(answer);
    return trigger_or_fail(find_test_frame(), action, interp, call.status);
}

// What the rows hold, in display order: each row's element, its device and
// its files. A file or device command that left them as they were took no
// file or device.
using ROW_FILES = std::vector<std::tuple<const PGM_CHAIN_ELEMENT*, std::string, std::string, std::string>>;

ROW_FILES row_files(const PGMWQ_FRAME_WND* window)
{
    ROW_FILES rows;
    const PGMWQ_DEVICE_TREE_MODEL* model = window->get_device_tree_model();
    for (QModelIndex index = model->get_tree_index(0); index.isValid();
         index = model->get_tree_index(int(rows.size())))
    {
        const PGM_CHAIN_ELEMENT* element = model->get_element(index);
        rows.emplace_back(element, element ? element->get_device_name() : std::string(),
                          element ? element->get_filename() : std::string(),
                          element ? element->get_ips_filename() : std::string());
    }
    return rows;
}

// What a name that is no regular file names instead (a FIFO, a folder, a
// device), after the refusal; nothing when it names nothing.
QString kind_of(const QString& path)
{
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!QFileInfo::exists(path) || fio_check_input_file(path.toLocal8Bit().toStdString(), size, refused))
        return QString();
    return QStringLiteral(" (") + QString::fromStdString(refused.reason) + QLatin1Char(')');
}

int file_command(PGMWQ_AUTO_SLOT slot, PGMWQ_FRAME_ACTION action, bool with_overwriting, Tcl_Interp* interp,
                 int argc, const char** argv)
{
    FRAME_CALL call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    // The file must be there to be added (a relative name is the dialog's
    // to resolve), and a chain description cannot hold a path with a
    // quote: say so rather than add nothing in silence.
    const QString path = text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM);
    QString refusal;
    if (path.contains(QLatin1Char('"')))
        refusal = QStringLiteral("a programming file path cannot hold a quote: %1").arg(path);
    else if (QFileInfo(path).isAbsolute() && !QFileInfo::exists(path))
        refusal = QStringLiteral("no such programming file: %1").arg(path);
    else if (QFileInfo(path).isAbsolute() && !QFileInfo(path).isFile())
        refusal = QStringLiteral("not a programming file: %1").arg(path) + kind_of(path);
    if (!refusal.isEmpty())
        return vtcl_fail(interp, refusal.toStdString());
    queue_answer(file_dialog_answer(call, with_overwriting));
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    const ROW_FILES before = row_files(frame.window());
    const ZUI_FINAL_MESSAGE final_word;
    if (!frame.trigger_when_idle(action))
        return not_available(frame.frame_action(action), interp);
    // The dialog may have refused the name (no such file where it looks),
    // or the window the file: the rows say whether it was taken, and the
    // window's first error why. A dialog the script asked to cancel takes
    // nothing, as asked.
    if (is_not_false(call, PGMWQ_AUTO_ARG_ACCEPT_ENUM) && row_files(frame.window()) == before)
    {
        const std::string why = final_word.cause_said();
        return vtcl_fail(interp, "failed: the file was not taken: " + path.toStdString() + (why.empty() ? "" : ": " + why));
    }
    return call.status;
}

// Marks the dialog the action opens as driven by automation, then triggers
// the action: when it is enabled and no such dialog is open. True when it
// was triggered.
bool trigger_with_dialog(PGMWQ_TEST_FRAME_WND frame, PGMWQ_FRAME_ACTION action, PGMWQ_AUTOMATION_DIALOG dialog)
{
    if (!frame.can_trigger(frame.frame_action(action)))
        return false;
    frame.set_automation_dialog(dialog);
    frame.frame_action(action)->activate(QAction::Trigger);
    return true;
}

// The action's modal dialog has closed when the action returns. A slot that
// left the mark behind would keep every later command from its action.
void dialog_has_ended(PGMWQ_TEST_FRAME_WND frame)
{
    frame.set_automation_dialog(PGMWQ_AUTOMATION_NONE);
}

// Change Device and the flash-device commands: one answer per script word
// for the dialogs in turn; with accept "false" the device dialog commands
// reject the dialog while the action runs.
int device_dialog_command(PGMWQ_AUTO_SLOT slot, PGMWQ_FRAME_ACTION action, Tcl_Interp* interp, int argc,
                          const char** argv)
{
    FRAME_CALL call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    struct REJECT_WHILE_RUNNING
    {
        explicit REJECT_WHILE_RUNNING(bool reject) { m_force_reject_dialog = reject; }
        ~REJECT_WHILE_RUNNING() { m_force_reject_dialog = false; }
    } reject(!is_not_false(call, PGMWQ_AUTO_ARG_ACCEPT_ENUM));
    if (const VTCL_STRING_LIST* script = call.args.get_mult_arg_option(PGMWQ_AUTO_ARG_SCRIPT_ENUM))
        for (const char* word : *script)
            queue_answer(QString::fromUtf8(word));
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    const ROW_FILES before = row_files(frame.window());
    if (!trigger_with_dialog(frame, action, PGMWQ_AUTOMATION_DEVICE_DIALOG))
        return not_available(frame.frame_action(action), interp);
    dialog_has_ended(frame);
    // A dialog the answers rejected, or closed on what it showed, changed
    // no row; unless the script asked for the rejection, it hears so.
    if (is_not_false(call, PGMWQ_AUTO_ARG_ACCEPT_ENUM) && row_files(frame.window()) == before)
        return vtcl_fail(interp, "failed: " + frame.frame_action(action)->text().remove(QLatin1Char('&')).toStdString() +
                                     " changed nothing");
    return call.status;
}

// A plain option command: the option's action flips when idle.
int option_command(PGMWQ_AUTO_SLOT slot, PGMWQ_FRAME_WND::OPTION option, Tcl_Interp* interp, int argc,
                   const char** argv)
{
    FRAME_CALL call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    QAction* action = frame.window()->get_option_action(option);
    if (frame.trigger_when_idle(action))
        return call.status;
    return not_available(action, interp);
}

const char* choice_word(int value)
{
    switch (value)
    {
    case PGMWQ_AUTO_VALUE_JBC: return "jbc";
    case PGMWQ_AUTO_VALUE_JAM: return "jam";
    case PGMWQ_AUTO_VALUE_SVF: return "svf";
    case PGMWQ_AUTO_VALUE_ISC: return "isc";
    case PGMWQ_AUTO_VALUE_PROGRAM: return "program";
    case PGMWQ_AUTO_VALUE_VERIFY: return "verify";
    case PGMWQ_AUTO_VALUE_TRUE: return "true";
    case PGMWQ_AUTO_VALUE_FALSE: return "false";
    default: MSG_INTERNAL_ERROR::report("Invalid enum returned from target type", "PGMWQ", k_source, __LINE__);
    }
    return "";
}

// The create-file dialog's answer: the path, then each choice given, in the
// order type, operation, blankcheck.
QString create_file_answer(const PARSED& call)
{
    QString answer = QStringLiteral("pgmwq_cfdlg_trigger_create_file -path \"") +
                     quoted_in_quotes(text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM)) + QLatin1Char('"');
    const struct
    {
        int argument;
        const char* name;
    } choices[] = {{PGMWQ_AUTO_ARG_TYPE_ENUM, " -type "},
                   {PGMWQ_AUTO_ARG_OPERATION_ENUM, " -operation "},
                   {PGMWQ_AUTO_ARG_BLANKCHECK_ENUM, " -blankcheck "}};
    for (const auto& choice : choices)
    {
        const int value = call.args.get_enum_arg_option(choice.argument);
        if (value != PGMWQ_AUTO_VALUE_EMPTY)
            answer += QLatin1String(choice.name) + QLatin1String(choice_word(value));
    }
    return answer;
}

// The operation words of the check box command, each ticking its box, in
// order; false with the Tcl result set at the first word that names no
// operation or whose box did not take the tick.
bool apply_operations(const PGMWQ_TEST_FRAME_WND& frame, const VTCL_STRING_LIST& words, int row, Tcl_Interp* interp)
{
    for (const char* word : words)
    {
        const QString name = QString::fromUtf8(word);
        int k = 0;
        while (k < PGMWQ_OPERATION_COUNT && PGMTQ_TCL_TEST_OPERATION[k] != name)
            ++k;
        if (k == PGMWQ_OPERATION_COUNT)
        {
            const std::string result = std::string(word) + " is not a valid operation";
            Tcl_SetResult(interp, const_cast<char*>(result.c_str()), TCL_VOLATILE);
            return false;
        }
        std::string refusal;
        if (!frame.test_frame_trigger_operation_checkbox(row, k_first_operation_column + k, refusal))
        {
            Tcl_SetResult(interp, const_cast<char*>(refusal.c_str()), TCL_VOLATILE);
            return false;
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- chain and files

int pgmwq_frame_trigger_auto_detect(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_AUTO_DETECT, argc, argv);
    if (!call.go_on())
        return call.status;
    const bool overwriting = is_not_false(call, PGMWQ_AUTO_ARG_OVERWRITING_ENUM);
    queue_answer(overwriting ? PGMWQ_TCL_MODAL_DIALOG_ACCEPT : PGMWQ_TCL_MODAL_DIALOG_TRIGGER_NO_BUTTON);
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    // A regression run's fixed device list detects the chain also while
    // the action is off (no cable).
    const bool fixed_list = !cfg_get_value("pgmwq_regtest_request_hardware_info").empty();
    QAction* action = frame.frame_action(PGMWQ_ACTION_AUTO_DETECT);
    PGMWQ_FRAME_WND* window = frame.window();
    window->forget_last_detect();
    if ((action->isEnabled() || fixed_list) && frame.automation_dialog() == PGMWQ_AUTOMATION_NONE)
        action->activate(QAction::Trigger);
    // The scan runs while the action does: its outcome is known here.
    const PGMWQ_FRAME_WND::DETECT_OUTCOME& outcome = window->last_detect();
    if (outcome.ran && outcome.failure.empty())
        return call.status;
    return vtcl_fail(interp, outcome.ran ? "failed: the JTAG chain was not read: " + outcome.failure
                                    : std::string("failed: Auto Detect cannot run now"));
}

int pgmwq_frame_trigger_delete(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DELETE, PGMWQ_ACTION_DELETE, interp, argc, argv);
}

int pgmwq_frame_trigger_select_all(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SELECT_ALL, PGMWQ_ACTION_SELECT_ALL, interp, argc, argv);
}

int pgmwq_frame_trigger_add_file(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return file_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ADD_FILE, PGMWQ_ACTION_ADD_FILE, false, interp, argc, argv);
}

int pgmwq_frame_trigger_change_file(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return file_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_FILE, PGMWQ_ACTION_CHANGE_FILE, true, interp, argc,
                        argv);
}

// Succeeds only when the tree wrote the row's data to a file.
int pgmwq_frame_trigger_save_file(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SAVE_FILE, argc, argv);
    if (!call.go_on())
        return call.status;
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    const int status = trigger_or_fail(frame, PGMWQ_ACTION_SAVE_FILE, interp, call.status);
    if (status != TCL_OK || frame.window()->get_device_tree()->is_save_done())
        return status;
    return vtcl_fail(interp, "failed: Save File wrote no file");
}

int pgmwq_frame_trigger_add_device(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ADD_DEVICE, argc, argv);
    if (!call.go_on())
        return call.status;
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    if (!trigger_with_dialog(frame, PGMWQ_ACTION_ADD_DEVICE, PGMWQ_AUTOMATION_DEVICE_DIALOG))
        return not_available(frame.frame_action(PGMWQ_ACTION_ADD_DEVICE), interp);
    return call.status;
}

int pgmwq_frame_trigger_change_device(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return device_dialog_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_DEVICE, PGMWQ_ACTION_CHANGE_DEVICE, interp, argc,
                                 argv);
}

int pgmwq_frame_trigger_up(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_UP, PGMWQ_ACTION_UP, interp, argc, argv);
}

int pgmwq_frame_trigger_down(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DOWN, PGMWQ_ACTION_DOWN, interp, argc, argv);
}

int pgmwq_frame_trigger_isp_cse(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return answer_and_trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ISP_CSE, PGMWQ_ACTION_ISP_CSE, QString(), interp, argc, argv);
}

int pgmwq_frame_trigger_properties(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return answer_and_trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_PROPERTIES, PGMWQ_ACTION_PROPERTIES,
                              PGMWQ_TCL_MODAL_DIALOG_ACCEPT, interp, argc, argv);
}

int pgmwq_frame_trigger_add_ips_file(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return file_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ADD_IPS_FILE, PGMWQ_ACTION_ADD_IPS_FILE, false, interp, argc,
                        argv);
}

int pgmwq_frame_trigger_change_ips_file(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return file_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_IPS_FILE, PGMWQ_ACTION_CHANGE_IPS_FILE, false, interp,
                        argc, argv);
}

int pgmwq_frame_trigger_delete_ips_file(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DELETE_IPS_FILE, PGMWQ_ACTION_DELETE_IPS_FILE, interp, argc, argv);
}

int pgmwq_frame_trigger_attach_flash_device(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return device_dialog_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ATTACH_FLASH_DEVICE, PGMWQ_ACTION_ATTACH_FLASH_DEVICE,
                                 interp, argc, argv);
}

int pgmwq_frame_trigger_change_flash_device(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return device_dialog_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_FLASH_DEVICE, PGMWQ_ACTION_CHANGE_FLASH_DEVICE,
                                 interp, argc, argv);
}

int pgmwq_frame_trigger_delete_flash_device(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DELETE_FLASH_DEVICE, PGMWQ_ACTION_DELETE_FLASH_DEVICE, interp, argc, argv);
}

// A negative position clears the selection; one past the rows fails.
int pgmwq_frame_trigger_item_selection(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ITEM_SELECTION, argc, argv);
    if (!call.go_on())
        return call.status;
    const int position = call.args.get_int_arg_option(PGMWQ_AUTO_ARG_POSITION_ENUM);
    if (find_test_frame().test_frame_trigger_item_selection(position) || position < 0)
        return call.status;
    return vtcl_fail(interp, "failed: no row at position " + std::to_string(position));
}

int pgmwq_frame_trigger_operation_checkbox(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_OPERATION_CHECKBOX, argc, argv);
    if (!call.go_on())
        return call.status;
    const VTCL_STRING_LIST* words = call.args.get_mult_arg_option(PGMWQ_AUTO_ARG_OPERATION_ENUM);
    const int row = int(call.args.get_uint_arg_option(PGMWQ_AUTO_ARG_POSITION_ENUM));
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    if (row < 0 || !frame.test_frame_trigger_item_selection(row))
        return vtcl_fail(interp, "failed: no row at position " + std::to_string(row));
    if (words && !apply_operations(frame, *words, row, interp))
        return TCL_ERROR;
    return call.status;
}

// A file the window did not open fails the command, naming the file (the
// window's box says why).
int pgmwq_frame_trigger_open_programming_file(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_OPEN_PROGRAMMING_FILE, argc, argv);
    if (!call.go_on())
        return call.status;
    queue_answer(PGMWQ_TCL_MODAL_DIALOG_ACCEPT);
    const QString path = text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM);
    if (find_test_frame().window()->open_file(path))
        return call.status;
    return vtcl_fail(interp, "failed: the file was not opened: " + path.toStdString());
}

int pgmwq_frame_trigger_save_cdf(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SAVE_CDF, argc, argv);
    if (!call.go_on())
        return call.status;
    const QString path = text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM);
    PGMWQ_FRAME_WND* window = find_test_frame().window();
    // Without a path the document is saved as File > Save does: an untitled
    // one has no name to save under, and nothing is written.
    bool saved = false;
    if (path.isEmpty())
        saved = window->save_document();
    else
    {
        // The answer armed is the script's for the file it named: a chain
        // description of another name that the extension makes, and that
        // is there already, was not named.
        const FIO_PATH named(path.toLocal8Bit().toStdString());
        const FIO_PATH target = PGMWQ_MANAGER::cdf_file_of(named);
        if (target.fullpath() != named.fullpath() && FIO_FILE_SYSTEM::exists(target.fullpath()))
            return vtcl_fail(interp, target.fullpath() + " already exists and was not overwritten: the script named " +
                                         named.fullpath());
        queue_answer(PGMWQ_TCL_MODAL_DIALOG_ACCEPT);
        saved = window->save_file(path);
    }
    if (saved)
        return call.status;
    return vtcl_fail(interp, window->take_save_failure());
}

int pgmwq_frame_test_jtagserver_device_name(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TEST_JTAGSERVER_DEVICE_NAME, argc, argv);
    if (!call.go_on())
        return call.status;
    const unsigned index = call.args.get_uint_arg_option(PGMWQ_AUTO_ARG_INDEX_ENUM);
    const unsigned size = call.args.get_uint_arg_option(PGMWQ_AUTO_ARG_SIZE_ENUM);
    const std::string path = text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM).toStdString();
    queue_answer(PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT);
    find_test_frame().test_frame_test_jtagserver_device_name(index, size, path.c_str());
    return call.status;
}

// ---------------------------------------------------------------- options, programming and waiting

// Start fails the command when no run goes on after it (Start disabled, or
// its checks refused the chain, named with the box's id and text), so a
// script does not wait for a run that never began.
int pgmwq_frame_trigger_start(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_START, argc, argv);
    if (!call.go_on())
        return call.status;
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    const bool triggered = frame.trigger_when_idle(PGMWQ_ACTION_START);
    PGMWQ_FRAME_WND* window = frame.window();
    if (window->is_programming())
        return call.status;
    std::string why = window->last_start_refusal();
    if (!triggered)
        why = window->get_device_tree()->can_start() ? "Start is not available now" : "no operation is ticked";
    return vtcl_fail(interp, "failed: no run started: " + why);
}

int pgmwq_frame_trigger_stop(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_STOP, PGMWQ_ACTION_STOP, interp, argc, argv);
}

int pgmwq_frame_trigger_hardware_setup(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_HARDWARE_SETUP, argc, argv);
    if (!call.go_on())
        return call.status;
    queue_answer(pgmwq_tcl_extract_script(call.args.get_mult_arg_option(PGMWQ_AUTO_ARG_SCRIPT_ENUM)));
    pgmwq_tcl_take_hardware_refusal();
    const int status = trigger_or_fail(find_test_frame(), PGMWQ_ACTION_HARDWARE_SETUP, interp, call.status);
    const std::string refusal = pgmwq_tcl_take_hardware_refusal();
    if (status != TCL_OK || refusal.empty())
        return status;
    return vtcl_fail(interp, "failed: " + refusal);
}

// Succeeds only when the engine wrote the file: a chain the window refused,
// a type the dialog does not offer or a failed write fails the command.
int pgmwq_frame_trigger_create_file(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE, argc, argv);
    if (!call.go_on())
        return call.status;
    queue_answer(create_file_answer(call));
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    if (!trigger_with_dialog(frame, PGMWQ_ACTION_CREATE_FILE, PGMWQ_AUTOMATION_CREATE_FILE_DIALOG))
        return not_available(frame.frame_action(PGMWQ_ACTION_CREATE_FILE), interp);
    dialog_has_ended(frame);
    PGMWQ_FRAME_WND* window = frame.window();
    if (window->last_file_created())
        return call.status;
    const std::string why = window->last_file_refusal().empty() ? std::string() : " (" + window->last_file_refusal() + ")";
    return vtcl_fail(interp,
                     "failed: no file was created: " + text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM).toStdString() + why);
}

int pgmwq_frame_trigger_jtag_mode(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_JTAG_MODE, argc, argv);
    if (!call.go_on())
        return call.status;
    queue_answer(is_not_false(call, PGMWQ_AUTO_ARG_ACCEPT_ENUM) ? PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT
                                                               : PGMWQ_TCL_MODAL_DIALOG_TRIGGER_NO_BUTTON);
    const unsigned index = call.args.get_uint_arg_option(PGMWQ_AUTO_ARG_INDEX_ENUM);
    // An index beyond any int is as invalid as one beyond the entries.
    if (find_test_frame().test_frame_trigger_jtag_mode(index > 0x7FFFFFFFu ? -1 : int(index)))
        return call.status;
    return vtcl_fail(interp, "failed: the programming mode " + std::to_string(index) + " cannot be chosen now");
}

int pgmwq_frame_trigger_isp_checkbox(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ISP_CHECKBOX, argc, argv);
    if (!call.go_on())
        return call.status;
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    QCheckBox* box = frame.window()->get_isp_checkbox();
    if (!box->isEnabled() || frame.automation_dialog() != PGMWQ_AUTOMATION_NONE)
        return vtcl_fail(interp, "failed: the check box " + box->text().remove(QLatin1Char('&')).toStdString() +
                                     " is not available now");
    box->toggle();
    return call.status;
}

int pgmwq_frame_trigger_show_checksum_option(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return option_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SHOW_CHECKSUM_OPTION,
                          PGMWQ_FRAME_WND::OPTION_CHECKSUM_WITHOUT_USERCODE, interp, argc, argv);
}

int pgmwq_frame_trigger_initiate_configuration_option(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return option_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_INITIATE_CONFIGURATION_OPTION,
                          PGMWQ_FRAME_WND::OPTION_INITIATE_CONFIGURATION, interp, argc, argv);
}

int pgmwq_frame_trigger_display_message_option(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return option_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DISPLAY_MESSAGE_OPTION,
                          PGMWQ_FRAME_WND::OPTION_MSG_BOX_WHEN_DONE, interp, argc, argv);
}

int pgmwq_frame_trigger_enable_real_time_isp_option(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return option_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ENABLE_REAL_TIME_ISP_OPTION,
                          PGMWQ_FRAME_WND::OPTION_BACKGROUND_PROGRAMMING, interp, argc, argv);
}

int pgmwq_frame_trigger_halt_on_chip_option(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return option_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_HALT_ON_CHIP_OPTION,
                          PGMWQ_FRAME_WND::OPTION_HALT_ON_CHIP_CONTROLLER, interp, argc, argv);
}

int pgmwq_frame_trigger_automatically_check_option(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return option_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_AUTOMATICALLY_CHECK_OPTION,
                          PGMWQ_FRAME_WND::OPTION_AUTO_CHECK_PROGRAM, interp, argc, argv);
}

int pgmwq_frame_trigger_configure_volatile_design_security_key_option(ClientData, Tcl_Interp* interp, int argc,
                                                                      const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CONFIGURE_VOLATILE_DESIGN_SECURITY_KEY_OPTION, argc, argv);
    if (!call.go_on())
        return call.status;
    const int key = call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_VOLATILE_KEY_ENUM);
    const PGMWQ_OPTION_TYPE type = key == PGMWQ_AUTO_VALUE_VOLATILE      ? PGMWQ_OPTION_ON
                                   : key == PGMWQ_AUTO_VALUE_NONVOLATILE ? PGMWQ_OPTION_OFF
                                                                         : PGMWQ_OPTION_TOGGLE;
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    if (frame.test_frame_trigger_configure_volatile_design_security_key_option(type))
        return call.status;
    return not_available(frame.window()->get_option_action(PGMWQ_FRAME_WND::OPTION_VOLATILE_SECURITY_KEY), interp);
}

int pgmwq_frame_trigger_use_bitstream_compression_option(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return option_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_USE_BITSTREAM_COMPRESSION_OPTION,
                          PGMWQ_FRAME_WND::OPTION_BITSTREAM_COMPRESSION, interp, argc, argv);
}

int pgmwq_frame_trigger_use_the_enhanced_sfl_option(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return option_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_USE_THE_ENHANCED_SFL_OPTION, PGMWQ_FRAME_WND::OPTION_ENHANCED_SFL,
                          interp, argc, argv);
}

int pgmwq_frame_trigger_check_block_crcs_option(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return option_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHECK_BLOCK_CRCS_OPTION, PGMWQ_FRAME_WND::OPTION_CRC_VERIFY,
                          interp, argc, argv);
}

int pgmwq_frame_trigger_show_device_tree(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SHOW_DEVICE_TREE, PGMWQ_ACTION_SHOW_DEVICE_TREE, interp, argc, argv);
}

int pgmwq_frame_trigger_show_device_chain(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return trigger(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SHOW_DEVICE_CHAIN, PGMWQ_ACTION_SHOW_DEVICE_CHAIN, interp, argc, argv);
}

// Waits for the window's run, serving the window meanwhile (the script runs
// on its thread, so a wait that only slept would hold the run up until the
// script ended): "ok" and the id of the run's final message, or "failed"
// and the id of its cause, as the run ended, also when it ended before the
// wait began; a run still going after the seconds fails the command.
// Without a run the wait lasts its seconds.
int pgmwq_frame_wait_until_finished_timeout(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_WAIT_UNTIL_FINISHED_TIMEOUT, argc, argv);
    if (!call.go_on())
        return call.status;
    unsigned seconds = call.args.get_uint_arg_option(PGMWQ_AUTO_ARG_TIMEOUT_ENUM);
    if (seconds == 0)
        seconds = k_default_wait_seconds;
    PGMWQ_FRAME_WND* window = find_test_frame().window();
    if (!window->is_programming())
    {
        if (const auto finished = window->take_finished_run())
            return run_outcome(interp, *finished);
        for (unsigned i = 0; i < seconds; ++i)
            thr_msleep(1000);
        return call.status;
    }
    QEventLoop loop;
    QObject::connect(window, &PGMWQ_FRAME_WND::programming_done, &loop, [&](bool) { loop.quit(); });
    QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);
    loop.exec();
    if (const auto finished = window->take_finished_run())
        return run_outcome(interp, *finished);
    Tcl_SetResult(interp, const_cast<char*>("failed: the run did not end in time"), TCL_STATIC);
    return TCL_ERROR;
}

int pgmwq_frame_close_window(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    FRAME_CALL call(PGMWQ_AUTO_SLOT_FRAME_CLOSE_WINDOW, argc, argv);
    if (!call.go_on())
        return call.status;
    PGMWQ_TEST_FRAME_WND frame = find_test_frame();
    queue_answer(k_close_window_answer);
    frame.window()->close();
    return call.status;
}
