// The converter window's Tcl package "::zentrel::cpfq": the static package
// "Cpfq" registered at module load, its 39 commands' definitions in slot
// order, the translators of their argument and value names and each
// command's argument step, all from the binding's argument layer
// (vtcl_auto.h). The command bodies are cpfq_tcl.cpp (the window) and
// cpfq_test.cpp (dialogs, modal answers and the test frame).
#pragma once

#include <vtcl_auto.h>

#define CPFQ_AUTO_LONG_PKG_CPFQ "::zentrel::cpfq"
#define CPFQ_AUTO_SHORT_PKG_CPFQ "cpfq"

// The argument words, by number: their places in the name table.
enum CPFQ_AUTO_ARGUMENT_ENUM
{
    CPFQ_AUTO_ARG_NONE_MATCHED = 0,
    CPFQ_AUTO_ARG_H,
    CPFQ_AUTO_ARG_HELP,
    CPFQ_AUTO_ARG_LONG_HELP,
    CPFQ_AUTO_ARG_ADD_KEY_ENTRY,
    CPFQ_AUTO_ARG_ADDRESS_MODE,
    CPFQ_AUTO_ARG_ARGUMENT,
    CPFQ_AUTO_ARG_ASX1_EDIT,
    CPFQ_AUTO_ARG_ASX4_EDIT,
    CPFQ_AUTO_ARG_BITSLICE_PRE_PADDING,
    CPFQ_AUTO_ARG_CD_PATH,
    CPFQ_AUTO_ARG_COMPRESSION,
    CPFQ_AUTO_ARG_DEVICE,
    CPFQ_AUTO_ARG_EN_IO_PULLUP,
    CPFQ_AUTO_ARG_EN_JTAG_SECURITY,
    CPFQ_AUTO_ARG_EN_SPI_IO_PULLUP,
    CPFQ_AUTO_ARG_EN_VERIFY_PROTECT,
    CPFQ_AUTO_ARG_ENCRYPT,
    CPFQ_AUTO_ARG_END_HEX,
    CPFQ_AUTO_ARG_FAMILY,
    CPFQ_AUTO_ARG_HEX_ADDRESS_MODE,
    CPFQ_AUTO_ARG_HEX_START,
    CPFQ_AUTO_ARG_IGNORE_CONDONE_CHECKS,
    CPFQ_AUTO_ARG_IGNORE_ID_CHECK,
    CPFQ_AUTO_ARG_INDEX,
    CPFQ_AUTO_ARG_INTERNAL_CONFIGURATION_ARGUMENTS,
    CPFQ_AUTO_ARG_KEY,
    CPFQ_AUTO_ARG_KEY_FILE,
    CPFQ_AUTO_ARG_METHOD,
    CPFQ_AUTO_ARG_MODE,
    CPFQ_AUTO_ARG_N_POST_CHAIN_BITSTREAM_PAD_BYTES_EDIT,
    CPFQ_AUTO_ARG_N_POST_DEVICE_BITSTREAM_PAD_BYTES_EDIT,
    CPFQ_AUTO_ARG_OK,
    CPFQ_AUTO_ARG_PAGE,
    CPFQ_AUTO_ARG_PATH,
    CPFQ_AUTO_ARG_PATH1,
    CPFQ_AUTO_ARG_PATH2,
    CPFQ_AUTO_ARG_PLC_ADJUSTMENT_EDIT,
    CPFQ_AUTO_ARG_POR,
    CPFQ_AUTO_ARG_ROW,
    CPFQ_AUTO_ARG_SAME_KEY,
    CPFQ_AUTO_ARG_START_HEX,
    CPFQ_AUTO_ARG_UFM_FILEPATH,
    CPFQ_AUTO_ARG_UFM_SOURCE,
    CPFQ_AUTO_ARG_USE_KEY,
    CPFQ_AUTO_ARG_EMPTY,  // 45: no name given

    // Names the command bodies use for the same words.
    CPFQ_AUTO_ARG_BSE_KEY_PATH = CPFQ_AUTO_ARG_PATH,
    CPFQ_AUTO_ARG_CHANGE_PATH = CPFQ_AUTO_ARG_CD_PATH,
    CPFQ_AUTO_ARG_BSE_CHANGE_PATH = CPFQ_AUTO_ARG_CD_PATH,
    CPFQ_AUTO_ARG_SOFF_COMPRESSION = CPFQ_AUTO_ARG_COMPRESSION,
    CPFQ_AUTO_ARG_BSE_COMPRESSION = CPFQ_AUTO_ARG_COMPRESSION,
    CPFQ_AUTO_ARG_BSE_OK = CPFQ_AUTO_ARG_OK,
    CPFQ_AUTO_ARG_SOFD_START_ADDRESS = CPFQ_AUTO_ARG_START_HEX,
    CPFQ_AUTO_ARG_HEXOUT_START = CPFQ_AUTO_ARG_START_HEX,
    CPFQ_AUTO_ARG_SOFD_END_ADDRESS = CPFQ_AUTO_ARG_END_HEX,
    CPFQ_AUTO_ARG_HEXD_START_ADDRESS = CPFQ_AUTO_ARG_HEX_START,
    CPFQ_AUTO_ARG_POSITION = CPFQ_AUTO_ARG_ROW,
    CPFQ_AUTO_ARG_IGNORE_KELSO_ID_CHECK = CPFQ_AUTO_ARG_IGNORE_ID_CHECK,
};

