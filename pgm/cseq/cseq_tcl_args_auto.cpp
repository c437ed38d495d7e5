// The Tcl package "::zentrel::cseq" of the pin state editor module.
#include "cseq_tcl.h"

#include "cseq.h"
#include "genutil.h"
#include "tclbind.h"

namespace {

const char k_source[] = "cseq_tcl_args_auto";
const char k_package[] = "::zentrel::cseq";
const char k_version[] = "1.0";

const VTCL_CALLBACK cseq_cseq_tcl_callbacks[] = {
    {nullptr, nullptr, nullptr},
};

bool g_refuse_package = false;

int cseq_cseq_register_tcl()
{
    vtcl_begin_package_setup(k_package, k_version, nullptr, nullptr, false);
    vtcl_register_callbacks(cseq_cseq_tcl_callbacks);
    vtcl_end_package_setup();
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        CSEQ_INTERNAL_ERROR("A Tcl interpreter must exist before registering ::zentrel::cseq!", k_source);
    return Tcl_PkgProvideEx(interp, k_package, k_version, nullptr);
}

int cseq_cseq_unregister_tcl()
{
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        CSEQ_INTERNAL_ERROR("A Tcl interpreter must exist before unregistering ::zentrel::cseq!", k_source);
    vtcl_begin_package_setup(k_package, k_version, "pinstate_gui", "cseq_cseq", true);
    vtcl_unregister_package(interp);
    return vtcl_end_package_setup();
}

const CSEQ_AUTO_CSEQ_TCL_INIT cseq_tcl_init;

}  // namespace

extern "C" void pinstate_gui_test_refuse_tcl_package(bool on)
{
    g_refuse_package = on;
}

extern "C" int Cseq_Init(Tcl_Interp*)
{
    if (g_refuse_package)
        return TCL_ERROR;
    cseq_cseq_register_tcl();
    return 0;
}

extern "C" int Cseq_Unload(Tcl_Interp*)
{
    // At unload without an interpreter (it went first) there is nothing to remove.
    if (vtcl_get_interpreter() != nullptr)
        cseq_cseq_unregister_tcl();
    return 0;
}

CSEQ_AUTO_CSEQ_TCL_INIT::CSEQ_AUTO_CSEQ_TCL_INIT()
{
    if (!vtcl_is_dynamically_loading())
        Tcl_StaticPackage(nullptr, "Cseq", Cseq_Init, nullptr);
}

CSEQ_AUTO_CSEQ_TCL_INIT::~CSEQ_AUTO_CSEQ_TCL_INIT()
{
    if (gen_get_is_qt())
        Cseq_Unload(nullptr);
}
