// The command table of the package "::zentrel::cpfq" and its view of the
// binding's argument layer: every command's rows in increasing argument
// number, the name and keyword tables, and per command the argument step and
// the lookup its record names.
#include "cpfq_tcl_args_auto.h"

#include "tclbind.h"

namespace {

// Indexed by the argument enum, so the order here must match it entry for entry: "path" stands at
// place 34, the value of CPFQ_AUTO_ARG_PATH. The array size is CPFQ_AUTO_ARG_EMPTY (45). A name
// too many does not compile, but a missing one leaves a null pointer at the end, and swapped ones
// compile silently. A new argument needs its enum entry and its name at the same place.
constexpr const char* argument_names[CPFQ_AUTO_ARG_EMPTY] = {
    "", "h", "help", "long_help", "add_key_entry", "address_mode", "argument", "asx1_edit", "asx4_edit",
    "bitslice_pre_padding", "cd_path", "compression", "device", "en_io_pullup", "en_jtag_security",
    "en_spi_io_pullup", "en_verify_protect", "encrypt", "end_hex", "family", "hex_address_mode", "hex_start",
    "ignore_condone_checks", "ignore_id_check", "index", "internal_configuration_arguments", "key", "key_file",
    "method", "mode", "n_post_chain_bitstream_pad_bytes_edit", "n_post_device_bitstream_pad_bytes_edit", "ok",
    "page", "path", "path1", "path2", "plc_adjustment_edit", "por", "row", "same_key", "start_hex",
    "ufm_filepath", "ufm_source", "use_key"};

// Same pairing with the value enum: "true" is at place 10, the value of CPFQ_AUTO_VALUE_TRUE.
constexpr const char* value_names[CPFQ_AUTO_VALUE_EMPTY] = {
    "", "absolute", "auto", "block", "diff", "false", "one", "relative", "same", "start", "true", "two"};

// Keyword lists, in the order the commands offer them.
constexpr int32_t true_false[] = {CPFQ_AUTO_VALUE_TRUE, CPFQ_AUTO_VALUE_FALSE, 0};
constexpr int32_t absolute_relative[] = {CPFQ_AUTO_VALUE_ABSOLUTE, CPFQ_AUTO_VALUE_RELATIVE, 0};
constexpr int32_t auto_block_start[] = {CPFQ_AUTO_VALUE_AUTO, CPFQ_AUTO_VALUE_BLOCK, CPFQ_AUTO_VALUE_START, 0};
constexpr int32_t same_diff[] = {CPFQ_AUTO_VALUE_SAME, CPFQ_AUTO_VALUE_DIFF, 0};
constexpr int32_t one_two[] = {CPFQ_AUTO_VALUE_ONE, CPFQ_AUTO_VALUE_TWO, 0};

// Rows: a flag, a text (or keyword with its list), an integer, a list;
// required or optional.
constexpr VTCL_ARG_DEFINITION flag(int32_t argument)
{
    return {argument, VTCL_ARG_FLAG, VTCL_ARG_OPTIONAL, nullptr, nullptr};
}
// Mind the parameter order: here the optional switch precedes the keyword list. A list passed as
// second argument would convert to bool true and give an optional row without keywords, with no
// error; keyword() takes the list second.
constexpr VTCL_ARG_DEFINITION text(int32_t argument, bool optional = true, const int32_t* keywords = nullptr)
{
    return {argument, VTCL_ARG_ONE, optional ? VTCL_ARG_OPTIONAL : 0, keywords, nullptr};
}
// A keyword row has the same kind as a text row, VTCL_ARG_ONE, and differs by its non-null list
// alone.
constexpr VTCL_ARG_DEFINITION keyword(int32_t argument, const int32_t* keywords, bool optional = true)
{
    return text(argument, optional, keywords);
}
// The row carries no range or list of allowed numbers, just the integer kind.
constexpr VTCL_ARG_DEFINITION integer(int32_t argument, bool optional = true)
{
    return {argument, VTCL_ARG_INT, optional ? VTCL_ARG_OPTIONAL : 0, nullptr, nullptr};
}
constexpr VTCL_ARG_DEFINITION list(int32_t argument)
{
    return {argument, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr};
}
// Closes every row table below. A command's record points to its rows without a count, so a table
// without this row would be read past its end. Number 0 belongs to no real argument.
constexpr VTCL_ARG_DEFINITION end{0, 0, 0, nullptr, nullptr};
// Reads as a word at the call but is passed for the parameter "optional": text(CPFQ_AUTO_ARG_PATH,
// required) gives flags 0, while leaving it out gives VTCL_ARG_OPTIONAL.
constexpr bool required = false;

// No table lists the help words (numbers 1 to 3), so a command without arguments has the end row
// alone.
constexpr VTCL_ARG_DEFINITION no_args[] = {end};
constexpr VTCL_ARG_DEFINITION path_required[] = {text(CPFQ_AUTO_ARG_PATH, required), end};
constexpr VTCL_ARG_DEFINITION path_optional[] = {text(CPFQ_AUTO_ARG_PATH), end};
// A different word from the "path" of path_optional: number 35, not 34.
constexpr VTCL_ARG_DEFINITION path1_optional[] = {text(CPFQ_AUTO_ARG_PATH1), end};
constexpr VTCL_ARG_DEFINITION index_args[] = {integer(CPFQ_AUTO_ARG_INDEX, required), end};
constexpr VTCL_ARG_DEFINITION device_args[] = {text(CPFQ_AUTO_ARG_DEVICE, required), end};
constexpr VTCL_ARG_DEFINITION mode_args[] = {text(CPFQ_AUTO_ARG_MODE, required), end};
constexpr VTCL_ARG_DEFINITION options_args[] = {
    text(CPFQ_AUTO_ARG_INTERNAL_CONFIGURATION_ARGUMENTS), text(CPFQ_AUTO_ARG_START_HEX), end};
// Rows follow the enum numbers, here 13, 14, 15, 16, 32, 38, 42, 43, so the required "ok" stands
// in the middle. A new row goes where its number falls, not at the end.
constexpr VTCL_ARG_DEFINITION internal_configuration_args[] = {
    keyword(CPFQ_AUTO_ARG_EN_IO_PULLUP, true_false),      keyword(CPFQ_AUTO_ARG_EN_JTAG_SECURITY, true_false),
    keyword(CPFQ_AUTO_ARG_EN_SPI_IO_PULLUP, true_false),  keyword(CPFQ_AUTO_ARG_EN_VERIFY_PROTECT, true_false),
    keyword(CPFQ_AUTO_ARG_OK, true_false, required),      integer(CPFQ_AUTO_ARG_POR),
    text(CPFQ_AUTO_ARG_UFM_FILEPATH),                     integer(CPFQ_AUTO_ARG_UFM_SOURCE),
    end};
constexpr VTCL_ARG_DEFINITION advanced_args[] = {text(CPFQ_AUTO_ARG_ARGUMENT), end};
constexpr VTCL_ARG_DEFINITION advanced_options_args[] = {
    text(CPFQ_AUTO_ARG_ASX1_EDIT),
    text(CPFQ_AUTO_ARG_ASX4_EDIT),
    integer(CPFQ_AUTO_ARG_BITSLICE_PRE_PADDING),
    integer(CPFQ_AUTO_ARG_IGNORE_CONDONE_CHECKS),
    integer(CPFQ_AUTO_ARG_IGNORE_ID_CHECK),
    integer(CPFQ_AUTO_ARG_N_POST_CHAIN_BITSTREAM_PAD_BYTES_EDIT),
    integer(CPFQ_AUTO_ARG_N_POST_DEVICE_BITSTREAM_PAD_BYTES_EDIT),
    keyword(CPFQ_AUTO_ARG_OK, true_false, required),
    integer(CPFQ_AUTO_ARG_PLC_ADJUSTMENT_EDIT),
    end};
// Shared by frame_trigger_add_hex and dlg_trigger_hex_dialog; a change here alters both commands.
constexpr VTCL_ARG_DEFINITION hex_args[] = {keyword(CPFQ_AUTO_ARG_HEX_ADDRESS_MODE, absolute_relative),
                                            text(CPFQ_AUTO_ARG_HEX_START), text(CPFQ_AUTO_ARG_PATH), end};
constexpr VTCL_ARG_DEFINITION row_args[] = {integer(CPFQ_AUTO_ARG_ROW, required), end};
// Both are optional here, while add_device_dialog_args requires the same two words.
constexpr VTCL_ARG_DEFINITION add_device_args[] = {text(CPFQ_AUTO_ARG_DEVICE), text(CPFQ_AUTO_ARG_FAMILY), end};
// No row is required, so the table accepts a call without arguments. "key_file" takes same or
// diff, while "compression" takes true or false.
constexpr VTCL_ARG_DEFINITION properties_args[] = {
    flag(CPFQ_AUTO_ARG_ADD_KEY_ENTRY),
    keyword(CPFQ_AUTO_ARG_ADDRESS_MODE, auto_block_start),
    keyword(CPFQ_AUTO_ARG_COMPRESSION, true_false),
    text(CPFQ_AUTO_ARG_END_HEX),
    keyword(CPFQ_AUTO_ARG_HEX_ADDRESS_MODE, absolute_relative),
    text(CPFQ_AUTO_ARG_HEX_START),
    keyword(CPFQ_AUTO_ARG_KEY_FILE, same_diff),
    integer(CPFQ_AUTO_ARG_METHOD),
    list(CPFQ_AUTO_ARG_PAGE),
    text(CPFQ_AUTO_ARG_PATH1),
    text(CPFQ_AUTO_ARG_PATH2),
    text(CPFQ_AUTO_ARG_START_HEX),
    end};
// "same_key" takes same or diff although its neighbours take true or false.
constexpr VTCL_ARG_DEFINITION bse_set_properties_args[] = {
    keyword(CPFQ_AUTO_ARG_COMPRESSION, true_false), keyword(CPFQ_AUTO_ARG_ENCRYPT, true_false),
    keyword(CPFQ_AUTO_ARG_SAME_KEY, same_diff), keyword(CPFQ_AUTO_ARG_USE_KEY, true_false), end};
constexpr VTCL_ARG_DEFINITION bse_open_keyfile_args[] = {text(CPFQ_AUTO_ARG_CD_PATH), keyword(CPFQ_AUTO_ARG_KEY, one_two),
                                                         text(CPFQ_AUTO_ARG_PATH), end};
constexpr VTCL_ARG_DEFINITION ok_optional[] = {keyword(CPFQ_AUTO_ARG_OK, true_false), end};
constexpr VTCL_ARG_DEFINITION file_dialog_args[] = {text(CPFQ_AUTO_ARG_CD_PATH), text(CPFQ_AUTO_ARG_PATH, required),
                                                    end};
constexpr VTCL_ARG_DEFINITION add_device_dialog_args[] = {text(CPFQ_AUTO_ARG_DEVICE, required),
                                                          text(CPFQ_AUTO_ARG_FAMILY, required), end};
constexpr VTCL_ARG_DEFINITION start_hex_args[] = {text(CPFQ_AUTO_ARG_START_HEX), end};
constexpr VTCL_ARG_DEFINITION compression_args[] = {keyword(CPFQ_AUTO_ARG_COMPRESSION, true_false), end};
constexpr VTCL_ARG_DEFINITION sofd_args[] = {keyword(CPFQ_AUTO_ARG_ADDRESS_MODE, auto_block_start),
                                             text(CPFQ_AUTO_ARG_END_HEX), list(CPFQ_AUTO_ARG_PAGE),
                                             text(CPFQ_AUTO_ARG_START_HEX), end};
constexpr VTCL_ARG_DEFINITION bse_properties_args[] = {flag(CPFQ_AUTO_ARG_ADD_KEY_ENTRY), text(CPFQ_AUTO_ARG_PATH1),
                                                       end};
constexpr VTCL_ARG_DEFINITION bse_use_keyfile_args[] = {keyword(CPFQ_AUTO_ARG_KEY_FILE, same_diff),
                                                        integer(CPFQ_AUTO_ARG_METHOD), text(CPFQ_AUTO_ARG_PATH1),
                                                        text(CPFQ_AUTO_ARG_PATH2), end};
constexpr VTCL_ARG_DEFINITION open_file_dialog_args[] = {text(CPFQ_AUTO_ARG_PATH1), text(CPFQ_AUTO_ARG_PATH2), end};

// Builds the procedure and the Tcl name from one word, so they cannot drift apart:
// frame_trigger_up gives cpfq_frame_trigger_up and "cpfq_frame_trigger_up".
#define CPFQ_AUTO_ROW(name, rows) {cpfq_##name, "cpfq_" #name, rows}
// The place in this array is the command's slot and must equal the number in CPFQ_AUTO_COMMANDS.
// The argument steps pass that number to the layer, so two swapped rows would make each command
// parse with the other's arguments. For example, frame_trigger_add_hex is row 12 here and X(12,
// ...) there.
constexpr VTCL_AUTO_COMMAND commands[] = {
    CPFQ_AUTO_ROW(frame_trigger_open_cof_file, path_required),
    CPFQ_AUTO_ROW(frame_trigger_save_cof_file, path_required),
    CPFQ_AUTO_ROW(frame_trigger_programming_file_type_selection, index_args),
    CPFQ_AUTO_ROW(frame_trigger_configuration_device_selection, device_args),
    CPFQ_AUTO_ROW(frame_trigger_mode_selection, mode_args),
    CPFQ_AUTO_ROW(frame_trigger_options, options_args),
    CPFQ_AUTO_ROW(frame_set_internal_configuration_options, internal_configuration_args),
    CPFQ_AUTO_ROW(frame_trigger_advanced, advanced_args),
    CPFQ_AUTO_ROW(frame_advanced_dlg_trigger_options, advanced_options_args),
    CPFQ_AUTO_ROW(frame_trigger_output_filename, path_required),
    CPFQ_AUTO_ROW(frame_trigger_output_filename_lineedit, path_optional),
    CPFQ_AUTO_ROW(frame_trigger_add_sof_data, no_args),
    CPFQ_AUTO_ROW(frame_trigger_add_hex, hex_args),
    CPFQ_AUTO_ROW(frame_trigger_file_tree_selection, row_args),
    CPFQ_AUTO_ROW(frame_trigger_add_file, path_required),
    CPFQ_AUTO_ROW(frame_trigger_add_device, add_device_args),
    CPFQ_AUTO_ROW(frame_trigger_remove, no_args),
    CPFQ_AUTO_ROW(frame_trigger_up, no_args),
    CPFQ_AUTO_ROW(frame_trigger_down, no_args),
    CPFQ_AUTO_ROW(frame_trigger_properties, properties_args),
    CPFQ_AUTO_ROW(frame_trigger_properties_dlg, no_args),
    CPFQ_AUTO_ROW(bse_dlg_trigger_set_properties, bse_set_properties_args),
    CPFQ_AUTO_ROW(bse_dlg_trigger_open_keyfile, bse_open_keyfile_args),
    CPFQ_AUTO_ROW(bse_dlg_trigger_ok, ok_optional),
    CPFQ_AUTO_ROW(frame_trigger_generate, no_args),
    CPFQ_AUTO_ROW(frame_trigger_close, no_args),
    CPFQ_AUTO_ROW(dlg_trigger_file_dialog, file_dialog_args),
    CPFQ_AUTO_ROW(dlg_trigger_add_device, add_device_dialog_args),
    CPFQ_AUTO_ROW(dlg_trigger_options_dialog, start_hex_args),
    CPFQ_AUTO_ROW(dlg_trigger_hex_dialog, hex_args),
    CPFQ_AUTO_ROW(dlg_trigger_soff_properties, compression_args),
    CPFQ_AUTO_ROW(dlg_trigger_sofd_properties, sofd_args),
    CPFQ_AUTO_ROW(dlg_trigger_bse_properties, bse_properties_args),
    CPFQ_AUTO_ROW(dlg_trigger_bse_add_key, path1_optional),
    CPFQ_AUTO_ROW(dlg_trigger_bse_edit_key, path1_optional),
    CPFQ_AUTO_ROW(dlg_trigger_bse_use_keyfile, bse_use_keyfile_args),
    CPFQ_AUTO_ROW(dlg_trigger_open_file_dialog, open_file_dialog_args),
    CPFQ_AUTO_ROW(modal_dialog_accept, no_args),
    CPFQ_AUTO_ROW(modal_dialog_recursive_accept, no_args),
};
#undef CPFQ_AUTO_ROW

// The two name counts are the EMPTY enum values, one past the last name: 45 for arguments and 12
// for keywords. That keeps the "not given" numbers outside the tables.
constexpr VTCL_AUTO_PACKAGE package = {
    CPFQ_AUTO_SHORT_PKG_CPFQ,
    CPFQ_AUTO_LONG_PKG_CPFQ,
    "1.0",
    "fileconvert_gui",
    "Cpfq",
    "CPFQ",
    "pgm/cpfq/cpfq_tcl_args_auto",
    argument_names,
    CPFQ_AUTO_ARG_EMPTY,
    value_names,
    CPFQ_AUTO_VALUE_EMPTY,
    commands,
    int(sizeof commands / sizeof commands[0]),
};
// Catches a command added or dropped here, but not a changed order or a wrong row table.
static_assert(sizeof commands / sizeof commands[0] == 39);

// The single way to the binding's layer in this code; the package description is the template
// argument, which ties the layer type to this package's tables.
VTCL_AUTO_LAYER& layer()
{
    return VTCL_AUTO<package>::layer();
}

// Initialised as a constant, so it already holds false when the static object below is constructed
// during module load.
bool g_refuse_package = false;

}  // namespace

