// The module's Tcl package: the static package "Cpfq" registered at load,
// whose init provides "::zentrel::cpfq" 1.0 (its commands come with the
// window's automation).
#pragma once

#include <tcl.h>

extern "C" int Cpfq_Init(Tcl_Interp* interp);
extern "C" int Cpfq_Unload(Tcl_Interp* interp);

// Registers the static package at module load (unless Tcl's own `load` is
// loading the module) and unregisters it at unload in a Qt application.
class CPFQ_AUTO_CPFQ_TCL_INIT
{
public:
    CPFQ_AUTO_CPFQ_TCL_INIT();
    ~CPFQ_AUTO_CPFQ_TCL_INIT();
    CPFQ_AUTO_CPFQ_TCL_INIT(const CPFQ_AUTO_CPFQ_TCL_INIT&) = delete;
    CPFQ_AUTO_CPFQ_TCL_INIT& operator=(const CPFQ_AUTO_CPFQ_TCL_INIT&) = delete;
};

// Test hook: while on, the package refuses to initialise, as when its
// registration is missing.
extern "C" void fileconvert_gui_test_refuse_tcl_package(bool on);
