// The command table of the package "::zentrel::pgmtq" and its view of the
// binding's argument layer: every command's rows in increasing argument
// number, the name table, and per command the argument step and the lookup
// its record names.
#include "pgmtq_tcl_args_auto.h"

#include "tclbind.h"

namespace {

// Indexed by the enum's numbers, so a word stands at the place of its number:
// PGMTQ_AUTO_ARG_ITERATION is 5 and reads "iter". Place 0 stays empty for "none matched". A new
// argument needs its enum entry and its word at the same place; one missing word would leave a
// null pointer at the end, which still compiles.
constexpr const char* argument_names[PGMTQ_AUTO_ARG_EMPTY] = {
    "", "h", "help", "long_help", "index", "iter", "limited", "path", "select", "tab", "tdi", "tdo", "value"};

// Arguments are optional unless the third parameter says otherwise; the last two fields stay null
// for every row here.
constexpr VTCL_ARG_DEFINITION row(int32_t argument, int32_t kind, bool optional = true)
{
    return {argument, kind, optional ? VTCL_ARG_OPTIONAL : 0, nullptr, nullptr};
}
// Closes each row list, as the command table passes no row counts. Its number 0 is the enum's
// "none matched", so no real argument can be mistaken for it.
constexpr VTCL_ARG_DEFINITION end{0, 0, 0, nullptr, nullptr};
// Gives row()'s false a readable name where it is passed.
constexpr bool required = false;

constexpr VTCL_ARG_DEFINITION no_args[] = {end};
constexpr VTCL_ARG_DEFINITION select_args[] = {row(PGMTQ_AUTO_ARG_SELECT, VTCL_ARG_ONE), end};
constexpr VTCL_ARG_DEFINITION tab_args[] = {row(PGMTQ_AUTO_ARG_TAB, VTCL_ARG_INT), end};
constexpr VTCL_ARG_DEFINITION iteration_args[] = {row(PGMTQ_AUTO_ARG_ITERATION, VTCL_ARG_UINT),
                                                  row(PGMTQ_AUTO_ARG_LIMITED, VTCL_ARG_FLAG), end};
// The package's one required argument; the playing command and the dialog's answering command
// share this list.
constexpr VTCL_ARG_DEFINITION path_args[] = {row(PGMTQ_AUTO_ARG_PATH, VTCL_ARG_ONE, required), end};
constexpr VTCL_ARG_DEFINITION index_args[] = {row(PGMTQ_AUTO_ARG_INDEX, VTCL_ARG_UINT), end};
// The clock value comes last because its number is 12, after TDI (10) and TDO (11), whatever order
// a script types them in.
constexpr VTCL_ARG_DEFINITION clock_args[] = {row(PGMTQ_AUTO_ARG_TDI, VTCL_ARG_ONE),
                                              row(PGMTQ_AUTO_ARG_TDO, VTCL_ARG_ONE),
                                              row(PGMTQ_AUTO_ARG_VALUE, VTCL_ARG_UINT), end};

// One name yields both the procedure and the Tcl word, so the two cannot drift apart.
#define PGMTQ_AUTO_ROW(name, rows) {pgmtq_##name, "pgmtq_" #name, rows}
// An entry's place is its slot, and must equal the slot number PGMTQ_AUTO_COMMANDS gives the same
// name. With two entries swapped, a command's argument step would work with the other command's
// rows.
constexpr VTCL_AUTO_COMMAND commands[] = {
    PGMTQ_AUTO_ROW(frame_trigger_jtag_setup, select_args),
    PGMTQ_AUTO_ROW(frame_trigger_tab_selection, tab_args),
    PGMTQ_AUTO_ROW(frame_trigger_integrity_test_chain, no_args),
    PGMTQ_AUTO_ROW(frame_trigger_integrity_iteration_test, iteration_args),
    PGMTQ_AUTO_ROW(frame_trigger_integrity_run_start, no_args),
    PGMTQ_AUTO_ROW(frame_trigger_integrity_run_stop, no_args),
    PGMTQ_AUTO_ROW(frame_trigger_debugging_open_chain_log, path_args),
    PGMTQ_AUTO_ROW(frame_trigger_debugging_run, no_args),
    PGMTQ_AUTO_ROW(frame_trigger_debugging_command_selection, index_args),
    PGMTQ_AUTO_ROW(frame_trigger_debugging_tap_state_selection, index_args),
    PGMTQ_AUTO_ROW(frame_trigger_debugging_set_clock, clock_args),
    PGMTQ_AUTO_ROW(frame_trigger_close, no_args),
    PGMTQ_AUTO_ROW(dlg_trigger_file_dialog, path_args),
    PGMTQ_AUTO_ROW(modal_dialog_accept, no_args),
    PGMTQ_AUTO_ROW(dlg_trigger_jtag_setup, select_args),
};
#undef PGMTQ_AUTO_ROW

// Serves as the template argument of VTCL_AUTO below, which ties the layer to this table at
// compile time.
constexpr VTCL_AUTO_PACKAGE package = {
    PGMTQ_AUTO_SHORT_PKG_PGMTQ,
    PGMTQ_AUTO_LONG_PKG_PGMTQ,
    "1.0",
    "chaintest_gui",
    "Pgmtq",
    "PGMTQ",
    "pgm/pgmtq/pgmtq_tcl_args_auto",
    argument_names,
    PGMTQ_AUTO_ARG_EMPTY,
    nullptr,
    1,
    commands,
    int(sizeof commands / sizeof commands[0]),
};
// Checks the count alone; the order against the slot numbers has to be kept by hand.
static_assert(sizeof commands / sizeof commands[0] == 15);

// Asked for at each use, not kept in a variable: the package object's constructor needs it at
// module load, when a variable set at run time in this file might not be ready.
VTCL_AUTO_LAYER& layer()
{
    return VTCL_AUTO<package>::layer();
}

bool g_refuse_package = false;

}  // namespace

