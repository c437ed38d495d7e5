// The module's Tcl package "::zentrel::fidq" 1.0. Its command
//   injection -user "@<device>=<faults>[@<device>=<faults>...]"
// injects the faults into the devices of the open fault-injection window
// before it returns. The commands that prepare the chain as the window's
// buttons do:
//   fidq_frame_trigger_auto_detect                     Auto Detect
//   fidq_frame_trigger_change_file -position N -path F [-smh M]
//       the programming file (and its sensitivity map) of the device at
//       position N (0 nearest TDI) attached, the device marked for
//       programming
//   fidq_frame_trigger_start_program                   Start, waited for
// Each fails with TCL_ERROR and the reason when it did not do what it
// names (no hardware set up, no chain scanned, a file the device refused, a
// job running); the programming run answers "ok" or "failed" and the id of
// the window's final word on it. The static package "Fidq" is registered
// when the module is loaded; the window's factory requires it.
//
// The command answers TCL_ERROR with a clear result when no fault-injection
// window is open, while the window runs a job, for an empty or refused
// fault list, when no device of the list takes fault injection (devices
// without it, or without a design, are passed over) and when an injection
// run failed; the argument errors and
// help are the binding's. The common library's boolean setting 0
// (FID_ALLOW_USER_SPECIFIED_FAULTS, default on) is read once per process at
// the first call; while it is off the command does nothing.
#pragma once

#include "vtcl_auto.h"

#include <tcl.h>

// Argument numbers of the package's commands.
enum FIDQ_AUTO_ARGUMENT_ENUM
{
    FIDQ_AUTO_ARG_NONE_MATCHED = 0,
    FIDQ_AUTO_ARG_H = 1,
    FIDQ_AUTO_ARG_HELP = 2,
    FIDQ_AUTO_ARG_LONG_HELP = 3,
    FIDQ_AUTO_ARG_USER_ENUM = 4,
    FIDQ_AUTO_ARG_PATH_ENUM = 5,
    FIDQ_AUTO_ARG_POSITION_ENUM = 6,
    FIDQ_AUTO_ARG_SMH_ENUM = 7,
    FIDQ_AUTO_ARG_EMPTY = 8,
};
constexpr char FIDQ_AUTO_ARG_USER[] = "user";

extern "C" int Fidq_Init(Tcl_Interp* interp);
extern "C" int Fidq_Unload(Tcl_Interp* interp);
extern "C" int fidq_fidq_register_tcl();
extern "C" int fidq_fidq_unregister_tcl();

extern "C" const char* fidq_auto_get_string_by_argument_enum(int value);
extern "C" bool fidq_auto_exists_argument_enum_by_string(const char* name);
extern "C" int fidq_auto_get_argument_enum_by_string(const char* name);
extern "C" int fidq_auto_get_injection_argument_enum_by_string(const char* name);

int fidq_injection(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int fidq_frame_trigger_auto_detect(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int fidq_frame_trigger_change_file(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int fidq_frame_trigger_start_program(ClientData data, Tcl_Interp* interp, int argc, const char** argv);

// Registers the static package at module load (unless Tcl's own `load` is
// loading the module) and unregisters it at unload in a Qt application.
class FIDQ_AUTO_FIDQ_TCL_INIT : public VTCL_AUTO_STATIC_PACKAGE
{
public:
    FIDQ_AUTO_FIDQ_TCL_INIT();
};

// Test hooks: while on, the package refuses to initialise, as when its
// registration is missing; the number of reads of the enabling setting.
extern "C" void fid_gui_test_refuse_tcl_package(bool on);
extern "C" int fid_gui_test_enabling_reads();
