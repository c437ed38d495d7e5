// The diagnostics window's Tcl package "::zentrel::pgmdq": the static
// package "Pgmdq" registered at module load, its commands and the
// translators of their argument names, all from the binding's argument
// layer (vtcl_auto.h). `pgmdq_frame_dummy` only checks its words; the
// commands that run the board-test page as its buttons do are
//   pgmdq_frame_trigger_set_hardware [-rig CABLE] [-dut CABLE]
//       the hardware of the rig side and of the DUT side, by the cable's name
//   pgmdq_frame_trigger_create_test [-dut DUT] [-scheme S] [-vccpgm V]
//                                   [-flash M] [-freq F]
//       the selectors set to the texts the page offers, then Create Test
//   pgmdq_frame_trigger_run_test [-generate] [-skip_flash]
//       Run Test, its process dialog answered (every generation step skipped
//       unless -generate; flash programming skipped with -skip_flash)
// Each fails with TCL_ERROR and the reason when it did not do what it
// names; the run answers the list "ok"|"failed", the id of the window's
// final word and the verdict (the failing results with their details), with
// TCL_ERROR when a test failed or none ran.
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
    PGMDQ_AUTO_ARG_RIG = 4,
    PGMDQ_AUTO_ARG_DUT = 5,
    PGMDQ_AUTO_ARG_SCHEME = 6,
    PGMDQ_AUTO_ARG_VCCPGM = 7,
    PGMDQ_AUTO_ARG_FLASH = 8,
    PGMDQ_AUTO_ARG_FREQ = 9,
    PGMDQ_AUTO_ARG_GENERATE = 10,
    PGMDQ_AUTO_ARG_SKIP_FLASH = 11,
    PGMDQ_AUTO_ARG_EMPTY = 12,
};

extern "C" int Pgmdq_Init(Tcl_Interp* interp);
extern "C" int Pgmdq_Unload(Tcl_Interp* interp);
int pgmdq_pgmdq_register_tcl();
int pgmdq_pgmdq_unregister_tcl();

// The name of values 1 to PGMDQ_AUTO_ARG_EMPTY - 1; any other value is an
// internal error.
const char* pgmdq_auto_get_string_by_argument_enum(int value);
bool pgmdq_auto_exists_argument_enum_by_string(const char* text);
// 4 for a null or empty text, the value of an exact name, else 0.
int pgmdq_auto_get_argument_enum_by_string(const char* text);
// The exact name first, then the command's abbreviations ("he", "l", ...).
int pgmdq_auto_get_frame_dummy_argument_enum_by_string(const char* text);

// The command procedures (pgmdq_tcl.cpp).
int pgmdq_frame_dummy(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmdq_frame_trigger_set_hardware(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmdq_frame_trigger_create_test(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pgmdq_frame_trigger_run_test(ClientData data, Tcl_Interp* interp, int argc, const char** argv);

class VTCL_ARGS;
int pgmdq_init_frame_dummy(VTCL_ARGS* args, bool* flag, int count, const char** words);
int pgmdq_init_frame_trigger_set_hardware(VTCL_ARGS* args, bool* flag, int count, const char** words);
int pgmdq_init_frame_trigger_create_test(VTCL_ARGS* args, bool* flag, int count, const char** words);
int pgmdq_init_frame_trigger_run_test(VTCL_ARGS* args, bool* flag, int count, const char** words);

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
