// The command bodies of the device selection dialog (pgmwq_ddlg_*) and of
// the smaller dialogs it and the window open: New Device, Add JTAG ID, file
// creation, user-defined device import and export, and the file dialogs of
// the device tree. Each value a command puts into a queued answer is quoted
// so that the answer reads it back as exactly that value.
#include "pgmwq.h"
#include "pgmwq_add_device_dlg.h"
#include "pgmwq_add_jtag_id_dlg.h"
#include "pgmwq_create_file_dlg.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_ieudd_dlg.h"
#include "pgmwq_list_widget.h"
#include "pgmwq_tcl_internal.h"
#include "pgmwq_test.h"

#include <genutil.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace {

// The wait between two passes of the removal of user-defined devices.
constexpr unsigned long k_removal_pass_ms = 1000;

// What a device dialog command answers.
enum class REPORT
{
    NONE,       // no result
    OK_STATE,   // "OK" enabled and no rejection asked for
    OK_BUTTON,  // "OK" enabled
};

bool under_automation(PGMWQ_FRAME_WND* frame)
{
    return PGMWQ_TEST_FRAME_WND(frame).under_automation(PGMWQ_AUTOMATION_DEVICE_DIALOG);
}

// The device dialog a frame command opened for automation, or null.
PGMWQ_DEVICE_DLG* automated_device_dialog(PGMWQ_FRAME_WND* frame)
{
    if (!under_automation(frame))
        return nullptr;
    return PGMWQ_TEST_FRAME_WND(frame).pgmwq_find_device_dialog();
}

void click_if_enabled(QAbstractButton* button)
{
    if (button && button->isEnabled())
        button->click();
}

void report(Tcl_Interp* interp, REPORT kind, const PGMWQ_DEVICE_DLG* dialog)
{
    if (kind == REPORT::NONE)
        return;
    bool ok = dialog && dialog->m_ok_button->isEnabled();
    if (kind == REPORT::OK_STATE)
        ok = ok && !m_force_reject_dialog;
    set_result(interp, ok ? "1" : "0");
}

// The frame of the device dialog commands: the words, the window, the
// dialog under automation (the action runs only with one), the result, and
// the accept answer for the next modal dialog.
int run_device_command(PGMWQ_AUTO_SLOT slot, REPORT kind, Tcl_Interp* interp, int argc, const char** argv,
                       const std::function<void(PGMWQ_DEVICE_DLG&, const PARSED&)>& action)
{
    DIALOG_CALL call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    PGMWQ_FRAME_WND* frame = find_frame();
    // The action may end the flow, which deletes the dialog.
    QPointer<PGMWQ_DEVICE_DLG> dialog = automated_device_dialog(frame);
    if (dialog)
        action(*dialog, call);
    report(interp, kind, dialog.data());
    queue_answer(PGMWQ_TCL_MODAL_DIALOG_ACCEPT);
    return call.status;
}

// A click at the point of the list's viewport, as the mouse gives it: the
// entry there becomes current and the dialog's click hook decides.
void click_list(PGMWQ_DEVICE_DLG& dialog, bool family, QPoint point)
{
    PGMWQ_LIST_WIDGET* list = family ? dialog.m_family_list : dialog.m_device_list;
    const QModelIndex index = list->indexAt(point);
    if (!index.isValid())
        return;
    list->setCurrentIndex(index);
    family ? dialog.on_click_family(point) : dialog.on_click_device(point);
}

QPoint point_arg(const PARSED& call)
{
    return QPoint(int(call.args.get_uint_arg_option(PGMWQ_AUTO_ARG_X_ENUM)),
                  int(call.args.get_uint_arg_option(PGMWQ_AUTO_ARG_Y_ENUM)));
}

// Which key a delete stands for: Delete and Back alternate, for the whole
// process.
int next_delete_key()
{
    static bool back = false;
    const int key = back ? Qt::Key_Back : Qt::Key_Delete;
    back = !back;
    return key;
}