// The keywords, by number.
enum CPFQ_AUTO_VALUE_ENUM
{
    CPFQ_AUTO_VALUE_NONE_MATCHED = 0,
    CPFQ_AUTO_VALUE_ABSOLUTE,
    CPFQ_AUTO_VALUE_AUTO,
    CPFQ_AUTO_VALUE_BLOCK,
    CPFQ_AUTO_VALUE_DIFF,
    CPFQ_AUTO_VALUE_FALSE,
    CPFQ_AUTO_VALUE_ONE,
    CPFQ_AUTO_VALUE_RELATIVE,
    CPFQ_AUTO_VALUE_SAME,
    CPFQ_AUTO_VALUE_START,
    CPFQ_AUTO_VALUE_TRUE,
    CPFQ_AUTO_VALUE_TWO,
    CPFQ_AUTO_VALUE_EMPTY,  // 12: no keyword given
};

// The 39 commands by slot: X(slot, name without "cpfq_").
#define CPFQ_AUTO_COMMANDS(X)                                  \
    X(0, frame_trigger_open_cof_file)                          \
    X(1, frame_trigger_save_cof_file)                          \
    X(2, frame_trigger_programming_file_type_selection)        \
    X(3, frame_trigger_configuration_device_selection)         \
    X(4, frame_trigger_mode_selection)                         \
    X(5, frame_trigger_options)                                \
    X(6, frame_set_internal_configuration_options)             \
    X(7, frame_trigger_advanced)                               \
    X(8, frame_advanced_dlg_trigger_options)                   \
    X(9, frame_trigger_output_filename)                        \
    X(10, frame_trigger_output_filename_lineedit)              \
    X(11, frame_trigger_add_sof_data)                          \
    X(12, frame_trigger_add_hex)                               \
    X(13, frame_trigger_file_tree_selection)                   \
    X(14, frame_trigger_add_file)                              \
    X(15, frame_trigger_add_device)                            \
    X(16, frame_trigger_remove)                                \
    X(17, frame_trigger_up)                                    \
    X(18, frame_trigger_down)                                  \
    X(19, frame_trigger_properties)                            \
    X(20, frame_trigger_properties_dlg)                        \
    X(21, bse_dlg_trigger_set_properties)                      \
    X(22, bse_dlg_trigger_open_keyfile)                        \
    X(23, bse_dlg_trigger_ok)                                  \
    X(24, frame_trigger_generate)                              \
    X(25, frame_trigger_close)                                 \
    X(26, dlg_trigger_file_dialog)                             \
    X(27, dlg_trigger_add_device)                              \
    X(28, dlg_trigger_options_dialog)                          \
    X(29, dlg_trigger_hex_dialog)                              \
    X(30, dlg_trigger_soff_properties)                         \
    X(31, dlg_trigger_sofd_properties)                         \
    X(32, dlg_trigger_bse_properties)                          \
    X(33, dlg_trigger_bse_add_key)                             \
    X(34, dlg_trigger_bse_edit_key)                            \
    X(35, dlg_trigger_bse_use_keyfile)                         \
    X(36, dlg_trigger_open_file_dialog)                        \
    X(37, modal_dialog_accept)                                 \
    X(38, modal_dialog_recursive_accept)

extern "C" int Cpfq_Init(Tcl_Interp* interp);
extern "C" int Cpfq_Unload(Tcl_Interp* interp);
int cpfq_cpfq_register_tcl();
int cpfq_cpfq_unregister_tcl();

// The shared translator: the name of a number (an illegal number is an
// internal error) and the number of an exact name (the end value for a
// null or empty one, 0 for an unknown one).
const char* cpfq_auto_get_string_by_argument_enum(int value);
const char* cpfq_auto_get_string_by_value_enum(int value);
int cpfq_auto_get_argument_enum_by_string(const char* text);
int cpfq_auto_get_value_enum_by_string(const char* text);
bool cpfq_auto_exists_argument_enum_by_string(const char* text);
bool cpfq_auto_exists_value_enum_by_string(const char* text);
// The abbreviation translator of a command's slot alone.
int cpfq_auto_get_argument_enum_by_substring(int slot, const char* text);

class VTCL_ARGS;

// Per command: its procedure (the body), its argument step and its lookup
// of an argument word (exact own or help name, else an abbreviation).
#define CPFQ_AUTO_DECLARE(slot, name)                                                       \
    int cpfq_##name(ClientData data, Tcl_Interp* interp, int argc, const char** argv);     \
    int cpfq_init_##name(VTCL_ARGS* args, bool* flag, int count, const char** words);      \
    int cpfq_auto_get_##name##_argument_enum_by_string(const char* text);
CPFQ_AUTO_COMMANDS(CPFQ_AUTO_DECLARE)
#undef CPFQ_AUTO_DECLARE

// The record the binding holds for a slot.
const VTCL_CMD_DEFINITION* cpfq_auto_definition(int slot);

// Registers the static package at module load (unless Tcl's own `load` is
// loading the module) and unloads the package at unload in a GUI process.
class CPFQ_AUTO_CPFQ_TCL_INIT : public VTCL_AUTO_STATIC_PACKAGE
{
public:
    CPFQ_AUTO_CPFQ_TCL_INIT();
};

// Test hooks: whether the load registered the static package, and a switch
// that makes the package refuse to be provided (as when it is missing).
extern "C" bool fileconvert_gui_test_static_package_registered();
extern "C" void fileconvert_gui_test_refuse_tcl_package(bool on);
