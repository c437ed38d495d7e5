// The diagnostics window's Tcl package "::zentrel::pgmdq": the static
// package "Pgmdq" registered at module load, its one command
// `pgmdq_frame_dummy` (which only checks its words) and the translators of
// its argument names, all from the binding's argument layer (vtcl_auto.h).
#pragma once

#include <vtcl_auto.h>

#define PGMDQ_AUTO_LONG_PKG_PGMDQ "::zentrel::pgmdq"
#define PGMDQ_AUTO_SHORT_PKG_PGMDQ "pgmdq"

enum PGMDQ_AUTO_ARGUMENT_ENUM
{
    PGMDQ_AUTO_ARG_NONE_MATCHED = 0,
    PGMDQ_AUTO_ARG_H = 1,
    PGMDQ_AUTO_ARG_HELP = 2,
    PGMDQ_AUTO_ARG_LONG_HELP = 3,
    PGMDQ_AUTO_ARG_EMPTY = 4,
};

extern "C" int Pgmdq_Init(Tcl_Interp* interp);
extern "C" int Pgmdq_Unload(Tcl_Interp* interp);
int pgmdq_pgmdq_register_tcl();
int pgmdq_pgmdq_unregister_tcl();

// The name of values 1 to 3; any other value is an internal error.
const char* pgmdq_auto_get_string_by_argument_enum(int value);
bool pgmdq_auto_exists_argument_enum_by_string(const char* text);
// 4 for a null or empty text, the value of an exact name, else 0.
int pgmdq_auto_get_argument_enum_by_string(const char* text);
// The exact name first, then the command's abbreviations ("he", "l", ...).
int pgmdq_auto_get_frame_dummy_argument_enum_by_string(const char* text);

// The command procedure of `pgmdq_frame_dummy` (pgmdq_tcl.cpp).
int pgmdq_frame_dummy(ClientData data, Tcl_Interp* interp, int argc, const char** argv);

class VTCL_ARGS;
int pgmdq_init_frame_dummy(VTCL_ARGS* args, bool* flag, int count, const char** words);

// Registers the static package at module load (unless Tcl's own `load` is
// loading the module) and unloads the package at unload in a GUI process.
class PGMDQ_AUTO_PGMDQ_TCL_INIT : public VTCL_AUTO_STATIC_PACKAGE
{
public:
    PGMDQ_AUTO_PGMDQ_TCL_INIT();
};

// Test hooks: whether the load registered the static package, and a switch
// that makes the package refuse to be provided (as when it is missing).
extern "C" bool diag_gui_test_static_package_registered();
extern "C" void diag_gui_test_refuse_tcl_package(bool on);
