// The command bodies of "::zentrel::pgmwq": the modal answers, the script
// lists of nested answers, and the commands still to come.
#include "pgmwq_tcl.h"

#include "pgmwq.h"
#include "pgmwq_tcl_internal.h"
#include "pgmwq_test.h"

#include <QPushButton>

#include <string>

namespace {

// A command whose work comes with a later version of the window: it checks
// its words and the window, then says so.
int command_to_come(PGMWQ_AUTO_SLOT slot, Tcl_Interp* interp, int argc, const char** argv)
{
    PARSED call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    find_frame();
    const std::string text = std::string(pgmwq_auto_get_cmd_def(slot)->name) + " is not available in this version";
    set_result(interp, text.c_str());
    return TCL_ERROR;
}

int press_yes_or_no(PGMWQ_AUTO_SLOT slot, bool yes, Tcl_Interp* interp, int argc, const char** argv)
{
    PARSED call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    set_result(interp, "-1");
    // A following prompt is answered the same way.
    queue_answer(yes ? PGMWQ_TCL_MODAL_DIALOG_TRIGGER_YES_BUTTON : PGMWQ_TCL_MODAL_DIALOG_TRIGGER_NO_BUTTON);
    PGMWQ_TEST_FRAME_WND test(find_frame());
    if (QPushButton* button = test.pgmwq_find_no_button_from_yn_prompt(yes))
    {
        button->setFocus();
        button->click();
    }
    return call.status;
}

}  // namespace

QString pgmwq_tcl_extract_script(const VTCL_STRING_LIST* list)
{
    QString script;
    if (!list || list->empty())
        return script;
    script = QString::fromUtf8((*list)[0]);
    for (size_t i = 1; i < list->size(); ++i)
    {
        script += i == 1 ? QStringLiteral(" -script \"") : QStringLiteral(" \"");
        script += QString::fromStdString(vtcl_quote_in_quotes((*list)[i])) + QLatin1Char('"');
    }
    return script;
}

int pgmwq_force_modal_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    PARSED call(PGMWQ_AUTO_SLOT_FORCE_MODAL_DIALOG_ACCEPT, argc, argv);
    if (call.go_on())
        set_result(interp, "1");
    return call.status;
}

int pgmwq_force_modal_dialog_recursive_accept(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    PARSED call(PGMWQ_AUTO_SLOT_FORCE_MODAL_DIALOG_RECURSIVE_ACCEPT, argc, argv);
    if (!call.go_on())
        return call.status;
    const bool accept = call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_ACCEPT_ENUM) == PGMWQ_AUTO_VALUE_TRUE;
    queue_answer(accept ? PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT : PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_REJECT);
    set_result(interp, accept ? "1" : "0");
    return call.status;
}

int pgmwq_trigger_modal_yes_button(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return press_yes_or_no(PGMWQ_AUTO_SLOT_TRIGGER_MODAL_YES_BUTTON, true, interp, argc, argv);
}

int pgmwq_trigger_modal_no_button(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return press_yes_or_no(PGMWQ_AUTO_SLOT_TRIGGER_MODAL_NO_BUTTON, false, interp, argc, argv);
}

// The commands still to come, each under its own name.
#define PGMWQ_COMMAND_TO_COME(NAME, SLOT)                                    \
    int NAME(ClientData, Tcl_Interp* interp, int argc, const char** argv) \
    {                                                                     \
        return command_to_come(SLOT, interp, argc, argv);                 \
    }

PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_item_selection, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_ITEM_SELECTION)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_find_item, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_FIND_ITEM)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_check, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_CHECK)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_uncheck, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_UNCHECK)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_double_click_family, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_DOUBLE_CLICK_FAMILY)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_double_click_device, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_DOUBLE_CLICK_DEVICE)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_click_family, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_CLICK_FAMILY)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_click_device, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_CLICK_DEVICE)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_import_export_file, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_IMPORT_EXPORT_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_remove_user_device, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_REMOVE_USER_DEVICE)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_keyboard_event, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_KEYBOARD_EVENT)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_new, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_NEW)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_edit, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_EDIT)
PGMWQ_COMMAND_TO_COME(pgmwq_ddlg_trigger_ok, PGMWQ_AUTO_SLOT_DDLG_TRIGGER_OK)
PGMWQ_COMMAND_TO_COME(pgmwq_addlg_trigger_device_info, PGMWQ_AUTO_SLOT_ADDLG_TRIGGER_DEVICE_INFO)
PGMWQ_COMMAND_TO_COME(pgmwq_vjidlg_trigger_id_mask, PGMWQ_AUTO_SLOT_VJIDLG_TRIGGER_ID_MASK)
PGMWQ_COMMAND_TO_COME(pgmwq_cfdlg_trigger_create_file, PGMWQ_AUTO_SLOT_CFDLG_TRIGGER_CREATE_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_ieudddlg_trigger_import_export_file, PGMWQ_AUTO_SLOT_IEUDDDLG_TRIGGER_IMPORT_EXPORT_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_hsdlg_trigger_add_hardware, PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_HARDWARE)
PGMWQ_COMMAND_TO_COME(pgmwq_hsdlg_trigger_add_ethernet_hardware, PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_ETHERNET_HARDWARE)
PGMWQ_COMMAND_TO_COME(pgmwq_hsdlg_trigger_add_server, PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_SERVER)
PGMWQ_COMMAND_TO_COME(pgmwq_hsdlg_trigger_setup_server, PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SETUP_SERVER)
PGMWQ_COMMAND_TO_COME(pgmwq_hsdlg_trigger_remove_server, PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_REMOVE_SERVER)
PGMWQ_COMMAND_TO_COME(pgmwq_hsdlg_trigger_select_hardware, PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SELECT_HARDWARE)
PGMWQ_COMMAND_TO_COME(pgmwq_find_and_set_file_dialog, PGMWQ_AUTO_SLOT_FIND_AND_SET_FILE_DIALOG)
