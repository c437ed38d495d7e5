// The Tcl package "::zentrel::cpfq" of the converter window module.
#include "cpfq_tcl.h"

#include "cpfq_internal_error.h"
#include "genutil.h"
#include "tclbind.h"

namespace {

const char k_package[] = "::zentrel::cpfq";
const char k_version[] = "1.0";

const VTCL_CALLBACK cpfq_tcl_callbacks[] = {
    {nullptr, nullptr, nullptr},
};

bool g_refuse_package = false;

}  // namespace

extern "C" void fileconvert_gui_test_refuse_tcl_package(bool on)
{
    g_refuse_package = on;
}

extern "C" int Cpfq_Init(Tcl_Interp*)
{
    if (g_refuse_package)
        return TCL_ERROR;
    vtcl_begin_package_setup(k_package, k_version, nullptr, nullptr, false);
    vtcl_register_callbacks(cpfq_tcl_callbacks);
    vtcl_end_package_setup();
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        MSG_INTERNAL_ERROR::report("A Tcl interpreter must exist before registering ::zentrel::cpfq!", "CPFQ",
                                   "cpfq", __LINE__);
    return Tcl_PkgProvideEx(interp, k_package, k_version, nullptr);
}

extern "C" int Cpfq_Unload(Tcl_Interp*)
{
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        return TCL_OK;
    vtcl_begin_package_setup(k_package, k_version, "fileconvert_gui", "cpfq", true);
    vtcl_unregister_package(interp);
    return vtcl_end_package_setup();
}

CPFQ_AUTO_CPFQ_TCL_INIT::CPFQ_AUTO_CPFQ_TCL_INIT()
{
    if (!vtcl_is_dynamically_loading())
        Tcl_StaticPackage(nullptr, "Cpfq", Cpfq_Init, nullptr);
}

CPFQ_AUTO_CPFQ_TCL_INIT::~CPFQ_AUTO_CPFQ_TCL_INIT()
{
    if (gen_get_is_qt())
        Cpfq_Unload(nullptr);
}
