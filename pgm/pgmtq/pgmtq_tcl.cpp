// The Tcl package "::zentrel::pgmtq" of the chain test window module.
#include "pgmtq_tcl.h"

#include "genutil.h"
#include "messaging.h"
#include "tclbind.h"

namespace {

const char k_package[] = "::zentrel::pgmtq";
const char k_version[] = "1.0";

const VTCL_CALLBACK pgmtq_tcl_callbacks[] = {
    {nullptr, nullptr, nullptr},
};

bool g_refuse_package = false;

}  // namespace

extern "C" void chaintest_gui_test_refuse_tcl_package(bool on)
{
    g_refuse_package = on;
}

extern "C" int Pgmtq_Init(Tcl_Interp*)
{
    if (g_refuse_package)
        return TCL_ERROR;
    vtcl_begin_package_setup(k_package, k_version, nullptr, nullptr, false);
    vtcl_register_callbacks(pgmtq_tcl_callbacks);
    vtcl_end_package_setup();
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        MSG_INTERNAL_ERROR::report("A Tcl interpreter must exist before registering ::zentrel::pgmtq!", "PGMTQ",
                                   "pgmtq", __LINE__);
    return Tcl_PkgProvideEx(interp, k_package, k_version, nullptr);
}

extern "C" int Pgmtq_Unload(Tcl_Interp*)
{
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        return TCL_OK;
    vtcl_begin_package_setup(k_package, k_version, "chaintest_gui", "pgmtq", true);
    vtcl_unregister_package(interp);
    return vtcl_end_package_setup();
}

PGMTQ_AUTO_PGMTQ_TCL_INIT::PGMTQ_AUTO_PGMTQ_TCL_INIT()
{
    if (!vtcl_is_dynamically_loading())
        Tcl_StaticPackage(nullptr, "Pgmtq", Pgmtq_Init, nullptr);
}

PGMTQ_AUTO_PGMTQ_TCL_INIT::~PGMTQ_AUTO_PGMTQ_TCL_INIT()
{
    if (gen_get_is_qt())
        Pgmtq_Unload(nullptr);
}
