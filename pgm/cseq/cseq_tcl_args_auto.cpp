// The command table of the package "::zentrel::cseq" and its view of the
// binding's argument layer: every command's rows in increasing argument
// number, the name table, and per command the argument step and the lookup
// its record names.
#include "cseq_tcl_args_auto.h"

#include "tclbind.h"

namespace {

// Indexed by CSEQ_AUTO_ARGUMENT_ENUM, so the order must follow the enum: "path" stands at 7, as
// CSEQ_AUTO_ARG_PATH does. Place 0 is empty because 0 means no match. The enum's last value, 11,
// gives the size: a name too many does not compile, while a missing one would leave a null pointer
// at the end.
constexpr const char* argument_names[CSEQ_AUTO_ARG_EMPTY] = {
    "", "h", "help", "long_help", "cell", "device", "family", "path", "reject", "select_device", "answer"};

constexpr VTCL_ARG_DEFINITION flag(int32_t argument)
{
    return {argument, VTCL_ARG_FLAG, VTCL_ARG_OPTIONAL, nullptr, nullptr};
}
// Takes one value. An argument that must be given is marked by the absence of VTCL_ARG_OPTIONAL,
// so its third field is 0.
constexpr VTCL_ARG_DEFINITION text(int32_t argument, bool optional = true)
{
    return {argument, VTCL_ARG_ONE, optional ? VTCL_ARG_OPTIONAL : 0, nullptr, nullptr};
}
constexpr VTCL_ARG_DEFINITION list(int32_t argument)
{
    return {argument, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr};
}
// Closes a row list. The table keeps only a pointer to the first row, so the length is lost and
// each list needs this row; no real argument has number 0.
constexpr VTCL_ARG_DEFINITION end{0, 0, 0, nullptr, nullptr};
// Passed as the optional parameter of text(), hence false: text(CSEQ_AUTO_ARG_PATH, required)
// yields a row without the optional mark.
constexpr bool required = false;

constexpr VTCL_ARG_DEFINITION no_args[] = {end};
constexpr VTCL_ARG_DEFINITION frame_select_device_args[] = {text(CSEQ_AUTO_ARG_DEVICE), text(CSEQ_AUTO_ARG_FAMILY),
                                                            flag(CSEQ_AUTO_ARG_REJECT), end};
constexpr VTCL_ARG_DEFINITION open_file_args[] = {text(CSEQ_AUTO_ARG_DEVICE), text(CSEQ_AUTO_ARG_FAMILY),
                                                  text(CSEQ_AUTO_ARG_PATH),   flag(CSEQ_AUTO_ARG_REJECT),
                                                  flag(CSEQ_AUTO_ARG_SELECT_DEVICE), end};
constexpr VTCL_ARG_DEFINITION path_optional[] = {text(CSEQ_AUTO_ARG_PATH), end};
constexpr VTCL_ARG_DEFINITION path_required[] = {text(CSEQ_AUTO_ARG_PATH, required), end};
// Rows go by argument number, not by alphabet: path is 7 and answer is 10, so answer comes second.
constexpr VTCL_ARG_DEFINITION close_args[] = {text(CSEQ_AUTO_ARG_PATH), text(CSEQ_AUTO_ARG_ANSWER), end};
// The row sets no number of values. The command's body checks that there are exactly two, a row
// and a column, and also reports a missing -cell.
constexpr VTCL_ARG_DEFINITION cell_args[] = {list(CSEQ_AUTO_ARG_CELL), end};
constexpr VTCL_ARG_DEFINITION dlg_select_device_args[] = {
    text(CSEQ_AUTO_ARG_DEVICE, required), text(CSEQ_AUTO_ARG_FAMILY, required), text(CSEQ_AUTO_ARG_PATH),
    flag(CSEQ_AUTO_ARG_SELECT_DEVICE), end};

// Makes the procedure and the command word from one name, so the two cannot differ:
// frame_trigger_save gives the function cseq_frame_trigger_save and the word
// "cseq_frame_trigger_save".
#define CSEQ_AUTO_ROW(name, rows) {cseq_##name, "cseq_" #name, rows}
// A row's position is its slot and must equal the number in CSEQ_AUTO_COMMANDS: cell_args stands
// at index 4, the slot that cseq_init_frame_trigger_cell_changed passes. A new command goes at the
// end of both lists.
constexpr VTCL_AUTO_COMMAND commands[] = {
    CSEQ_AUTO_ROW(frame_trigger_select_device, frame_select_device_args),
    CSEQ_AUTO_ROW(frame_trigger_open_file, open_file_args),
    CSEQ_AUTO_ROW(frame_trigger_save, path_optional),
    CSEQ_AUTO_ROW(frame_trigger_save_as, path_required),
    CSEQ_AUTO_ROW(frame_trigger_cell_changed, cell_args),
    CSEQ_AUTO_ROW(dlg_trigger_select_device, dlg_select_device_args),
    CSEQ_AUTO_ROW(dlg_trigger_file_dialog, path_required),
    CSEQ_AUTO_ROW(modal_dialog_accept, no_args),
    CSEQ_AUTO_ROW(frame_trigger_close, close_args),
};
#undef CSEQ_AUTO_ROW

// The values are matched to the record's fields by position. It has to stay constexpr, since
// layer() uses it as a template argument.
constexpr VTCL_AUTO_PACKAGE package = {
    CSEQ_AUTO_SHORT_PKG_CSEQ,
    CSEQ_AUTO_LONG_PKG_CSEQ,
    "1.0",
    "pinstate_gui",
    "Cseq",
    "CSEQ",
    "cseq_tcl_args_auto",
    argument_names,
    CSEQ_AUTO_ARG_EMPTY,
    nullptr,  // no keywords
    1,
    commands,
    int(sizeof commands / sizeof commands[0]),
};
// Catches a row added or dropped without its slot, but compares the count only; two swapped rows
// would still compile.
static_assert(sizeof commands / sizeof commands[0] == 9);

VTCL_AUTO_LAYER& layer()
{
    return VTCL_AUTO<package>::layer();
}

bool g_refuse_package = false;

}  // namespace

