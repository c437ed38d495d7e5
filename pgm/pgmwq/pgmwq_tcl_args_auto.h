// The argument layer of the programmer window's Tcl package
// "::zentrel::pgmwq" 1.0: its 72 commands in slot order with their argument
// rows, the argument and value names, and the package entry points. The
// records, translators, abbreviations and command objects come from the
// binding's one argument layer (vtcl_auto.h); the functions below are this
// package's view of it.
#pragma once

#include <vtcl_auto.h>

#define PGMWQ_AUTO_LONG_PKG_PGMWQ "::zentrel::pgmwq"
#define PGMWQ_AUTO_SHORT_PKG_PGMWQ "pgmwq"

// Argument numbers: places in the name table (1 to 3 the help arguments).
enum PGMWQ_AUTO_ARGUMENT_ENUM
{
    PGMWQ_AUTO_ARG_NONE_MATCHED = 0,
    PGMWQ_AUTO_ARG_H_ENUM = 1,
    PGMWQ_AUTO_ARG_HELP_ENUM,
    PGMWQ_AUTO_ARG_LONG_HELP_ENUM,
    PGMWQ_AUTO_ARG_ACCEPT_ENUM,
    PGMWQ_AUTO_ARG_ACTION_ENUM,
    PGMWQ_AUTO_ARG_ALLOW_NONE_ENUM,
    PGMWQ_AUTO_ARG_BLANKCHECK_ENUM,
    PGMWQ_AUTO_ARG_LANCER_ENUM,
    PGMWQ_AUTO_ARG_DEVICE_ENUM,
    PGMWQ_AUTO_ARG_FAMILY_ENUM,
    PGMWQ_AUTO_ARG_FOCUS_ENUM,
    PGMWQ_AUTO_ARG_HARDWARE_ENUM,
    PGMWQ_AUTO_ARG_ID_ENUM,
    PGMWQ_AUTO_ARG_INDEX_ENUM,
    PGMWQ_AUTO_ARG_KEY_ENUM,
    PGMWQ_AUTO_ARG_LENGTH_ENUM,
    PGMWQ_AUTO_ARG_MASK_ENUM,
    PGMWQ_AUTO_ARG_NAME_ENUM,
    PGMWQ_AUTO_ARG_OK_ENUM,
    PGMWQ_AUTO_ARG_OPERATION_ENUM,
    PGMWQ_AUTO_ARG_OVERWRITING_ENUM,
    PGMWQ_AUTO_ARG_PASSWORD_ENUM,
    PGMWQ_AUTO_ARG_PATH_ENUM,
    PGMWQ_AUTO_ARG_POSITION_ENUM,
    PGMWQ_AUTO_ARG_SCRIPT_ENUM,
    PGMWQ_AUTO_ARG_SERVER_ENUM,
    PGMWQ_AUTO_ARG_SIZE_ENUM,
    PGMWQ_AUTO_ARG_TIMEOUT_ENUM,
    PGMWQ_AUTO_ARG_TYPE_ENUM,
    PGMWQ_AUTO_ARG_VOLATILE_KEY_ENUM,
    PGMWQ_AUTO_ARG_X_ENUM,
    PGMWQ_AUTO_ARG_Y_ENUM,
    PGMWQ_AUTO_ARG_EMPTY,  // 33: no name given
};

// Value numbers of the choices.
enum PGMWQ_AUTO_VALUE_ENUM
{
    PGMWQ_AUTO_VALUE_NONE_MATCHED = 0,
    PGMWQ_AUTO_VALUE_DELETE = 1,
    PGMWQ_AUTO_VALUE_DEVICE,
    PGMWQ_AUTO_VALUE_EXPORT,
    PGMWQ_AUTO_VALUE_FALSE,
    PGMWQ_AUTO_VALUE_FAMILY,
    PGMWQ_AUTO_VALUE_IMPORT,
    PGMWQ_AUTO_VALUE_ISC,
    PGMWQ_AUTO_VALUE_JAM,
    PGMWQ_AUTO_VALUE_JBC,
    PGMWQ_AUTO_VALUE_NONVOLATILE,
    PGMWQ_AUTO_VALUE_PROGRAM,
    PGMWQ_AUTO_VALUE_SPACE,
    PGMWQ_AUTO_VALUE_SVF,
    PGMWQ_AUTO_VALUE_TRUE,
    PGMWQ_AUTO_VALUE_VERIFY,
    PGMWQ_AUTO_VALUE_VOLATILE,
    PGMWQ_AUTO_VALUE_EMPTY,  // 17: no value given
};

