// The command table of "::zentrel::pgmwq": every command's argument rows
// in slot order, the name tables, and the package's view of the binding's
// argument layer.
#include "pgmwq_tcl_args_auto.h"

#include "pgmwq_tcl.h"

#include "tclbind.h"

namespace {

constexpr const char* m_argument_enum_string_table[PGMWQ_AUTO_ARG_EMPTY] = {
    "",
    "h",
    "help",
    "long_help",
    PGMWQ_AUTO_ARG_ACCEPT,
    PGMWQ_AUTO_ARG_ACTION,
    PGMWQ_AUTO_ARG_ALLOW_NONE,
    PGMWQ_AUTO_ARG_BLANKCHECK,
    PGMWQ_AUTO_ARG_LANCER,
    PGMWQ_AUTO_ARG_DEVICE,
    PGMWQ_AUTO_ARG_FAMILY,
    PGMWQ_AUTO_ARG_FOCUS,
    PGMWQ_AUTO_ARG_HARDWARE,
    PGMWQ_AUTO_ARG_ID,
    PGMWQ_AUTO_ARG_INDEX,
    PGMWQ_AUTO_ARG_KEY,
    PGMWQ_AUTO_ARG_LENGTH,
    PGMWQ_AUTO_ARG_MASK,
    PGMWQ_AUTO_ARG_NAME,
    PGMWQ_AUTO_ARG_OK,
    PGMWQ_AUTO_ARG_OPERATION,
    PGMWQ_AUTO_ARG_OVERWRITING,
    PGMWQ_AUTO_ARG_PASSWORD,
    PGMWQ_AUTO_ARG_PATH,
    PGMWQ_AUTO_ARG_POSITION,
    PGMWQ_AUTO_ARG_SCRIPT,
    PGMWQ_AUTO_ARG_SERVER,
    PGMWQ_AUTO_ARG_SIZE,
    PGMWQ_AUTO_ARG_TIMEOUT,
    PGMWQ_AUTO_ARG_TYPE,
    PGMWQ_AUTO_ARG_VOLATILE_KEY,
    PGMWQ_AUTO_ARG_X,
    PGMWQ_AUTO_ARG_Y,
};

constexpr const char* m_value_enum_string_table[PGMWQ_AUTO_VALUE_EMPTY] = {
    "",       "delete",      "device",  "export", "false", "family",  "import", "isc", "jam",
    "jbc",    "nonvolatile", "program", "space",  "svf",   "true",    "verify", "volatile",
};

// The allowed values of the choices, in the order the help lists them.
constexpr int32_t k_true_false[] = {PGMWQ_AUTO_VALUE_TRUE, PGMWQ_AUTO_VALUE_FALSE, 0};
constexpr int32_t k_program_verify[] = {PGMWQ_AUTO_VALUE_PROGRAM, PGMWQ_AUTO_VALUE_VERIFY, 0};
constexpr int32_t k_file_types[] = {PGMWQ_AUTO_VALUE_JBC, PGMWQ_AUTO_VALUE_JAM, PGMWQ_AUTO_VALUE_SVF,
                                    PGMWQ_AUTO_VALUE_ISC, 0};
constexpr int32_t k_volatile_keys[] = {PGMWQ_AUTO_VALUE_VOLATILE, PGMWQ_AUTO_VALUE_NONVOLATILE, 0};
constexpr int32_t k_import_export[] = {PGMWQ_AUTO_VALUE_IMPORT, PGMWQ_AUTO_VALUE_EXPORT, 0};
constexpr int32_t k_focus_lists[] = {PGMWQ_AUTO_VALUE_FAMILY, PGMWQ_AUTO_VALUE_DEVICE, 0};
constexpr int32_t k_keys[] = {PGMWQ_AUTO_VALUE_SPACE, PGMWQ_AUTO_VALUE_DELETE, 0};

// The commands without arguments of their own.
constexpr VTCL_ARG_DEFINITION k_no_args[] = {
    {0, 0, 0, nullptr, nullptr},
};

constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_auto_detect_args_def[] = {
    {PGMWQ_AUTO_ARG_OVERWRITING_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_add_file_args_def[] = {
    {PGMWQ_AUTO_ARG_ACCEPT_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_change_file_args_def[] = {
    {PGMWQ_AUTO_ARG_ACCEPT_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_OVERWRITING_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_change_device_args_def[] = {
    {PGMWQ_AUTO_ARG_ACCEPT_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_hardware_setup_args_def[] = {
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_add_ips_file_args_def[] = {
    {PGMWQ_AUTO_ARG_ACCEPT_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_change_ips_file_args_def[] = {
    {PGMWQ_AUTO_ARG_ACCEPT_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_attach_flash_device_args_def[] = {
    {PGMWQ_AUTO_ARG_ACCEPT_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_change_flash_device_args_def[] = {
    {PGMWQ_AUTO_ARG_ACCEPT_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_create_file_args_def[] = {
    {PGMWQ_AUTO_ARG_BLANKCHECK_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_OPERATION_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_program_verify, nullptr},
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_TYPE_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_file_types, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_jtag_mode_args_def[] = {
    {PGMWQ_AUTO_ARG_ACCEPT_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_INDEX_ENUM, VTCL_ARG_UINT, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_configure_volatile_design_security_key_option_args_def[] = {
    {PGMWQ_AUTO_ARG_VOLATILE_KEY_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_volatile_keys, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_item_selection_args_def[] = {
    {PGMWQ_AUTO_ARG_POSITION_ENUM, VTCL_ARG_INT, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_operation_checkbox_args_def[] = {
    {PGMWQ_AUTO_ARG_OPERATION_ENUM, VTCL_ARG_LIST, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_POSITION_ENUM, VTCL_ARG_UINT, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_open_programming_file_args_def[] = {
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_trigger_save_cdf_args_def[] = {
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_wait_until_finished_timeout_args_def[] = {
    {PGMWQ_AUTO_ARG_TIMEOUT_ENUM, VTCL_ARG_UINT, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_frame_test_jtagserver_device_name_args_def[] = {
    {PGMWQ_AUTO_ARG_INDEX_ENUM, VTCL_ARG_UINT, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_SIZE_ENUM, VTCL_ARG_UINT, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_item_selection_args_def[] = {
    {PGMWQ_AUTO_ARG_DEVICE_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_FAMILY_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_find_item_args_def[] = {
    {PGMWQ_AUTO_ARG_FAMILY_ENUM, VTCL_ARG_ONE, 0, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_NAME_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_double_click_family_args_def[] = {
    {PGMWQ_AUTO_ARG_FAMILY_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_double_click_device_args_def[] = {
    {PGMWQ_AUTO_ARG_DEVICE_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_click_family_args_def[] = {
    {PGMWQ_AUTO_ARG_X_ENUM, VTCL_ARG_UINT, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_Y_ENUM, VTCL_ARG_UINT, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_click_device_args_def[] = {
    {PGMWQ_AUTO_ARG_X_ENUM, VTCL_ARG_UINT, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_Y_ENUM, VTCL_ARG_UINT, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_import_export_file_args_def[] = {
    {PGMWQ_AUTO_ARG_ACTION_ENUM, VTCL_ARG_ONE, 0, k_import_export, nullptr},
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_keyboard_event_args_def[] = {
    {PGMWQ_AUTO_ARG_FOCUS_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_focus_lists, nullptr},
    {PGMWQ_AUTO_ARG_KEY_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_keys, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_new_args_def[] = {
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_edit_args_def[] = {
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ddlg_trigger_ok_args_def[] = {
    {PGMWQ_AUTO_ARG_OK_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_addlg_trigger_device_info_args_def[] = {
    {PGMWQ_AUTO_ARG_ALLOW_NONE_ENUM, VTCL_ARG_ONE, 0, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_ID_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_LENGTH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_MASK_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_NAME_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_vjidlg_trigger_id_mask_args_def[] = {
    {PGMWQ_AUTO_ARG_ID_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_MASK_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_cfdlg_trigger_create_file_args_def[] = {
    {PGMWQ_AUTO_ARG_BLANKCHECK_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_OPERATION_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_program_verify, nullptr},
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_TYPE_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_file_types, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_ieudddlg_trigger_import_export_file_args_def[] = {
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_hsdlg_trigger_add_hardware_args_def[] = {
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_hsdlg_trigger_add_ethernet_hardware_args_def[] = {
    {PGMWQ_AUTO_ARG_LANCER_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_PASSWORD_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_hsdlg_trigger_add_server_args_def[] = {
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_hsdlg_trigger_setup_server_args_def[] = {
    {PGMWQ_AUTO_ARG_PASSWORD_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_SERVER_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_hsdlg_trigger_remove_server_args_def[] = {
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_SERVER_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_hsdlg_trigger_select_hardware_args_def[] = {
    {PGMWQ_AUTO_ARG_HARDWARE_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_SCRIPT_ENUM, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMWQ_AUTO_ARG_SERVER_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_force_modal_dialog_recursive_accept_args_def[] = {
    {PGMWQ_AUTO_ARG_ACCEPT_ENUM, VTCL_ARG_ONE, 0, k_true_false, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION pgmwq_auto_find_and_set_file_dialog_args_def[] = {
    {PGMWQ_AUTO_ARG_ACCEPT_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_OVERWRITING_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_true_false, nullptr},
    {PGMWQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};

constexpr VTCL_AUTO_COMMAND pgmwq_pgmwq_tcl_commands[PGMWQ_AUTO_COMMAND_COUNT] = {
    {pgmwq_frame_trigger_start, "pgmwq_frame_trigger_start", k_no_args},
    {pgmwq_frame_trigger_stop, "pgmwq_frame_trigger_stop", k_no_args},
    {pgmwq_frame_trigger_auto_detect, "pgmwq_frame_trigger_auto_detect", pgmwq_auto_frame_trigger_auto_detect_args_def},
    {pgmwq_frame_trigger_delete, "pgmwq_frame_trigger_delete", k_no_args},
    {pgmwq_frame_trigger_select_all, "pgmwq_frame_trigger_select_all", k_no_args},
    {pgmwq_frame_trigger_add_file, "pgmwq_frame_trigger_add_file", pgmwq_auto_frame_trigger_add_file_args_def},
    {pgmwq_frame_trigger_change_file, "pgmwq_frame_trigger_change_file", pgmwq_auto_frame_trigger_change_file_args_def},
    {pgmwq_frame_trigger_save_file, "pgmwq_frame_trigger_save_file", k_no_args},
    {pgmwq_frame_trigger_add_device, "pgmwq_frame_trigger_add_device", k_no_args},
    {pgmwq_frame_trigger_change_device, "pgmwq_frame_trigger_change_device",
     pgmwq_auto_frame_trigger_change_device_args_def},
    {pgmwq_frame_trigger_up, "pgmwq_frame_trigger_up", k_no_args},
    {pgmwq_frame_trigger_down, "pgmwq_frame_trigger_down", k_no_args},
    {pgmwq_frame_trigger_hardware_setup, "pgmwq_frame_trigger_hardware_setup",
     pgmwq_auto_frame_trigger_hardware_setup_args_def},
    {pgmwq_frame_trigger_isp_cse, "pgmwq_frame_trigger_isp_cse", k_no_args},
    {pgmwq_frame_trigger_properties, "pgmwq_frame_trigger_properties", k_no_args},
    {pgmwq_frame_trigger_add_ips_file, "pgmwq_frame_trigger_add_ips_file",
     pgmwq_auto_frame_trigger_add_ips_file_args_def},
    {pgmwq_frame_trigger_change_ips_file, "pgmwq_frame_trigger_change_ips_file",
     pgmwq_auto_frame_trigger_change_ips_file_args_def},
    {pgmwq_frame_trigger_delete_ips_file, "pgmwq_frame_trigger_delete_ips_file", k_no_args},
    {pgmwq_frame_trigger_attach_flash_device, "pgmwq_frame_trigger_attach_flash_device",
     pgmwq_auto_frame_trigger_attach_flash_device_args_def},
    {pgmwq_frame_trigger_change_flash_device, "pgmwq_frame_trigger_change_flash_device",
     pgmwq_auto_frame_trigger_change_flash_device_args_def},
    {pgmwq_frame_trigger_delete_flash_device, "pgmwq_frame_trigger_delete_flash_device", k_no_args},
    {pgmwq_frame_trigger_create_file, "pgmwq_frame_trigger_create_file", pgmwq_auto_frame_trigger_create_file_args_def},
    {pgmwq_frame_trigger_jtag_mode, "pgmwq_frame_trigger_jtag_mode", pgmwq_auto_frame_trigger_jtag_mode_args_def},
    {pgmwq_frame_trigger_isp_checkbox, "pgmwq_frame_trigger_isp_checkbox", k_no_args},
    {pgmwq_frame_trigger_show_checksum_option, "pgmwq_frame_trigger_show_checksum_option", k_no_args},
    {pgmwq_frame_trigger_initiate_configuration_option, "pgmwq_frame_trigger_initiate_configuration_option", k_no_args},
    {pgmwq_frame_trigger_display_message_option, "pgmwq_frame_trigger_display_message_option", k_no_args},
    {pgmwq_frame_trigger_enable_real_time_isp_option, "pgmwq_frame_trigger_enable_real_time_isp_option", k_no_args},
    {pgmwq_frame_trigger_halt_on_chip_option, "pgmwq_frame_trigger_halt_on_chip_option", k_no_args},
    {pgmwq_frame_trigger_automatically_check_option, "pgmwq_frame_trigger_automatically_check_option", k_no_args},
    {pgmwq_frame_trigger_configure_volatile_design_security_key_option,
     "pgmwq_frame_trigger_configure_volatile_design_security_key_option",
     pgmwq_auto_frame_trigger_configure_volatile_design_security_key_option_args_def},
    {pgmwq_frame_trigger_use_bitstream_compression_option, "pgmwq_frame_trigger_use_bitstream_compression_option",
     k_no_args},
    {pgmwq_frame_trigger_use_the_enhanced_sfl_option, "pgmwq_frame_trigger_use_the_enhanced_SFL_option", k_no_args},
    {pgmwq_frame_trigger_check_block_crcs_option, "pgmwq_frame_trigger_check_block_crcs_option", k_no_args},
    {pgmwq_frame_trigger_show_device_tree, "pgmwq_frame_trigger_show_device_tree", k_no_args},
    {pgmwq_frame_trigger_show_device_chain, "pgmwq_frame_trigger_show_device_chain", k_no_args},
    {pgmwq_frame_trigger_item_selection, "pgmwq_frame_trigger_item_selection",
     pgmwq_auto_frame_trigger_item_selection_args_def},
    {pgmwq_frame_trigger_operation_checkbox, "pgmwq_frame_trigger_operation_checkbox",
     pgmwq_auto_frame_trigger_operation_checkbox_args_def},
    {pgmwq_frame_trigger_open_programming_file, "pgmwq_frame_trigger_open_programming_file",
     pgmwq_auto_frame_trigger_open_programming_file_args_def},
    {pgmwq_frame_trigger_save_cdf, "pgmwq_frame_trigger_save_cdf", pgmwq_auto_frame_trigger_save_cdf_args_def},
    {pgmwq_frame_wait_until_finished_timeout, "pgmwq_frame_wait_until_finished_timeout",
     pgmwq_auto_frame_wait_until_finished_timeout_args_def},
    {pgmwq_frame_test_jtagserver_device_name, "pgmwq_frame_test_jtagserver_device_name",
     pgmwq_auto_frame_test_jtagserver_device_name_args_def},
    {pgmwq_frame_close_window, "pgmwq_frame_close_window", k_no_args},
    {pgmwq_ddlg_trigger_item_selection, "pgmwq_ddlg_trigger_item_selection",
     pgmwq_auto_ddlg_trigger_item_selection_args_def},
    {pgmwq_ddlg_trigger_find_item, "pgmwq_ddlg_trigger_find_item", pgmwq_auto_ddlg_trigger_find_item_args_def},
    {pgmwq_ddlg_trigger_check, "pgmwq_ddlg_trigger_check", k_no_args},
    {pgmwq_ddlg_trigger_uncheck, "pgmwq_ddlg_trigger_uncheck", k_no_args},
    {pgmwq_ddlg_trigger_double_click_family, "pgmwq_ddlg_trigger_double_click_family",
     pgmwq_auto_ddlg_trigger_double_click_family_args_def},
    {pgmwq_ddlg_trigger_double_click_device, "pgmwq_ddlg_trigger_double_click_device",
     pgmwq_auto_ddlg_trigger_double_click_device_args_def},
    {pgmwq_ddlg_trigger_click_family, "pgmwq_ddlg_trigger_click_family", pgmwq_auto_ddlg_trigger_click_family_args_def},
    {pgmwq_ddlg_trigger_click_device, "pgmwq_ddlg_trigger_click_device", pgmwq_auto_ddlg_trigger_click_device_args_def},
    {pgmwq_ddlg_trigger_import_export_file, "pgmwq_ddlg_trigger_import_export_file",
     pgmwq_auto_ddlg_trigger_import_export_file_args_def},
    {pgmwq_ddlg_trigger_remove_user_device, "pgmwq_ddlg_trigger_remove_user_device", k_no_args},
    {pgmwq_ddlg_trigger_keyboard_event, "pgmwq_ddlg_trigger_keyboard_event",
     pgmwq_auto_ddlg_trigger_keyboard_event_args_def},
    {pgmwq_ddlg_trigger_new, "pgmwq_ddlg_trigger_new", pgmwq_auto_ddlg_trigger_new_args_def},
    {pgmwq_ddlg_trigger_edit, "pgmwq_ddlg_trigger_edit", pgmwq_auto_ddlg_trigger_edit_args_def},
    {pgmwq_ddlg_trigger_ok, "pgmwq_ddlg_trigger_ok", pgmwq_auto_ddlg_trigger_ok_args_def},
    {pgmwq_addlg_trigger_device_info, "pgmwq_addlg_trigger_device_info", pgmwq_auto_addlg_trigger_device_info_args_def},
    {pgmwq_vjidlg_trigger_id_mask, "pgmwq_vjidlg_trigger_id_mask", pgmwq_auto_vjidlg_trigger_id_mask_args_def},
    {pgmwq_cfdlg_trigger_create_file, "pgmwq_cfdlg_trigger_create_file", pgmwq_auto_cfdlg_trigger_create_file_args_def},
    {pgmwq_ieudddlg_trigger_import_export_file, "pgmwq_ieudddlg_trigger_import_export_file",
     pgmwq_auto_ieudddlg_trigger_import_export_file_args_def},
    {pgmwq_hsdlg_trigger_add_hardware, "pgmwq_hsdlg_trigger_add_hardware",
     pgmwq_auto_hsdlg_trigger_add_hardware_args_def},
    {pgmwq_hsdlg_trigger_add_ethernet_hardware, "pgmwq_hsdlg_trigger_add_ethernet_hardware",
     pgmwq_auto_hsdlg_trigger_add_ethernet_hardware_args_def},
    {pgmwq_hsdlg_trigger_add_server, "pgmwq_hsdlg_trigger_add_server", pgmwq_auto_hsdlg_trigger_add_server_args_def},
    {pgmwq_hsdlg_trigger_setup_server, "pgmwq_hsdlg_trigger_setup_server",
     pgmwq_auto_hsdlg_trigger_setup_server_args_def},
    {pgmwq_hsdlg_trigger_remove_server, "pgmwq_hsdlg_trigger_remove_server",
     pgmwq_auto_hsdlg_trigger_remove_server_args_def},
    {pgmwq_hsdlg_trigger_select_hardware, "pgmwq_hsdlg_trigger_select_hardware",
     pgmwq_auto_hsdlg_trigger_select_hardware_args_def},
    {pgmwq_force_modal_dialog_accept, "pgmwq_force_modal_dialog_accept", k_no_args},
    {pgmwq_force_modal_dialog_recursive_accept, "pgmwq_force_modal_dialog_recursive_accept",
     pgmwq_auto_force_modal_dialog_recursive_accept_args_def},
    {pgmwq_find_and_set_file_dialog, "pgmwq_find_and_set_file_dialog", pgmwq_auto_find_and_set_file_dialog_args_def},
    {pgmwq_trigger_modal_yes_button, "pgmwq_trigger_modal_yes_button", k_no_args},
    {pgmwq_trigger_modal_no_button, "pgmwq_trigger_modal_no_button", k_no_args},
};

constexpr VTCL_AUTO_PACKAGE pgmwq_package = {
    PGMWQ_AUTO_SHORT_PKG_PGMWQ,
    PGMWQ_AUTO_LONG_PKG_PGMWQ,
    "1.0",
    "prog_gui",
    "Pgmwq",
    "PGMWQ",
    "pgmwq_tcl_args_auto",
    m_argument_enum_string_table,
    PGMWQ_AUTO_ARG_EMPTY,
    m_value_enum_string_table,
    PGMWQ_AUTO_VALUE_EMPTY,
    pgmwq_pgmwq_tcl_commands,
    PGMWQ_AUTO_COMMAND_COUNT,
};

VTCL_AUTO_LAYER& layer()
{
    return VTCL_AUTO<pgmwq_package>::layer();
}

bool g_refuse_package = false;

}  // namespace

const char* pgmwq_auto_get_string_by_argument_enum(int value)
{
    return layer().get_string_by_argument_enum(value);
}

const char* pgmwq_auto_get_string_by_value_enum(int value)
{
    return layer().get_string_by_value_enum(value);
}

int pgmwq_auto_get_argument_enum_by_string(const char* name)
{
    return layer().get_argument_enum_by_string(name);
}

int pgmwq_auto_get_value_enum_by_string(const char* name)
{
    return layer().get_value_enum_by_string(name);
}

bool pgmwq_auto_exists_argument_enum_by_string(const char* name)
{
    return layer().exists_argument_enum_by_string(name);
}

bool pgmwq_auto_exists_value_enum_by_string(const char* name)
{
    return layer().exists_value_enum_by_string(name);
}

int pgmwq_auto_get_command_argument_enum_by_string(PGMWQ_AUTO_SLOT slot, const char* word)
{
    return layer().get_command_argument_enum_by_string(slot, word);
}

int pgmwq_auto_get_command_argument_enum_by_substring(PGMWQ_AUTO_SLOT slot, const char* word)
{
    return layer().get_argument_enum_by_substring(slot, word);
}

const VTCL_CMD_DEFINITION* pgmwq_auto_get_cmd_def(PGMWQ_AUTO_SLOT slot)
{
    return layer().definition(slot);
}

const VTCL_CALLBACK* pgmwq_auto_get_tcl_callbacks()
{
    return layer().callbacks();
}

VTCL_CMD* pgmwq_auto_register_command(PGMWQ_AUTO_SLOT slot)
{
    return layer().register_command(slot, layer().definition(slot));
}

int pgmwq_init_command(PGMWQ_AUTO_SLOT slot, VTCL_ARGS* args, bool* handled, int argc, const char** argv)
{
    return layer().init_command(slot, args, handled, argc, argv);
}

extern "C" void prog_gui_test_refuse_tcl_package(bool on)
{
    g_refuse_package = on;
}

int pgmwq_pgmwq_register_tcl()
{
    if (g_refuse_package)
        return TCL_ERROR;
    return layer().register_tcl();
}

int pgmwq_pgmwq_unregister_tcl()
{
    return layer().unregister_tcl();
}

// TCL_OK whatever providing gave: Tcl then reports a package that was not
// provided as missing.
extern "C" int Pgmwq_Init(Tcl_Interp*)
{
    pgmwq_pgmwq_register_tcl();
    return TCL_OK;
}

extern "C" int Pgmwq_Unload(Tcl_Interp*)
{
    pgmwq_pgmwq_unregister_tcl();
    return TCL_OK;
}

PGMWQ_AUTO_PGMWQ_TCL_INIT::PGMWQ_AUTO_PGMWQ_TCL_INIT() : VTCL_AUTO_STATIC_PACKAGE(layer(), Pgmwq_Init, Pgmwq_Unload) {}