const char* cseq_auto_get_string_by_argument_enum(int value)
{
    return layer().get_string_by_argument_enum(value);
}

int cseq_auto_get_argument_enum_by_string(const char* text)
{
    return layer().get_argument_enum_by_string(text);
}

bool cseq_auto_exists_argument_enum_by_string(const char* text)
{
    return layer().exists_argument_enum_by_string(text);
}

int cseq_auto_get_argument_enum_by_substring(int slot, const char* text)
{
    return layer().get_argument_enum_by_substring(slot, text);
}

const VTCL_CMD_DEFINITION* cseq_auto_definition(int slot)
{
    return layer().definition(slot);
}

// Expands to two functions per command that differ only in the slot they hand on. For slot 2 they
// are cseq_init_frame_trigger_save and cseq_auto_get_frame_trigger_save_argument_enum_by_string.
#define CSEQ_AUTO_DEFINE(slot, name)                                                 \
    int cseq_init_##name(VTCL_ARGS* args, bool* flag, int count, const char** words) \
    {                                                                                \
        return layer().init_command(slot, args, flag, count, words);                 \
    }                                                                                \
    int cseq_auto_get_##name##_argument_enum_by_string(const char* text)             \
    {                                                                                \
        return layer().get_command_argument_enum_by_string(slot, text);              \
    }
CSEQ_AUTO_COMMANDS(CSEQ_AUTO_DEFINE)
#undef CSEQ_AUTO_DEFINE

int cseq_cseq_register_tcl()
{
    return layer().register_tcl();
}

int cseq_cseq_unregister_tcl()
{
    return layer().unregister_tcl();
}

// The answer is TCL_OK whatever providing gave: Tcl then reports a package
// that was not provided as missing. A refusal of the test hook fails the
// load itself, so that Tcl loads the static package again once it ends.
extern "C" int Cseq_Init(Tcl_Interp*)
{
    // Tested before registering, so a refused load leaves nothing registered by this call.
    if (g_refuse_package)
        return TCL_ERROR;
    cseq_cseq_register_tcl();
    return TCL_OK;
}

extern "C" int Cseq_Unload(Tcl_Interp*)
{
    cseq_cseq_unregister_tcl();
    return TCL_OK;
}

CSEQ_AUTO_CSEQ_TCL_INIT::CSEQ_AUTO_CSEQ_TCL_INIT() : VTCL_AUTO_STATIC_PACKAGE(layer(), Cseq_Init, Cseq_Unload) {}

namespace {

// Its constructor runs when the module is loaded and hands over the two entry points. The tables
// above are constants and the refusal flag has a constant initial value, so they are ready by
// then.
const CSEQ_AUTO_CSEQ_TCL_INIT cseq_auto_cseq_tcl_init;

}  // namespace

extern "C" void pinstate_gui_test_refuse_tcl_package(bool on)
{
    // Read only when Cseq_Init runs: setting it does not withdraw a package already provided, and
    // it stays set until called with false.
    g_refuse_package = on;
}