const char* pgmtq_auto_get_string_by_argument_enum(PGMTQ_AUTO_ARGUMENT_ENUM value)
{
    return layer().get_string_by_argument_enum(value);
}

PGMTQ_AUTO_ARGUMENT_ENUM pgmtq_auto_get_argument_enum_by_string(const char* text)
{
    return PGMTQ_AUTO_ARGUMENT_ENUM(layer().get_argument_enum_by_string(text));
}

bool pgmtq_auto_exists_argument_enum_by_string(const char* text)
{
    return layer().exists_argument_enum_by_string(text);
}

PGMTQ_AUTO_ARGUMENT_ENUM pgmtq_auto_get_argument_enum_by_substring(int slot, const char* text)
{
    return PGMTQ_AUTO_ARGUMENT_ENUM(layer().get_argument_enum_by_substring(slot, text));
}

const VTCL_CMD_DEFINITION* pgmtq_auto_definition(int slot)
{
    return layer().definition(slot);
}

// Fixes the slot number inside each pair of functions: slot 11 makes
// pgmtq_init_frame_trigger_close, which calls init_command(11, ...).
#define PGMTQ_AUTO_DEFINE(slot, name)                                                  \
    int pgmtq_init_##name(VTCL_ARGS* args, bool* flag, int count, const char** words)  \
    {                                                                                  \
        return layer().init_command(slot, args, flag, count, words);                   \
    }                                                                                  \
    int pgmtq_auto_get_##name##_argument_enum_by_string(const char* text)              \
    {                                                                                  \
        return layer().get_command_argument_enum_by_string(slot, text);                \
    }
PGMTQ_AUTO_COMMANDS(PGMTQ_AUTO_DEFINE)
#undef PGMTQ_AUTO_DEFINE

int pgmtq_pgmtq_register_tcl()
{
    // Checked before the layer is touched, so a refusal registers nothing; Pgmtq_Init still
    // answers TCL_OK. Unregistering does not look at the flag.
    if (g_refuse_package)
        return TCL_ERROR;
    return layer().register_tcl();
}

int pgmtq_pgmtq_unregister_tcl()
{
    return layer().unregister_tcl();
}

// The answer is TCL_OK whatever providing gave: Tcl then reports a package
// that was not provided as missing.
extern "C" int Pgmtq_Init(Tcl_Interp*)
{
    pgmtq_pgmtq_register_tcl();
    return TCL_OK;
}

extern "C" int Pgmtq_Unload(Tcl_Interp*)
{
    pgmtq_pgmtq_unregister_tcl();
    return TCL_OK;
}

PGMTQ_AUTO_PGMTQ_TCL_INIT::PGMTQ_AUTO_PGMTQ_TCL_INIT() : VTCL_AUTO_STATIC_PACKAGE(layer(), Pgmtq_Init, Pgmtq_Unload)
{
}

extern "C" void chaintest_gui_test_refuse_tcl_package(bool on)
{
    g_refuse_package = on;
}