// A key for one of the dialog's lists, straight to the dialog's own
// handler. A list that holds the focus keeps its presses, so the dialog
// acts on its shortcut override then.
void send_list_key(PGMWQ_DEVICE_DLG& dialog, bool family, int key)
{
    (family ? dialog.m_simulate_family_focus : dialog.m_simulate_device_focus) = true;
    const bool list_focused = dialog.m_family_list->hasFocus() || dialog.m_device_list->hasFocus();
    QKeyEvent event(list_focused ? QEvent::ShortcutOverride : QEvent::KeyPress, key, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(&dialog, &event);
    dialog.m_simulate_family_focus = false;
    dialog.m_simulate_device_focus = false;
}

void keyboard_event(PGMWQ_DEVICE_DLG& dialog, bool family, bool delete_key)
{
    if (!dialog.m_family_list->currentIndex().isValid())
        return;
    const PGMWQ_LIST_WIDGET* list = family ? dialog.m_family_list : dialog.m_device_list;
    if (list->selectedItems().isEmpty())
        return;
    send_list_key(dialog, family, delete_key ? next_delete_key() : int(Qt::Key_Space));
}

// The one "User Defined" family entry made current; false when there is none.
bool select_user_family(PGMWQ_DEVICE_DLG& dialog)
{
    const QList<QListWidgetItem*> items = dialog.m_family_list->findItems(
        QString::fromStdString(PGMWQ_DEVICE_USER_DEFINED_STR), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (items.size() > 1)
        MSG_INTERNAL_ERROR::report("items.size() == 1", "PGMWQ", "pgmwq_tcl", __LINE__);
    if (items.isEmpty())
        return false;
    dialog.m_family_list->setCurrentItem(items.front());
    return true;
}

// The rows of the current family that hold user-defined devices; the
// family "User Defined" also lists the built-in generic devices, which stay.
int count_user_devices(const PGMWQ_DEVICE_DLG& dialog)
{
    int count = 0;
    for (int row = 0; row < dialog.m_device_list->count(); ++row)
        if (const PGM_DEVICE* device = dialog.get_device(dialog.m_device_list->item(row));
            device && device->is_user_device())
            ++count;
    return count;
}

// Where a click ticks the first user-defined device: its check icon.
QPoint first_user_device_icon(const PGMWQ_DEVICE_DLG& dialog)
{
    for (int row = 0; row < dialog.m_device_list->count(); ++row)
    {
        QListWidgetItem* item = dialog.m_device_list->item(row);
        if (const PGM_DEVICE* device = dialog.get_device(item); device && device->is_user_device())
            return QPoint(8, dialog.m_device_list->visualItemRect(item).center().y());
    }
    return QPoint(8, 10);
}

// One pass of the removal: the first user-defined entry ticked and
// "Remove" (even passes), or the delete key on the selection (odd passes).
void removal_pass(PGMWQ_DEVICE_DLG& dialog, int pass)
{
    if (pass % 2 == 0)
    {
        click_list(dialog, false, first_user_device_icon(dialog));
        click_if_enabled(dialog.m_remove_button);
        return;
    }
    dialog.tcl_double_click_device(QString());
    if (dialog.m_family_list->currentIndex().isValid() && !dialog.m_device_list->selectedItems().isEmpty())
        send_list_key(dialog, false, next_delete_key());
}

// The user-defined devices left under "User Defined" (none without it).
int user_devices_left(PGMWQ_DEVICE_DLG* dialog)
{
    return dialog && select_user_family(*dialog) ? count_user_devices(*dialog) : 0;
}

// Removes every user-defined device, pass after pass; false when two passes
// in a row removed none (the dialog refuses to let them go).
bool remove_user_devices(PGMWQ_FRAME_WND* frame)
{
    int idle_passes = 0;
    for (int pass = 0;; ++pass)
    {
        QPointer<PGMWQ_DEVICE_DLG> dialog = automated_device_dialog(frame);
        const int before = user_devices_left(dialog);
        if (before == 0)
            return true;
        removal_pass(*dialog, pass);
        gen_sleep_ms(k_removal_pass_ms);
        idle_passes = user_devices_left(dialog) < before ? 0 : idle_passes + 1;
        if (idle_passes == 2)
            return false;
    }
}

int open_user_device_dialog(PGMWQ_AUTO_SLOT slot, bool is_new, int argc, const char** argv)
{
    DIALOG_CALL call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    const VTCL_STRING_LIST* script = script_arg(call, PGMWQ_AUTO_ARG_SCRIPT_ENUM);
    queue_answer(script ? pgmwq_tcl_extract_script(script) : PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_REJECT);
    if (PGMWQ_DEVICE_DLG* dialog = automated_device_dialog(find_frame()))
        click_if_enabled(is_new ? dialog->m_new_button : dialog->m_edit_button);
    return call.status;
}

// The New Device dialog filled from the answer's words and closed with OK.
void fill_new_device(PGMWQ_ADD_DEVICE_DLG& dialog, const PARSED& call)
{
    dialog.m_name_edit->setText(text_arg(call, PGMWQ_AUTO_ARG_NAME_ENUM));
    dialog.m_ir_length_box->setEditText(text_arg(call, PGMWQ_AUTO_ARG_LENGTH_ENUM));
    const bool allow_none = call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_ALLOW_NONE_ENUM) == PGMWQ_AUTO_VALUE_TRUE;
    if (dialog.m_allow_none_box->isChecked() != allow_none)
    {
        dialog.m_allow_none_box->setChecked(allow_none);
        dialog.on_allow_none();
    }
    QPointer<PGMWQ_ADD_DEVICE_DLG> still_open(&dialog);
    click_if_enabled(dialog.m_add_jtag_id_button);
    if (!still_open)
        return;
    if (dialog.m_ok_button->isEnabled())
        return dialog.m_ok_button->click();
    dialog.m_name_edit->setText(QStringLiteral("sure_ok"));
    dialog.m_ir_length_box->setEditText(QStringLiteral("5"));
    if (!dialog.m_ok_button->isEnabled())
        MSG_INTERNAL_ERROR::report("m_ok_button->isEnabled()", "PGMWQ", "pgmwq_tcl", __LINE__);
    dialog.m_ok_button->click();
}

PGMWQ_CREATE_FILE_DLG::CONVERT_TYPE create_file_type(int type)
{
    switch (type)
    {
    case PGMWQ_AUTO_VALUE_JBC:
        return PGMWQ_CREATE_FILE_DLG::CONVERT_JBC;
    case PGMWQ_AUTO_VALUE_SVF:
        return PGMWQ_CREATE_FILE_DLG::CONVERT_SVF;
    case PGMWQ_AUTO_VALUE_ISC:
        return PGMWQ_CREATE_FILE_DLG::CONVERT_ISC;
    default:
        return PGMWQ_CREATE_FILE_DLG::CONVERT_JAM;
    }
}

}  // namespace

