// The module's Tcl package: the static package "Pgmtq" registered at load,
// whose init provides "::zentrel::pgmtq" (commands come with the window's
// automation).
#pragma once

#include <tcl.h>

extern "C" int Pgmtq_Init(Tcl_Interp* interp);
extern "C" int Pgmtq_Unload(Tcl_Interp* interp);

// Registers the static package at module load (unless Tcl's own `load` is
// loading the module) and unregisters it at unload.
class PGMTQ_AUTO_PGMTQ_TCL_INIT
{
public:
    PGMTQ_AUTO_PGMTQ_TCL_INIT();
    ~PGMTQ_AUTO_PGMTQ_TCL_INIT();
    PGMTQ_AUTO_PGMTQ_TCL_INIT(const PGMTQ_AUTO_PGMTQ_TCL_INIT&) = delete;
    PGMTQ_AUTO_PGMTQ_TCL_INIT& operator=(const PGMTQ_AUTO_PGMTQ_TCL_INIT&) = delete;
};

// Test hook: while on, the package refuses to initialise, as when its
// registration is missing.
extern "C" void chaintest_gui_test_refuse_tcl_package(bool on);
