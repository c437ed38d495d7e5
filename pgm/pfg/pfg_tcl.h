// The generator window's Tcl package "::zentrel::pfg" 1.0, with which a
// script does what the window's user does:
//   pfg_frame_trigger_open_project -path p.pfg   opens a generator project
//   pfg_frame_trigger_generate                   Generate, waited for
//   pfg_frame_trigger_output_name -name N        types N into the Name box
//   pfg_frame_trigger_close ?-answer save|discard|cancel?
//                                                closes the window; a modified
//                                                project's question takes the
//                                                answer (none given: Cancel)
// The generation answers as the window's box does: "ok" and the box's text
// ("Successfully generated output file(s)."; the box has no message id);
// when nothing was generated TCL_ERROR with "failed", the id of the cause
// (the first error the generation posted, 0 when it posted none) and the
// text (the check's reason for a project it refuses). An open that fails,
// or no open generator window, is TCL_ERROR with the reason, and so is a
// close the window refused. The static package "Pfg" is registered when the
// module is loaded; the window's factory requires it.
#pragma once

#include "vtcl_auto.h"

#include <tcl.h>

// Argument numbers of the package's commands.
enum PFG_AUTO_ARGUMENT_ENUM
{
    PFG_AUTO_ARG_NONE_MATCHED = 0,
    PFG_AUTO_ARG_H = 1,
    PFG_AUTO_ARG_HELP = 2,
    PFG_AUTO_ARG_LONG_HELP = 3,
    PFG_AUTO_ARG_PATH = 4,
    PFG_AUTO_ARG_NAME = 5,
    PFG_AUTO_ARG_ANSWER = 6,
    PFG_AUTO_ARG_EMPTY = 7,
};

extern "C" int Pfg_Init(Tcl_Interp* interp);
extern "C" int Pfg_Unload(Tcl_Interp* interp);

int pfg_frame_trigger_open_project(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pfg_frame_trigger_generate(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pfg_frame_trigger_output_name(ClientData data, Tcl_Interp* interp, int argc, const char** argv);
int pfg_frame_trigger_close(ClientData data, Tcl_Interp* interp, int argc, const char** argv);

// Registers the static package at module load (unless Tcl's own `load` is
// loading the module) and unregisters it at unload in a Qt application.
class PFG_AUTO_PFG_TCL_INIT : public VTCL_AUTO_STATIC_PACKAGE
{
public:
    PFG_AUTO_PFG_TCL_INIT();
};
