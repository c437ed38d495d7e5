// The Tcl package "::zentrel::fidq": registration, the argument
// translators and the command `injection`.
#include "fidq_tcl.h"

#include "fidq_frame_wnd.h"
#include "fidq_msgs.h"

#include "pgm_common_export.h"
#include "pgm_ddb_ini_lists.h"
#include "vtcl_auto.h"

#include <appframe.h>

#include <string>

namespace {

constexpr const char* k_argument_names[FIDQ_AUTO_ARG_EMPTY] = {"", "h", "help", "long_help", FIDQ_AUTO_ARG_USER};

constexpr VTCL_ARG_DEFINITION fidq_auto_injection_args_def[] = {
    {FIDQ_AUTO_ARG_USER_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};

enum FIDQ_AUTO_SLOT
{
    FIDQ_AUTO_SLOT_INJECTION,
};

constexpr VTCL_AUTO_COMMAND fidq_fidq_tcl_commands[] = {
    {fidq_injection, "injection", fidq_auto_injection_args_def},
};

constexpr VTCL_AUTO_PACKAGE fidq_package = {
    "fidq",     "::zentrel::fidq", "1.0",  "fid_gui", "Fidq", "FIDQ", "fidq_tcl", k_argument_names,
    FIDQ_AUTO_ARG_EMPTY, nullptr, 1, fidq_fidq_tcl_commands, 1,
};

VTCL_AUTO_LAYER& layer()
{
    return VTCL_AUTO<fidq_package>::layer();
}

bool g_refuse_package = false;
int g_enabling_reads = 0;

// Read once per process, on the first call: later changes are not seen.
bool user_faults_allowed()
{
    static const bool fidq_injection_user_specify_fault = [] {
        ++g_enabling_reads;
        return PGM_COMMON_INI::get_boolean(PGM_COMMON_INI_BOOLEAN_FID_ALLOW_USER_FAULT, true);
    }();
    return fidq_injection_user_specify_fault;
}

int fail(Tcl_Interp* interp, const std::string& text)
{
    Tcl_SetResult(interp, const_cast<char*>(text.c_str()), TCL_VOLATILE);
    return TCL_ERROR;
}

int fidq_init_injection(VTCL_ARGS* args, bool* help, int argc, const char** argv)
{
    return layer().init_command(FIDQ_AUTO_SLOT_INJECTION, args, help, argc, argv);
}

}  // namespace

extern "C" const char* fidq_auto_get_string_by_argument_enum(int value)
{
    return layer().get_string_by_argument_enum(value);
}

extern "C" int fidq_auto_get_argument_enum_by_string(const char* name)
{
    return layer().get_argument_enum_by_string(name);
}

extern "C" bool fidq_auto_exists_argument_enum_by_string(const char* name)
{
    return layer().exists_argument_enum_by_string(name);
}

extern "C" int fidq_auto_get_injection_argument_enum_by_string(const char* name)
{
    return layer().get_command_argument_enum_by_string(FIDQ_AUTO_SLOT_INJECTION, name);
}

int fidq_injection(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    VTCL_ARGS args;
    bool help = false;
    const int status = fidq_init_injection(&args, &help, argc, argv);
    const bool allowed = user_faults_allowed();
    if (status != TCL_OK || help || !allowed)
        return status;
    const char* user = args.get_one_arg_option(FIDQ_AUTO_ARG_USER_ENUM);
    if (user == nullptr || *user == '\0')
        return fail(interp, "injection: the -user fault list is empty");
    auto* window = zui_find_frame_wnd<FIDQ_FRAME_WND>(VFC_CLSID_FIDQ_DEFAULT_DOC);
    if (window == nullptr)
        return fail(interp, "injection: no fault-injection window is open");
    std::string error;
    bool ran = false;
    const ZUI_FINAL_MESSAGE final_word;
    const bool injected = window->set_user_specific_fault(user, &error, &ran);
    if (!injected && !ran)
        return fail(interp, "injection: " + error);
    // Whether the faults reached the board, and the window's final word on it.
    const std::string result = std::string(injected ? "ok " : "failed ") + std::to_string(final_word.id());
    Tcl_SetResult(interp, const_cast<char*>(result.c_str()), TCL_VOLATILE);
    return injected ? TCL_OK : TCL_ERROR;
}

extern "C" void fid_gui_test_refuse_tcl_package(bool on)
{
    g_refuse_package = on;
}

extern "C" int fid_gui_test_enabling_reads()
{
    return g_enabling_reads;
}

extern "C" int fidq_fidq_register_tcl()
{
    return layer().register_tcl();
}

extern "C" int fidq_fidq_unregister_tcl()
{
    return layer().unregister_tcl();
}

extern "C" int Fidq_Init(Tcl_Interp*)
{
    if (g_refuse_package)
        return TCL_ERROR;
    fidq_fidq_register_tcl();
    return 0;
}

extern "C" int Fidq_Unload(Tcl_Interp*)
{
    fidq_fidq_unregister_tcl();
    return 0;
}

FIDQ_AUTO_FIDQ_TCL_INIT::FIDQ_AUTO_FIDQ_TCL_INIT() : VTCL_AUTO_STATIC_PACKAGE(layer(), Fidq_Init, Fidq_Unload) {}

namespace {

const FIDQ_AUTO_FIDQ_TCL_INIT fidq_auto_fidq_tcl_init;

}  // namespace