// A family or device the lists lack answers 0: the dialog's OK would take
// what it showed before (the device being changed) in its place.
int pgmwq_ddlg_trigger_item_selection(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    bool listed = true;
    const int status = run_device_command(
        PGMWQ_AUTO_SLOT_DDLG_TRIGGER_ITEM_SELECTION, REPORT::OK_STATE, interp, argc, argv,
        [&listed](PGMWQ_DEVICE_DLG& dialog, const PARSED& call) {
            listed = dialog.tcl_item_selection(text_arg(call, PGMWQ_AUTO_ARG_FAMILY_ENUM),
                                               text_arg(call, PGMWQ_AUTO_ARG_DEVICE_ENUM));
        });
    if (status == TCL_OK && !listed)
        set_result(interp, "0");
    return status;
}

int pgmwq_ddlg_trigger_find_item(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return run_device_command(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_FIND_ITEM, REPORT::OK_BUTTON, interp, argc, argv,
                              [](PGMWQ_DEVICE_DLG& dialog, const PARSED& call) {
                                  const bool family = call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_FAMILY_ENUM) ==
                                                      PGMWQ_AUTO_VALUE_TRUE;
                                  dialog.tcl_find_item(text_arg(call, PGMWQ_AUTO_ARG_NAME_ENUM), family);
                              });
}

int pgmwq_ddlg_trigger_check(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return run_device_command(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_CHECK, REPORT::OK_STATE, interp, argc, argv,
                              [](PGMWQ_DEVICE_DLG& dialog, const PARSED&) { click_if_enabled(dialog.m_check_button); });
}

int pgmwq_ddlg_trigger_uncheck(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return run_device_command(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_UNCHECK, REPORT::OK_STATE, interp, argc, argv,
                              [](PGMWQ_DEVICE_DLG& dialog, const PARSED&) { click_if_enabled(dialog.m_uncheck_button); });
}

int pgmwq_ddlg_trigger_double_click_family(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return run_device_command(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_DOUBLE_CLICK_FAMILY, REPORT::OK_STATE, interp, argc, argv,
                              [](PGMWQ_DEVICE_DLG& dialog, const PARSED& call) {
                                  if (dialog.tcl_item_selection(text_arg(call, PGMWQ_AUTO_ARG_FAMILY_ENUM),
                                                                QStringLiteral("NONE")))
                                      dialog.on_double_click_family(dialog.m_family_list->currentItem());
                              });
}

