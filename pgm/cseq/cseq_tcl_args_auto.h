// The pin state editor's Tcl package "::zentrel::cseq": the static package
// "Cseq" registered at module load, its 9 commands' definitions in slot
// order, the translator of their argument names and each command's
// argument step, all from the binding's argument layer (vtcl_auto.h). The
// command bodies are cseq_tcl.cpp; the operations they apply to the window
// are cseq_test.cpp. The package has no keyword arguments.
#pragma once

#include <vtcl_auto.h>

#define CSEQ_AUTO_LONG_PKG_CSEQ "::zentrel::cseq"
#define CSEQ_AUTO_SHORT_PKG_CSEQ "cseq"

// The argument words, by number: their places in the name table.
enum CSEQ_AUTO_ARGUMENT_ENUM
{
    CSEQ_AUTO_ARG_NONE_MATCHED = 0,
    CSEQ_AUTO_ARG_H,
    CSEQ_AUTO_ARG_HELP,
    CSEQ_AUTO_ARG_LONG_HELP,
    CSEQ_AUTO_ARG_CELL,
    CSEQ_AUTO_ARG_DEVICE,
    CSEQ_AUTO_ARG_FAMILY,
    CSEQ_AUTO_ARG_PATH,
    CSEQ_AUTO_ARG_REJECT,
    CSEQ_AUTO_ARG_SELECT_DEVICE,
    CSEQ_AUTO_ARG_ANSWER,
    CSEQ_AUTO_ARG_EMPTY,  // 11: no name given
};

// The 9 commands by slot: X(slot, name without "cseq_").
#define CSEQ_AUTO_COMMANDS(X)              \
    X(0, frame_trigger_select_device)      \
    X(1, frame_trigger_open_file)          \
    X(2, frame_trigger_save)               \
    X(3, frame_trigger_save_as)            \
    X(4, frame_trigger_cell_changed)       \
    X(5, dlg_trigger_select_device)        \
    X(6, dlg_trigger_file_dialog)          \
    X(7, modal_dialog_accept)              \
    X(8, frame_trigger_close)

extern "C" int Cseq_Init(Tcl_Interp* interp);
extern "C" int Cseq_Unload(Tcl_Interp* interp);
int cseq_cseq_register_tcl();
int cseq_cseq_unregister_tcl();

// The shared translator: the name of a number (an illegal number is an
// internal error) and the number of an exact name (10 for a null or empty
// one, 0 for an unknown one).
const char* cseq_auto_get_string_by_argument_enum(int value);
int cseq_auto_get_argument_enum_by_string(const char* text);
bool cseq_auto_exists_argument_enum_by_string(const char* text);
// The abbreviation translator of a command's slot alone.
int cseq_auto_get_argument_enum_by_substring(int slot, const char* text);

class VTCL_ARGS;

// Per command: its procedure (the body), its argument step and its lookup
// of an argument word (exact own or help name, else an abbreviation).
#define CSEQ_AUTO_DECLARE(slot, name)                                                   \
    int cseq_##name(ClientData data, Tcl_Interp* interp, int argc, const char** argv); \
    int cseq_init_##name(VTCL_ARGS* args, bool* flag, int count, const char** words);  \
    int cseq_auto_get_##name##_argument_enum_by_string(const char* text);
CSEQ_AUTO_COMMANDS(CSEQ_AUTO_DECLARE)
#undef CSEQ_AUTO_DECLARE

// The record the binding holds for a slot.
const VTCL_CMD_DEFINITION* cseq_auto_definition(int slot);

// Registers the static package at module load (unless Tcl's own `load` is
// loading the module) and unloads the package at unload in a GUI process.
class CSEQ_AUTO_CSEQ_TCL_INIT : public VTCL_AUTO_STATIC_PACKAGE
{
public:
    CSEQ_AUTO_CSEQ_TCL_INIT();
};

// Test hook: while on, the package refuses to be provided, as when its
// registration is missing.
extern "C" void pinstate_gui_test_refuse_tcl_package(bool on);