const char* cpfq_auto_get_string_by_argument_enum(int value)
{
    return layer().get_string_by_argument_enum(value);
}

const char* cpfq_auto_get_string_by_value_enum(int value)
{
    return layer().get_string_by_value_enum(value);
}

int cpfq_auto_get_argument_enum_by_string(const char* text)
{
    return layer().get_argument_enum_by_string(text);
}

int cpfq_auto_get_value_enum_by_string(const char* text)
{
    return layer().get_value_enum_by_string(text);
}

bool cpfq_auto_exists_argument_enum_by_string(const char* text)
{
    return layer().exists_argument_enum_by_string(text);
}

bool cpfq_auto_exists_value_enum_by_string(const char* text)
{
    return layer().exists_value_enum_by_string(text);
}

// The slot limits the candidates to one command's rows. For "pa", slot 0 (path_required) offers
// just "path" and slot 31 (sofd_args) just "page", while slot 19 (properties_args) has page, path1
// and path2.
int cpfq_auto_get_argument_enum_by_substring(int slot, const char* text)
{
    return layer().get_argument_enum_by_substring(slot, text);
}

const VTCL_CMD_DEFINITION* cpfq_auto_definition(int slot)
{
    return layer().definition(slot);
}

// Expands once per X entry of the command list, with the slot as a literal. For X(12,
// frame_trigger_add_hex) it defines cpfq_init_frame_trigger_add_hex, which calls init_command(12,
// ...) and so works from hex_args, and the matching lookup for slot 12.
#define CPFQ_AUTO_DEFINE(slot, name)                                                      \
    int cpfq_init_##name(VTCL_ARGS* args, bool* flag, int count, const char** words)      \
    {                                                                                     \
        return layer().init_command(slot, args, flag, count, words);                      \
    }                                                                                     \
    int cpfq_auto_get_##name##_argument_enum_by_string(const char* text)                  \
    {                                                                                     \
        return layer().get_command_argument_enum_by_string(slot, text);                   \
    }