constexpr char PGMWQ_AUTO_ARG_ACCEPT[] = "accept";
constexpr char PGMWQ_AUTO_ARG_ACTION[] = "action";
constexpr char PGMWQ_AUTO_ARG_ALLOW_NONE[] = "allow_none";
constexpr char PGMWQ_AUTO_ARG_BLANKCHECK[] = "blankcheck";
constexpr char PGMWQ_AUTO_ARG_LANCER[] = "lancer";
constexpr char PGMWQ_AUTO_ARG_DEVICE[] = "device";
constexpr char PGMWQ_AUTO_ARG_FAMILY[] = "family";
constexpr char PGMWQ_AUTO_ARG_FOCUS[] = "focus";
constexpr char PGMWQ_AUTO_ARG_HARDWARE[] = "hardware";
constexpr char PGMWQ_AUTO_ARG_ID[] = "id";
constexpr char PGMWQ_AUTO_ARG_INDEX[] = "index";
constexpr char PGMWQ_AUTO_ARG_KEY[] = "key";
constexpr char PGMWQ_AUTO_ARG_LENGTH[] = "length";
constexpr char PGMWQ_AUTO_ARG_MASK[] = "mask";
constexpr char PGMWQ_AUTO_ARG_NAME[] = "name";
constexpr char PGMWQ_AUTO_ARG_OK[] = "ok";
constexpr char PGMWQ_AUTO_ARG_OPERATION[] = "operation";
constexpr char PGMWQ_AUTO_ARG_OVERWRITING[] = "overwriting";
constexpr char PGMWQ_AUTO_ARG_PASSWORD[] = "password";
constexpr char PGMWQ_AUTO_ARG_PATH[] = "path";
constexpr char PGMWQ_AUTO_ARG_POSITION[] = "position";
constexpr char PGMWQ_AUTO_ARG_SCRIPT[] = "script";
constexpr char PGMWQ_AUTO_ARG_SERVER[] = "server";
constexpr char PGMWQ_AUTO_ARG_SIZE[] = "size";
constexpr char PGMWQ_AUTO_ARG_TIMEOUT[] = "timeout";
constexpr char PGMWQ_AUTO_ARG_TYPE[] = "type";
constexpr char PGMWQ_AUTO_ARG_VOLATILE_KEY[] = "volatile_key";
constexpr char PGMWQ_AUTO_ARG_X[] = "x";
constexpr char PGMWQ_AUTO_ARG_Y[] = "y";

