// A module file with a package on the argument layer, for Tcl's `load`: its
// load-time object must leave the registration to the `load` that runs it,
// and the package's init then provides its commands.
#include <vtcl_auto.h>

namespace {

constexpr const char* k_arguments[] = {"", "h", "help", "long_help", "word"};
constexpr int k_word = 4;
constexpr VTCL_ARG_DEFINITION k_echo_args[] = {
    {k_word, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};

int vam_echo(ClientData, Tcl_Interp* interp, int argc, const char** argv);

constexpr VTCL_AUTO_COMMAND k_commands[] = {{vam_echo, "vam_echo", k_echo_args}};
constexpr VTCL_AUTO_PACKAGE k_package = {
    "vam", "::zentrel::vam", "1.0", "vam_module", "Vam", "VAM", "vtcl_auto_module", k_arguments, 5, nullptr, 1,
    k_commands, 1};

VTCL_AUTO_LAYER& layer()
{
    return VTCL_AUTO<k_package>::layer();
}

int vam_echo(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    VTCL_ARGS args;
    bool handled = false;
    const int status = layer().init_command(0, &args, &handled, argc, argv);
    if (status == TCL_OK && !handled)
        Tcl_SetResult(interp, const_cast<char*>(args.get_one_arg_option(k_word)), TCL_VOLATILE);
    return status;
}

}  // namespace

extern "C" int Vam_Init(Tcl_Interp* interp);
extern "C" int Vam_Unload(Tcl_Interp* interp);

namespace {

const VTCL_AUTO_STATIC_PACKAGE g_static_package(layer(), Vam_Init, Vam_Unload);

}  // namespace

extern "C" int Vam_Init(Tcl_Interp* interp)
{
    Tcl_SetVar(interp, "::vam_static", g_static_package.is_registered() ? "1" : "0", TCL_GLOBAL_ONLY);
    layer().register_tcl();
    return TCL_OK;
}

extern "C" int Vam_Unload(Tcl_Interp*)
{
    layer().unregister_tcl();
    return TCL_OK;
}
