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

// A command's procedure (the shared layer's: argument step, then the body
// that follows the macro).
#define PGMTQ_TCL_COMMAND(name) VTCL_AUTO_COMMAND(pgmtq, name)

// A value in double quotes, quoted inside them as Tcl needs.
std::string pgmtq_tcl_quoted(const std::string& value);
