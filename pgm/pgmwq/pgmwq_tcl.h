// The command bodies of the programmer window's Tcl package
// "::zentrel::pgmwq" (registration and arguments in pgmwq_tcl_args_auto),
// the modal answer texts and pgmwq_tcl_extract_script.
//
// Every command parses its words first (argument errors and help are the
// binding's, and end the command), then finds the open programmer window:
// none is the internal error "frame != NULL". The modal answers run inside
// the modal dialog they answer, queued with the framework's test mode:
//   pgmwq_force_modal_dialog_accept              result "1" (accept)
//   pgmwq_force_modal_dialog_recursive_accept -accept true|false
//                                                queues itself again, "1" or "0"
//   pgmwq_trigger_modal_yes_button / _no_button  queue themselves again, result
//                                                "-1", and press the prompt's
//                                                Yes (Ok) or No (Cancel) button
// The frame commands are in pgmwq_tcl_frame.cpp, the dialog commands in
// pgmwq_tcl_dialogs.cpp and pgmwq_tcl_hardware.cpp.
#pragma once

#include "pgmwq_tcl_args_auto.h"

#include <QString>

#include <tcl.h>

// The modal answer texts are the module's constants (pgmwq.h).
// What every command queues an answer with.
constexpr int PGMWQ_TCL_MODAL_TIMEOUT_MS = 1000;

// The answers of a chain of nested dialogs, outermost first, as one answer:
// the first element as it is (the answer command), then -script and the
// second element in double quotes, then each further element in double
// quotes, separated by single blanks. Inside the quotes each element reads
// back as exactly its text (vtcl_quote_in_quotes). Empty for no list.
QString pgmwq_tcl_extract_script(const VTCL_STRING_LIST* list);

// The command procedures, in slot order.
int pgmwq_frame_trigger_start(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_stop(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_auto_detect(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_delete(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_select_all(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_add_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_change_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_save_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_add_device(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_change_device(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_up(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_down(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_hardware_setup(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_isp_cse(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_properties(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_add_ips_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_change_ips_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_delete_ips_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_attach_flash_device(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_change_flash_device(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_delete_flash_device(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_create_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_jtag_mode(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_isp_checkbox(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_show_checksum_option(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_initiate_configuration_option(ClientData data, Tcl_Interp* interp,
                                                      int argc, const char** argv);
int pgmwq_frame_trigger_display_message_option(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_enable_real_time_isp_option(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_halt_on_chip_option(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_automatically_check_option(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_configure_volatile_design_security_key_option(ClientData data, Tcl_Interp* interp,
                                                                      int argc, const char** argv);
int pgmwq_frame_trigger_use_bitstream_compression_option(ClientData data, Tcl_Interp* interp,
                                                         int argc, const char** argv);
int pgmwq_frame_trigger_use_the_enhanced_sfl_option(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_check_block_crcs_option(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_show_device_tree(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_show_device_chain(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_item_selection(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_operation_checkbox(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_open_programming_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_trigger_save_cdf(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_wait_until_finished_timeout(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_test_jtagserver_device_name(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_frame_close_window(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_item_selection(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_find_item(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_check(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_uncheck(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_double_click_family(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_double_click_device(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_click_family(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_click_device(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_import_export_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_remove_user_device(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_keyboard_event(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_new(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_edit(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ddlg_trigger_ok(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_addlg_trigger_device_info(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_vjidlg_trigger_id_mask(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_cfdlg_trigger_create_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_ieudddlg_trigger_import_export_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_hsdlg_trigger_add_hardware(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_hsdlg_trigger_add_ethernet_hardware(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_hsdlg_trigger_add_server(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_hsdlg_trigger_setup_server(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_hsdlg_trigger_remove_server(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_hsdlg_trigger_select_hardware(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_force_modal_dialog_accept(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_force_modal_dialog_recursive_accept(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_find_and_set_file_dialog(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_trigger_modal_yes_button(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmwq_trigger_modal_no_button(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
