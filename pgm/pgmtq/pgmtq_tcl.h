// What the bodies of the package's commands share: the calling convention,
// the chain test window the framework names as its main frame, and the
// answers registered with the framework's test mode.
//
// Values that an answer carries are quoted for Tcl (vtcl_quote inside the
// double quotes): a path holding $, [, ], \ or a double quote reaches the
// answering command as one literal word, while a plain value reads exactly
// as the bare value in double quotes.
#pragma once

#include "pgmtq_tcl_args_auto.h"

#include <functional>
#include <string>

class PGMTQ_FRAME_WND;

using PGMTQ_TCL_INIT = int (*)(VTCL_ARGS* args, bool* flag, int count, const char** words);

// The argument step, then the body when the words were valid and no help
// was served; the status is the step's or the body's.
int pgmtq_tcl_run(PGMTQ_TCL_INIT init, int argc, const char** argv, const std::function<int(const VTCL_ARGS&)>& body);

// A command's procedure: its argument step, then the body that follows the
// macro, which returns the command's status.
#define PGMTQ_TCL_COMMAND(name)                                                                              \
    static int pgmtq_body_##name(Tcl_Interp* interp, const VTCL_ARGS& args);                                 \
    int pgmtq_##name(ClientData, Tcl_Interp* interp, int argc, const char** argv)                            \
    {                                                                                                        \
        return pgmtq_tcl_run(pgmtq_init_##name, argc, argv,                                                  \
                             [interp](const VTCL_ARGS& args) { return pgmtq_body_##name(interp, args); });   \
    }                                                                                                        \
    static int pgmtq_body_##name([[maybe_unused]] Tcl_Interp* interp, [[maybe_unused]] const VTCL_ARGS& args)

// A value in double quotes, quoted inside them as Tcl needs.
std::string pgmtq_tcl_quoted(const std::string& value);
