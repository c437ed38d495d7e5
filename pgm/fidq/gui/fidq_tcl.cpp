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

constexpr const char* k_argument_names[FIDQ_AUTO_ARG_EMPTY] = {"",  "h", "help", "long_help", FIDQ_AUTO_ARG_USER,
                                                               "path", "position", "smh"};

constexpr VTCL_ARG_DEFINITION fidq_auto_injection_args_def[] = {
    {FIDQ_AUTO_ARG_USER_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};

constexpr VTCL_ARG_DEFINITION fidq_auto_no_args_def[] = {{0, 0, 0, nullptr, nullptr}};
constexpr VTCL_ARG_DEFINITION fidq_auto_change_file_args_def[] = {
    {FIDQ_AUTO_ARG_PATH_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {FIDQ_AUTO_ARG_POSITION_ENUM, VTCL_ARG_UINT, 0, nullptr, nullptr},
    {FIDQ_AUTO_ARG_SMH_ENUM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};

enum FIDQ_AUTO_SLOT
{
    FIDQ_AUTO_SLOT_INJECTION,
    FIDQ_AUTO_SLOT_AUTO_DETECT,
    FIDQ_AUTO_SLOT_CHANGE_FILE,
    FIDQ_AUTO_SLOT_START_PROGRAM,
};

constexpr VTCL_AUTO_COMMAND fidq_fidq_tcl_commands[] = {
    {fidq_injection, "injection", fidq_auto_injection_args_def},
    {fidq_frame_trigger_auto_detect, "fidq_frame_trigger_auto_detect", fidq_auto_no_args_def},
    {fidq_frame_trigger_change_file, "fidq_frame_trigger_change_file", fidq_auto_change_file_args_def},
    {fidq_frame_trigger_start_program, "fidq_frame_trigger_start_program", fidq_auto_no_args_def},
};

constexpr VTCL_AUTO_PACKAGE fidq_package = {
    "fidq",     "::zentrel::fidq", "1.0",  "fid_gui", "Fidq", "FIDQ", "fidq_tcl", k_argument_names,
    FIDQ_AUTO_ARG_EMPTY, nullptr, 1, fidq_fidq_tcl_commands,
    int(sizeof fidq_fidq_tcl_commands / sizeof fidq_fidq_tcl_commands[0]),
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

int fidq_init_injection(VTCL_ARGS* args, bool* help, int argc, const char** argv)
{
    return layer().init_command(FIDQ_AUTO_SLOT_INJECTION, args, help, argc, argv);
}

int fidq_init_frame_trigger_auto_detect(VTCL_ARGS* args, bool* help, int argc, const char** argv)
{
    return layer().init_command(FIDQ_AUTO_SLOT_AUTO_DETECT, args, help, argc, argv);
}

int fidq_init_frame_trigger_change_file(VTCL_ARGS* args, bool* help, int argc, const char** argv)
{
    return layer().init_command(FIDQ_AUTO_SLOT_CHANGE_FILE, args, help, argc, argv);
}

int fidq_init_frame_trigger_start_program(VTCL_ARGS* args, bool* help, int argc, const char** argv)
{
    return layer().init_command(FIDQ_AUTO_SLOT_START_PROGRAM, args, help, argc, argv);
}

FIDQ_FRAME_WND* find_window()
{
    return zui_find_frame_wnd<FIDQ_FRAME_WND>(VFC_CLSID_FIDQ_DEFAULT_DOC);
}

// The command's body run on the open window; without one the command fails.
template <typename BODY>
int in_window(Tcl_Interp* interp, const char* command, BODY&& body)
{
    return vtcl_in_window(interp, find_window, std::string(command) + ": no fault-injection window is open", body);
}

// A step the window refused or that did not happen: the command and why.
int step_result(Tcl_Interp* interp, const char* command, bool done, const std::string& error)
{
    return done ? TCL_OK : vtcl_fail(interp, std::string(command) + ": " + error);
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
    if (status != TCL_OK || help)
        return status;
    // Faults the setting forbids are not injected, and the script hears so.
    if (!allowed)
        return vtcl_fail(interp, "injection: user-specified faults are turned off (setting "
                                 "FID_ALLOW_USER_SPECIFIED_FAULTS)");
    const char* user = args.get_one_arg_option(FIDQ_AUTO_ARG_USER_ENUM);
    if (user == nullptr || *user == '\0')
        return vtcl_fail(interp, "injection: the -user fault list is empty");
    return in_window(interp, "injection", [&](FIDQ_FRAME_WND& window) {
        std::string error;
        bool ran = false;
        const ZUI_FINAL_MESSAGE final_word;
        const bool injected = window.set_user_specific_fault(user, &error, &ran);
        if (!injected && !ran)
            return vtcl_fail(interp, "injection: " + error);
        // Whether the faults reached the board, and the window's final word on it.
        const std::string result = std::string(injected ? "ok " : "failed ") + std::to_string(final_word.id());
        Tcl_SetResult(interp, const_cast<char*>(result.c_str()), TCL_VOLATILE);
        return injected ? TCL_OK : TCL_ERROR;
    });
}

VTCL_AUTO_COMMAND(fidq, frame_trigger_auto_detect)
{
    constexpr const char* command = "fidq_frame_trigger_auto_detect";
    return in_window(interp, command, [&](FIDQ_FRAME_WND& window) {
        std::string error;
        return step_result(interp, command, window.script_auto_detect(&error), error);
    });
}

VTCL_AUTO_COMMAND(fidq, frame_trigger_change_file)
{
    constexpr const char* command = "fidq_frame_trigger_change_file";
    return in_window(interp, command, [&](FIDQ_FRAME_WND& window) {
        const unsigned position = args.get_uint_arg_option(FIDQ_AUTO_ARG_POSITION_ENUM);
        const char* path = args.get_one_arg_option(FIDQ_AUTO_ARG_PATH_ENUM);
        if (path == nullptr || *path == '\0')
            return vtcl_fail(interp, std::string(command) + ": no -path given");
        std::string error;
        // A position beyond any int is as far past the chain as the chain's end.
        const int place = position > 0x7FFFFFFFu ? -1 : int(position);
        const char* smh = args.get_one_arg_option(FIDQ_AUTO_ARG_SMH_ENUM);
        return step_result(interp, command, window.script_program_file(place, path, smh ? smh : "", &error), error);
    });
}

// A run the window refused answers why; a run that ran answers its result
// and the window's final word on it.
VTCL_AUTO_COMMAND(fidq, frame_trigger_start_program)
{
    constexpr const char* command = "fidq_frame_trigger_start_program";
    return in_window(interp, command, [&](FIDQ_FRAME_WND& window) {
        std::string error;
        const ZUI_FINAL_MESSAGE final_word;
        bool ran = false;
        const bool programmed = window.script_start_program(&error, &ran);
        if (!ran)
            return vtcl_fail(interp, std::string(command) + ": " + error);
        const std::string result = std::string(programmed ? "ok " : "failed ") + std::to_string(final_word.id());
        Tcl_SetResult(interp, const_cast<char*>(result.c_str()), TCL_VOLATILE);
        return programmed ? TCL_OK : TCL_ERROR;
    });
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