// The commands' slots: the manager's slot and the place in the command
// table.
enum PGMWQ_AUTO_SLOT
{
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_START,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_STOP,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_AUTO_DETECT,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DELETE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SELECT_ALL,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ADD_FILE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_FILE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SAVE_FILE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ADD_DEVICE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_DEVICE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_UP,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DOWN,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_HARDWARE_SETUP,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ISP_CSE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_PROPERTIES,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ADD_IPS_FILE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_IPS_FILE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DELETE_IPS_FILE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ATTACH_FLASH_DEVICE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHANGE_FLASH_DEVICE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DELETE_FLASH_DEVICE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_JTAG_MODE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ISP_CHECKBOX,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SHOW_CHECKSUM_OPTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_INITIATE_CONFIGURATION_OPTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_DISPLAY_MESSAGE_OPTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ENABLE_REAL_TIME_ISP_OPTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_HALT_ON_CHIP_OPTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_AUTOMATICALLY_CHECK_OPTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CONFIGURE_VOLATILE_DESIGN_SECURITY_KEY_OPTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_USE_BITSTREAM_COMPRESSION_OPTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_USE_THE_ENHANCED_SFL_OPTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CHECK_BLOCK_CRCS_OPTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SHOW_DEVICE_TREE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SHOW_DEVICE_CHAIN,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_ITEM_SELECTION,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_OPERATION_CHECKBOX,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_OPEN_PROGRAMMING_FILE,
    PGMWQ_AUTO_SLOT_FRAME_TRIGGER_SAVE_CDF,
    PGMWQ_AUTO_SLOT_FRAME_WAIT_UNTIL_FINISHED_TIMEOUT,
    PGMWQ_AUTO_SLOT_FRAME_TEST_JTAGSERVER_DEVICE_NAME,
    PGMWQ_AUTO_SLOT_FRAME_CLOSE_WINDOW,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_ITEM_SELECTION,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_FIND_ITEM,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_CHECK,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_UNCHECK,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_DOUBLE_CLICK_FAMILY,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_DOUBLE_CLICK_DEVICE,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_CLICK_FAMILY,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_CLICK_DEVICE,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_IMPORT_EXPORT_FILE,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_REMOVE_USER_DEVICE,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_KEYBOARD_EVENT,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_NEW,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_EDIT,
    PGMWQ_AUTO_SLOT_DDLG_TRIGGER_OK,
    PGMWQ_AUTO_SLOT_ADDLG_TRIGGER_DEVICE_INFO,
    PGMWQ_AUTO_SLOT_VJIDLG_TRIGGER_ID_MASK,
    PGMWQ_AUTO_SLOT_CFDLG_TRIGGER_CREATE_FILE,
    PGMWQ_AUTO_SLOT_IEUDDDLG_TRIGGER_IMPORT_EXPORT_FILE,
    PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_HARDWARE,
    PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_ETHERNET_HARDWARE,
    PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_SERVER,
    PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SETUP_SERVER,
    PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_REMOVE_SERVER,
    PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SELECT_HARDWARE,
    PGMWQ_AUTO_SLOT_FORCE_MODAL_DIALOG_ACCEPT,
    PGMWQ_AUTO_SLOT_FORCE_MODAL_DIALOG_RECURSIVE_ACCEPT,
    PGMWQ_AUTO_SLOT_FIND_AND_SET_FILE_DIALOG,
    PGMWQ_AUTO_SLOT_TRIGGER_MODAL_YES_BUTTON,
    PGMWQ_AUTO_SLOT_TRIGGER_MODAL_NO_BUTTON,
    PGMWQ_AUTO_COMMAND_COUNT,
};

extern "C" int Pgmwq_Init(Tcl_Interp* interp);
extern "C" int Pgmwq_Unload(Tcl_Interp* interp);
int pgmwq_pgmwq_register_tcl();
int pgmwq_pgmwq_unregister_tcl();

// The shared translator: 33 (17) for a null or empty name, the number of a
// name in the table, else 0; a number outside the table is an internal error.
const char* pgmwq_auto_get_string_by_argument_enum(int value);
const char* pgmwq_auto_get_string_by_value_enum(int value);
int pgmwq_auto_get_argument_enum_by_string(const char* name);
int pgmwq_auto_get_value_enum_by_string(const char* name);
bool pgmwq_auto_exists_argument_enum_by_string(const char* name);
bool pgmwq_auto_exists_value_enum_by_string(const char* name);

// The lookup the record of the slot's command names: the help arguments and
// the command's own arguments by name, else its abbreviations.
int pgmwq_auto_get_command_argument_enum_by_string(PGMWQ_AUTO_SLOT slot, const char* word);
// The command's abbreviation translator alone.
int pgmwq_auto_get_command_argument_enum_by_substring(PGMWQ_AUTO_SLOT slot, const char* word);
const VTCL_CMD_DEFINITION* pgmwq_auto_get_cmd_def(PGMWQ_AUTO_SLOT slot);
const VTCL_CALLBACK* pgmwq_auto_get_tcl_callbacks();
// The manager's command object of the slot, made on first use.
VTCL_CMD* pgmwq_auto_register_command(PGMWQ_AUTO_SLOT slot);

// The argument step of every command: the binding's parse of the words.
int pgmwq_init_command(PGMWQ_AUTO_SLOT slot, VTCL_ARGS* args, bool* handled, int argc, const char** argv);

// Registers the static package "Pgmwq" at module load (unless Tcl's own
// `load` is loading the module) and unloads the package at unload in a Qt
// process.
class PGMWQ_AUTO_PGMWQ_TCL_INIT : public VTCL_AUTO_STATIC_PACKAGE
{
public:
    PGMWQ_AUTO_PGMWQ_TCL_INIT();
};

// Test hook: while on, the package is not provided, as when its
// registration is missing.
extern "C" void prog_gui_test_refuse_tcl_package(bool on);
