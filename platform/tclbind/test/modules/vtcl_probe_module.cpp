// A module file that Tcl loads with `load`: it records at load time whether
// the binding said a dynamic load was running, as the windows' static
// package registration asks.
#include <tclbind.h>

namespace {

const bool g_loaded_dynamically = vtcl_is_dynamically_loading();

}  // namespace

extern "C" int Vtclprobe_Init(Tcl_Interp* interp)
{
    Tcl_SetVar(interp, "::probe_dynamic", g_loaded_dynamically ? "1" : "0", TCL_GLOBAL_ONLY);
    return Tcl_PkgProvideEx(interp, "vtclprobe", "1.0", nullptr);
}
