// The module's Tcl package: the static package "Pgmwq" registered at load,
// whose init provides "::zentrel::pgmwq" (commands come with the window's
// automation).
#pragma once

#include <tcl.h>

extern "C" int Pgmwq_Init(Tcl_Interp* interp);
extern "C" int Pgmwq_Unload(Tcl_Interp* interp);

// Registers the static package at module load (unless Tcl's own `load` is
// loading the module) and unregisters it at unload.
class PGMWQ_AUTO_PGMWQ_TCL_INIT
{
public:
    PGMWQ_AUTO_PGMWQ_TCL_INIT();
    ~PGMWQ_AUTO_PGMWQ_TCL_INIT();
    PGMWQ_AUTO_PGMWQ_TCL_INIT(const PGMWQ_AUTO_PGMWQ_TCL_INIT&) = delete;
    PGMWQ_AUTO_PGMWQ_TCL_INIT& operator=(const PGMWQ_AUTO_PGMWQ_TCL_INIT&) = delete;
};

// Test hook: while on, the package refuses to initialise, as when its
// registration is missing.
extern "C" void prog_gui_test_refuse_tcl_package(bool on);
