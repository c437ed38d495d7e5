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

PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_start, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_START)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_stop, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_STOP)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_auto_detect, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_AUTO_DETECT)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_delete, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DELETE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_select_all, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SELECT_ALL)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_add_file, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ADD_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_change_file, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_save_file, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SAVE_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_add_device, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ADD_DEVICE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_change_device, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_DEVICE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_up, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_UP)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_down, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DOWN)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_hardware_setup, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_HARDWARE_SETUP)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_isp_cse, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ISP_CSE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_properties, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_PROPERTIES)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_add_ips_file, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ADD_IPS_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_change_ips_file, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_IPS_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_delete_ips_file, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DELETE_IPS_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_attach_flash_device, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ATTACH_FLASH_DEVICE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_change_flash_device, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_FLASH_DEVICE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_delete_flash_device, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DELETE_FLASH_DEVICE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_create_file, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_jtag_mode, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_JTAG_MODE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_isp_checkbox, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ISP_CHECKBOX)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_show_checksum_option, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SHOW_CHECKSUM_OPTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_initiate_configuration_option,
                      PGMWQ_AUTO_SLOT_FRAME_TRIGGER_INITIATE_CONFIGURATION_OPTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_display_message_option,
                      PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DISPLAY_MESSAGE_OPTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_enable_real_time_isp_option,
                      PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ENABLE_REAL_TIME_ISP_OPTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_halt_on_chip_option, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_HALT_ON_CHIP_OPTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_automatically_check_option,
                      PGMWQ_AUTO_SLOT_FRAME_TRIGGER_AUTOMATICALLY_CHECK_OPTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_configure_volatile_design_security_key_option,
                      PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CONFIGURE_VOLATILE_DESIGN_SECURITY_KEY_OPTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_use_bitstream_compression_option,
                      PGMWQ_AUTO_SLOT_FRAME_TRIGGER_USE_BITSTREAM_COMPRESSION_OPTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_use_the_enhanced_sfl_option,
                      PGMWQ_AUTO_SLOT_FRAME_TRIGGER_USE_THE_ENHANCED_SFL_OPTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_check_block_crcs_option,
                      PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHECK_BLOCK_CRCS_OPTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_show_device_tree, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SHOW_DEVICE_TREE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_show_device_chain, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SHOW_DEVICE_CHAIN)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_item_selection, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ITEM_SELECTION)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_operation_checkbox, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_OPERATION_CHECKBOX)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_open_programming_file, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_OPEN_PROGRAMMING_FILE)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_trigger_save_cdf, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SAVE_CDF)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_wait_until_finished_timeout, PGMWQ_AUTO_SLOT_FRAME_WAIT_UNTIL_FINISHED_TIMEOUT)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_test_jtagserver_device_name, PGMWQ_AUTO_SLOT_FRAME_TEST_JTAGSERVER_DEVICE_NAME)
PGMWQ_COMMAND_TO_COME(pgmwq_frame_close_window, PGMWQ_AUTO_SLOT_FRAME_CLOSE_WINDOW)