CPFQ_AUTO_COMMANDS(CPFQ_AUTO_DEFINE)
#undef CPFQ_AUTO_DEFINE

int cpfq_cpfq_register_tcl()
{
    // Tested before the layer is reached, so a refused registration leaves the layer untouched.
    if (g_refuse_package)
        return TCL_ERROR;
    return layer().register_tcl();
}

int cpfq_cpfq_unregister_tcl()
{
    return layer().unregister_tcl();
}

// The answer is TCL_OK whatever providing gave: Tcl then reports a package
// that was not provided as missing.
extern "C" int Cpfq_Init(Tcl_Interp*)
{
    // The result is dropped on purpose, including the TCL_ERROR of a refusal. The interpreter
    // handed in is not used; the layer's registration takes none.
    cpfq_cpfq_register_tcl();
    return TCL_OK;
}

// C linkage keeps the plain symbol names Cpfq_Init and Cpfq_Unload, which Tcl's load and unload
// commands derive from the prefix "Cpfq". Renaming one side breaks that match.
extern "C" int Cpfq_Unload(Tcl_Interp*)
{
    cpfq_cpfq_unregister_tcl();
    return TCL_OK;
}

// layer() is evaluated before the base is constructed, during static initialisation, so it must be
// usable that early.
CPFQ_AUTO_CPFQ_TCL_INIT::CPFQ_AUTO_CPFQ_TCL_INIT() : VTCL_AUTO_STATIC_PACKAGE(layer(), Cpfq_Init, Cpfq_Unload) {}

namespace {

// Nothing has to call this object: its construction at load and destruction at unload do the work.
// Removing it as unused would leave the static package unregistered.
const CPFQ_AUTO_CPFQ_TCL_INIT cpfq_auto_cpfq_tcl_init;

}  // namespace

extern "C" bool fileconvert_gui_test_static_package_registered()
{
    return cpfq_auto_cpfq_tcl_init.is_registered();
}

// Acts on later registrations alone; a package already provided stays. The switch keeps its state
// until called again with false, so a test that sets it must reset it.
extern "C" void fileconvert_gui_test_refuse_tcl_package(bool on)
{
    g_refuse_package = on;
}