int pgmwq_ddlg_trigger_double_click_device(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return run_device_command(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_DOUBLE_CLICK_DEVICE, REPORT::OK_STATE, interp, argc, argv,
                              [](PGMWQ_DEVICE_DLG& dialog, const PARSED& call) {
                                  dialog.tcl_double_click_device(text_arg(call, PGMWQ_AUTO_ARG_DEVICE_ENUM));
                              });
}

int pgmwq_ddlg_trigger_click_family(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return run_device_command(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_CLICK_FAMILY, REPORT::OK_STATE, interp, argc, argv,
                              [](PGMWQ_DEVICE_DLG& dialog, const PARSED& call) {
                                  click_list(dialog, true, point_arg(call));
                              });
}

int pgmwq_ddlg_trigger_click_device(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return run_device_command(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_CLICK_DEVICE, REPORT::OK_STATE, interp, argc, argv,
                              [](PGMWQ_DEVICE_DLG& dialog, const PARSED& call) {
                                  click_list(dialog, false, point_arg(call));
                              });
}

int pgmwq_ddlg_trigger_keyboard_event(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return run_device_command(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_KEYBOARD_EVENT, REPORT::OK_STATE, interp, argc, argv,
                              [](PGMWQ_DEVICE_DLG& dialog, const PARSED& call) {
                                  keyboard_event(dialog,
                                                 call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_FOCUS_ENUM) ==
                                                     PGMWQ_AUTO_VALUE_FAMILY,
                                                 call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_KEY_ENUM) ==
                                                     PGMWQ_AUTO_VALUE_DELETE);
                              });
}

int pgmwq_ddlg_trigger_ok(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return run_device_command(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_OK, REPORT::NONE, interp, argc, argv,
                              [](PGMWQ_DEVICE_DLG& dialog, const PARSED& call) {
                                  // The window ends the flow and deletes the dialog.
                                  PGMWQ_FRAME_WND* frame = find_frame();
                                  if (call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_OK_ENUM) == PGMWQ_AUTO_VALUE_FALSE)
                                      return frame->on_add_device_confirm(false);
                                  if (!dialog.m_ok_button->isEnabled())
                                      return;
                                  dialog.m_ok_button->click();
                                  frame->on_add_device_confirm(true);
                              });
}

int pgmwq_ddlg_trigger_import_export_file(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_IMPORT_EXPORT_FILE, argc, argv);
    if (!call.go_on())
        return call.status;
    queue_answer(QStringLiteral("pgmwq_ieudddlg_trigger_import_export_file -path \"") +
                 quoted_in_quotes(text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM)) + QLatin1Char('"'));
    const bool import = call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_ACTION_ENUM) == PGMWQ_AUTO_VALUE_IMPORT;
    if (PGMWQ_DEVICE_DLG* dialog = automated_device_dialog(find_frame()))
        click_if_enabled(import ? dialog->m_import_button : dialog->m_export_button);
    return call.status;
}

int pgmwq_ddlg_trigger_remove_user_device(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_REMOVE_USER_DEVICE, argc, argv);
    if (!call.go_on())
        return call.status;
    if (remove_user_devices(find_frame()))
        return call.status;
    set_result(interp, "Unable to remove the user-defined devices: two passes in a row removed none");
    return TCL_ERROR;
}

int pgmwq_ddlg_trigger_new(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    return open_user_device_dialog(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_NEW, true, argc, argv);
}

int pgmwq_ddlg_trigger_edit(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    return open_user_device_dialog(PGMWQ_AUTO_SLOT_DDLG_TRIGGER_EDIT, false, argc, argv);
}

int pgmwq_addlg_trigger_device_info(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_ADDLG_TRIGGER_DEVICE_INFO, argc, argv);
    if (!call.go_on())
        return call.status;
    set_result(interp, "-1");
    queue_answer(QStringLiteral("pgmwq_vjidlg_trigger_id_mask -id ") + quoted_word(text_arg(call, PGMWQ_AUTO_ARG_ID_ENUM)) +
                 QStringLiteral(" -mask ") + quoted_word(text_arg(call, PGMWQ_AUTO_ARG_MASK_ENUM)));
    PGMWQ_FRAME_WND* frame = find_frame();
    if (!under_automation(frame))
        return call.status;
    if (PGMWQ_ADD_DEVICE_DLG* dialog = PGMWQ_TEST_FRAME_WND(frame).pgmwq_find_add_device_dialog())
        fill_new_device(*dialog, call);
    return call.status;
}

