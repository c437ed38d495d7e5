// The chain test window's Tcl package "::zentrel::pgmtq": the static package
// "Pgmtq" registered at module load (pgmtq.cpp builds its object last), the
// 15 commands' definitions in slot order, the translators of their argument
// names and each command's argument step, all from the binding's argument
// layer (vtcl_auto.h). The package has no value vocabulary. The command
// bodies are pgmtq_tcl.cpp; the operations they apply to the window are
// pgmtq_test.cpp.
#pragma once

#include <vtcl_auto.h>

#define PGMTQ_AUTO_LONG_PKG_PGMTQ "::zentrel::pgmtq"
#define PGMTQ_AUTO_SHORT_PKG_PGMTQ "pgmtq"

// The argument words, by number: their places in the name table.
enum PGMTQ_AUTO_ARGUMENT_ENUM
{
    PGMTQ_AUTO_ARG_NONE_MATCHED = 0,
    PGMTQ_AUTO_ARG_H,
    PGMTQ_AUTO_ARG_HELP,
    PGMTQ_AUTO_ARG_LONG_HELP,
    PGMTQ_AUTO_ARG_INDEX,
    PGMTQ_AUTO_ARG_ITERATION,  // "iter"
    PGMTQ_AUTO_ARG_LIMITED,
    PGMTQ_AUTO_ARG_PATH,
    PGMTQ_AUTO_ARG_SELECT,
    PGMTQ_AUTO_ARG_TAB,
    PGMTQ_AUTO_ARG_TDI,
    PGMTQ_AUTO_ARG_TDO,
    PGMTQ_AUTO_ARG_VALUE,
    PGMTQ_AUTO_ARG_EMPTY,  // 13: no name given
};

// The 15 commands by slot: X(slot, name without "pgmtq_").
#define PGMTQ_AUTO_COMMANDS(X)                        \
    X(0, frame_trigger_jtag_setup)                    \
    X(1, frame_trigger_tab_selection)                 \
    X(2, frame_trigger_integrity_test_chain)          \
    X(3, frame_trigger_integrity_iteration_test)      \
    X(4, frame_trigger_integrity_run_start)           \
    X(5, frame_trigger_integrity_run_stop)            \
    X(6, frame_trigger_debugging_open_chain_log)      \
    X(7, frame_trigger_debugging_run)                 \
    X(8, frame_trigger_debugging_command_selection)   \
    X(9, frame_trigger_debugging_tap_state_selection) \
    X(10, frame_trigger_debugging_set_clock)          \
    X(11, frame_trigger_close)                        \
    X(12, dlg_trigger_file_dialog)                    \
    X(13, modal_dialog_accept)                        \
    X(14, dlg_trigger_jtag_setup)

extern "C" int Pgmtq_Init(Tcl_Interp* interp);
extern "C" int Pgmtq_Unload(Tcl_Interp* interp);
int pgmtq_pgmtq_register_tcl();
int pgmtq_pgmtq_unregister_tcl();

// The shared translator: the name of a number (an illegal number is an
// internal error) and the number of an exact name (13 for a null or empty
// one, 0 for an unknown one).
const char* pgmtq_auto_get_string_by_argument_enum(PGMTQ_AUTO_ARGUMENT_ENUM value);
PGMTQ_AUTO_ARGUMENT_ENUM pgmtq_auto_get_argument_enum_by_string(const char* text);
bool pgmtq_auto_exists_argument_enum_by_string(const char* text);
// The abbreviation translator of a command's slot alone.
PGMTQ_AUTO_ARGUMENT_ENUM pgmtq_auto_get_argument_enum_by_substring(int slot, const char* text);

class VTCL_ARGS;

// Per command: its procedure (the body), its argument step and its lookup
// of an argument word (exact own or help name, else an abbreviation).
#define PGMTQ_AUTO_DECLARE(slot, name)                                                  \
    int pgmtq_##name(ClientData data, Tcl_Interp* interp, int argc, const char** argv); \
    int pgmtq_init_##name(VTCL_ARGS* args, bool* flag, int count, const char** words);  \
    int pgmtq_auto_get_##name##_argument_enum_by_string(const char* text);
PGMTQ_AUTO_COMMANDS(PGMTQ_AUTO_DECLARE)
#undef PGMTQ_AUTO_DECLARE

// The record the binding holds for a slot.
const VTCL_CMD_DEFINITION* pgmtq_auto_definition(int slot);

// Registers the static package at module load (unless Tcl's own `load` is
// loading the module) and unloads the package at unload in a GUI process.
class PGMTQ_AUTO_PGMTQ_TCL_INIT : public VTCL_AUTO_STATIC_PACKAGE
{
public:
    PGMTQ_AUTO_PGMTQ_TCL_INIT();
};

// Test hook: while on, the package refuses to be provided, as when its
// registration is missing.
extern "C" void chaintest_gui_test_refuse_tcl_package(bool on);
