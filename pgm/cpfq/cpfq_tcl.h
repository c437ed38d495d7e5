// What the bodies of the package's commands share (cpfq_tcl.cpp for the
// window, cpfq_test.cpp for its dialogs): the calling convention, the
// converter window the framework names as its main frame, and the answers
// registered with the framework's test mode.
//
// Values that an answer carries are quoted for Tcl: a path holding $, [, ],
// \ or a double quote reaches the answering command as one literal word,
// while a plain value reads exactly as the bare value in double quotes.
#pragma once

#include "cpfq_tcl_args_auto.h"

#include <functional>
#include <string>

class CPFQ_FRAME_WND;
// Sets the command's result (a copy) and answers TCL_OK.
int cpfq_tcl_result(Tcl_Interp* interp, const char* text);

// A command's procedure (the shared layer's: argument step, then the body
// that follows the macro).
#define CPFQ_TCL_COMMAND(name) VTCL_AUTO_COMMAND(cpfq, name)

// The framework's main frame window as a converter window; without one,
// the internal error "frame != NULL" of the source named.
CPFQ_FRAME_WND& cpfq_tcl_frame(const char* source, int line);

// A value in double quotes, quoted inside them as Tcl needs.
std::string cpfq_tcl_quoted(const std::string& value);
// A text argument; empty when not given.
std::string cpfq_tcl_text(const VTCL_ARGS& args, int argument);
// Registers the answer of the next modal dialog (test mode only).
void cpfq_tcl_answer(const std::string& text);