int pgmwq_vjidlg_trigger_id_mask(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_VJIDLG_TRIGGER_ID_MASK, argc, argv);
    if (!call.go_on())
        return call.status;
    set_result(interp, "-1");
    // A refused pair posts a message that this answer acknowledges.
    queue_answer(PGMWQ_TCL_MODAL_DIALOG_TRIGGER_YES_BUTTON);
    PGMWQ_FRAME_WND* frame = find_frame();
    PGMWQ_ADD_JTAG_ID_DLG* dialog =
        under_automation(frame) ? PGMWQ_TEST_FRAME_WND(frame).pgmwq_find_add_jtag_id_dialog() : nullptr;
    if (!dialog)
        return call.status;
    dialog->m_jtag_id_edit->setText(text_arg(call, PGMWQ_AUTO_ARG_ID_ENUM));
    dialog->m_jtag_mask_edit->setText(text_arg(call, PGMWQ_AUTO_ARG_MASK_ENUM));
    dialog->m_ok_button->click();
    if (dialog->result() == QDialog::Accepted)
        return call.status;
    dialog->m_jtag_id_edit->setText(QStringLiteral("01234567"));
    dialog->m_jtag_mask_edit->setText(QStringLiteral("89ABCDEF"));
    dialog->m_ok_button->click();
    return call.status;
}

int pgmwq_cfdlg_trigger_create_file(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_CFDLG_TRIGGER_CREATE_FILE, argc, argv);
    if (!call.go_on())
        return call.status;
    const bool program = call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_OPERATION_ENUM) != PGMWQ_AUTO_VALUE_VERIFY;
    const bool blank_check = call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_BLANKCHECK_ENUM) == PGMWQ_AUTO_VALUE_TRUE;
    const auto type = create_file_type(call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_TYPE_ENUM));
    queue_answer(PGMWQ_TCL_MODAL_DIALOG_ACCEPT);
    const bool filled = PGMWQ_TEST_FRAME_WND(find_frame())
                            .test_cfdlg_trigger_create_file(text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM), type, program,
                                                            blank_check);
    set_result(interp, filled ? "1" : "0");
    return call.status;
}

int pgmwq_ieudddlg_trigger_import_export_file(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_IEUDDDLG_TRIGGER_IMPORT_EXPORT_FILE, argc, argv);
    if (!call.go_on())
        return call.status;
    // The confirmations the import or export brings up are accepted.
    queue_answer(PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT);
    set_result(interp, "1");
    if (PGMWQ_IEUDD_DLG* dialog = PGMWQ_TEST_FRAME_WND(find_frame()).pgmwq_find_ieudd_dialog())
    {
        dialog->m_close_on_failure = true;
        dialog->m_file_name_edit->setText(text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM));
    }
    return call.status;
}

int pgmwq_find_and_set_file_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_FIND_AND_SET_FILE_DIALOG, argc, argv);
    if (!call.go_on())
        return call.status;
    if (call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_ACCEPT_ENUM) == PGMWQ_AUTO_VALUE_FALSE)
    {
        set_result(interp, "0");
        queue_answer(PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_REJECT);
    }
    else
    {
        set_result(interp, "1");
        // The overwrite question comes first after the file dialog: a No
        // asked for must be in front of the accept for what follows.
        if (call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_OVERWRITING_ENUM) == PGMWQ_AUTO_VALUE_FALSE)
            queue_answer(PGMWQ_TCL_MODAL_DIALOG_TRIGGER_NO_BUTTON);
        queue_answer(PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT);
    }
    PGMWQ_FRAME_WND* frame = find_frame();
    QLineEdit* name = PGMWQ_TEST_FRAME_WND(frame).pgmwq_find_file_dlg_line_edit(frame->get_device_tree());
    if (!name)
        return call.status;
    const QString path = text_arg(call, PGMWQ_AUTO_ARG_PATH_ENUM);
    name->setText(path);
    // The file dialog reads double quotes in its name field as a list of
    // names: it would take another file, or refuse to close for good.
    if (path.contains(QLatin1Char('"')))
        set_result(interp, "0");
    return call.status;
}
