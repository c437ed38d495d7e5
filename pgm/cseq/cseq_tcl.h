// The module's Tcl package: the static package "Cseq" registered at load,
// whose init provides "::zentrel::cseq" 1.0, which the frame factory
// requires (the commands come with the window's automation).
#pragma once

#include <tcl.h>

extern "C" int Cseq_Init(Tcl_Interp* interp);
extern "C" int Cseq_Unload(Tcl_Interp* interp);

// Registers the static package at module load (unless Tcl's own `load` is
// loading the module) and unregisters it at unload in a GUI process.
class CSEQ_AUTO_CSEQ_TCL_INIT
{
public:
    CSEQ_AUTO_CSEQ_TCL_INIT();
    ~CSEQ_AUTO_CSEQ_TCL_INIT();
    CSEQ_AUTO_CSEQ_TCL_INIT(const CSEQ_AUTO_CSEQ_TCL_INIT&) = delete;
    CSEQ_AUTO_CSEQ_TCL_INIT& operator=(const CSEQ_AUTO_CSEQ_TCL_INIT&) = delete;
};

// Test hook: while on, the package refuses to initialise, as when its
// registration is missing.
extern "C" void pinstate_gui_test_refuse_tcl_package(bool on);
