// The Tcl package "::zentrel::pgmwq" of the programmer window module.
#include "pgmwq_tcl.h"

#include "genutil.h"
#include "messaging.h"
#include "tclbind.h"

namespace {

const char k_package[] = "::zentrel::pgmwq";
const char k_version[] = "1.0";

const VTCL_CALLBACK pgmwq_tcl_callbacks[] = {
    {nullptr, nullptr, nullptr},
};

bool g_refuse_package = false;

}  // namespace

extern "C" void prog_gui_test_refuse_tcl_package(bool on)
{
    g_refuse_package = on;
}

extern "C" int Pgmwq_Init(Tcl_Interp*)
{
    if (g_refuse_package)
        return TCL_ERROR;
    vtcl_begin_package_setup(k_package, k_version, nullptr, nullptr, false);
    vtcl_register_callbacks(pgmwq_tcl_callbacks);
    vtcl_end_package_setup();
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        MSG_INTERNAL_ERROR::report("A Tcl interpreter must exist before registering ::zentrel::pgmwq!", "PGMWQ",
                                   "pgmwq", __LINE__);
    return Tcl_PkgProvideEx(interp, k_package, k_version, nullptr);
}

extern "C" int Pgmwq_Unload(Tcl_Interp*)
{
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        return TCL_OK;
    vtcl_begin_package_setup(k_package, k_version, "prog_gui", "pgmwq", true);
    vtcl_unregister_package(interp);
    return vtcl_end_package_setup();
}

PGMWQ_AUTO_PGMWQ_TCL_INIT::PGMWQ_AUTO_PGMWQ_TCL_INIT()
{
    if (!vtcl_is_dynamically_loading())
        Tcl_StaticPackage(nullptr, "Pgmwq", Pgmwq_Init, nullptr);
}

PGMWQ_AUTO_PGMWQ_TCL_INIT::~PGMWQ_AUTO_PGMWQ_TCL_INIT()
{
    if (gen_get_is_qt())
        Pgmwq_Unload(nullptr);
}
