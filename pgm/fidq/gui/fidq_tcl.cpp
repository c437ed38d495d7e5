// The Tcl package "::zentrel::fidq": registration, the argument
// translators and the command `injection`.
#include "fidq_tcl.h"

#include "fidq_frame_wnd.h"
#include "fidq_msgs.h"

#include "genutil.h"
#include "pgm_common_export.h"
#include "pgm_ddb_ini_lists.h"
#include "tclbind.h"
#include "ztl_hash.h"

#include <appframe.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* k_source = "fidq_tcl";
const char k_package[] = "::zentrel::fidq";
const char k_version[] = "1.0";

const char* const k_argument_names[FIDQ_AUTO_ARG_EMPTY] = {"", "h", "help", "long_help", FIDQ_AUTO_ARG_USER};

const VTCL_ARG_DEFINITION fidq_auto_injection_args_def[] = {
    {FIDQ_AUTO_ARG_USER_ENUM, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};

const VTCL_CMD_DEFINITION fidq_auto_injection_cmd_def = {
    "fidq", "injection", fidq_auto_get_string_by_argument_enum, fidq_auto_get_injection_argument_enum_by_string,
    nullptr, nullptr, fidq_auto_injection_args_def, nullptr, nullptr};

int injection_proc(ClientData data, Tcl_Interp* interp, int argc, const char** argv)
{
    return fidq_injection(data, interp, argc, argv);
}

const VTCL_CALLBACK fidq_fidq_tcl_callbacks[] = {
    {injection_proc, "injection", nullptr},
    {nullptr, nullptr, nullptr},
};

using FIDQ_NAME_HASH = ZTL_HASH<const char*, int, ZTL_CSTR_OPS>;

// The full argument names to their values.
struct FIDQ_AUTO_TRANSLATOR
{
    static const FIDQ_NAME_HASH& instance()
    {
        static const FIDQ_NAME_HASH table = [] {
            FIDQ_NAME_HASH names(FIDQ_AUTO_ARG_EMPTY);
            for (int value = FIDQ_AUTO_ARG_H; value < FIDQ_AUTO_ARG_EMPTY; ++value)
                names.insert(k_argument_names[value], value);
            return names;
        }();
        return table;
    }
};

// Every proper prefix of the command's argument names that is no full name
// of its own (13: "he", "hel", "l" to "long_hel", "u" to "use").
struct FIDQ_AUTO_INJECTION_TRANSLATOR
{
    static const FIDQ_NAME_HASH& instance()
    {
        // The keys live as long as the table.
        static const std::vector<std::pair<std::string, int>> prefixes = [] {
            std::vector<std::pair<std::string, int>> found;
            for (int value : {FIDQ_AUTO_ARG_HELP, FIDQ_AUTO_ARG_LONG_HELP, FIDQ_AUTO_ARG_USER_ENUM})
            {
                const std::string name = k_argument_names[value];
                for (size_t length = 1; length < name.size(); ++length)
                    if (FIDQ_AUTO_TRANSLATOR::instance().find(name.substr(0, length).c_str()) == nullptr)
                        found.emplace_back(name.substr(0, length), value);
            }
            return found;
        }();
        static const FIDQ_NAME_HASH table = [] {
            FIDQ_NAME_HASH names(26);
            for (const auto& [prefix, value] : prefixes)
                names.insert(prefix.c_str(), value);
            return names;
        }();
        return table;
    }
};

// One command object per command of the package, made on first use.
class FIDQ_AUTO_MANAGER
{
public:
    static FIDQ_AUTO_MANAGER& instance()
    {
        static FIDQ_AUTO_MANAGER manager;
        return manager;
    }
    VTCL_CMD* register_command(int index, const VTCL_CMD_DEFINITION* definition)
    {
        FIDQ_GUI_ASSERT_TEXT(k_source, index == 0, "index < FIDQ_AUTO_COMMAND_COUNT");
        if (!m_commands[index])
            m_commands[index] = std::make_unique<VTCL_CMD>(definition);
        return m_commands[index].get();
    }

private:
    std::unique_ptr<VTCL_CMD> m_commands[1];
};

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
    FIDQ_GUI_ASSERT_TEXT(k_source, args != nullptr, "args != 0");
    VTCL_CMD* command = FIDQ_AUTO_MANAGER::instance().register_command(0, &fidq_auto_injection_cmd_def);
    return args->process_tcl_command_arguments(command, help, argc, argv);
}

}  // namespace

extern "C" const char* fidq_auto_get_string_by_argument_enum(int value)
{
    FIDQ_GUI_ASSERT_TEXT(k_source, value >= FIDQ_AUTO_ARG_H && value < FIDQ_AUTO_ARG_EMPTY,
                         "The calling function has passed an illegal FIDQ_AUTO_ARGUMENT_ENUM");
    return k_argument_names[value];
}

extern "C" int fidq_auto_get_argument_enum_by_string(const char* name)
{
    if (name == nullptr || *name == '\0')
        return FIDQ_AUTO_ARG_EMPTY;
    const int* value = FIDQ_AUTO_TRANSLATOR::instance().find(name);
    return value ? *value : FIDQ_AUTO_ARG_NONE_MATCHED;
}

extern "C" bool fidq_auto_exists_argument_enum_by_string(const char* name)
{
    const int value = fidq_auto_get_argument_enum_by_string(name);
    return value != FIDQ_AUTO_ARG_NONE_MATCHED && value != FIDQ_AUTO_ARG_EMPTY;
}

extern "C" int fidq_auto_get_injection_argument_enum_by_string(const char* name)
{
    const int full = fidq_auto_get_argument_enum_by_string(name);
    if (full != FIDQ_AUTO_ARG_NONE_MATCHED)
        return full;
    const int* value = FIDQ_AUTO_INJECTION_TRANSLATOR::instance().find(name);
    return value ? *value : FIDQ_AUTO_ARG_NONE_MATCHED;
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
    auto* window = qobject_cast<FIDQ_FRAME_WND*>(zui_get_main_frame_wnd_with_clsid(VFC_CLSID_FIDQ_DEFAULT_DOC));
    if (window == nullptr)
        return fail(interp, "injection: no fault-injection window is open");
    std::string error;
    if (!window->set_user_specific_fault(user, &error))
        return fail(interp, "injection: " + error);
    Tcl_SetResult(interp, const_cast<char*>(""), TCL_VOLATILE);
    return TCL_OK;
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
    vtcl_begin_package_setup(k_package, k_version, nullptr, nullptr, false);
    vtcl_register_callbacks(fidq_fidq_tcl_callbacks);
    vtcl_end_package_setup();
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        MSG_INTERNAL_ERROR::report("A Tcl interpreter must exist before registering ::zentrel::fidq!", "FIDQ",
                                   k_source, __LINE__);
    return Tcl_PkgProvideEx(interp, k_package, k_version, nullptr);
}

extern "C" int fidq_fidq_unregister_tcl()
{
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        MSG_INTERNAL_ERROR::report("A Tcl interpreter must exist before unregistering ::zentrel::fidq!", "FIDQ",
                                   k_source, __LINE__);
    vtcl_begin_package_setup(k_package, k_version, "fid_gui", "fidq_fidq", true);
    vtcl_unregister_package(interp);
    return vtcl_end_package_setup();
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
    // At process end the interpreter may be gone already: nothing to undo.
    if (vtcl_get_interpreter())
        fidq_fidq_unregister_tcl();
    return 0;
}

FIDQ_AUTO_FIDQ_TCL_INIT::FIDQ_AUTO_FIDQ_TCL_INIT()
{
    if (!vtcl_is_dynamically_loading())
        Tcl_StaticPackage(nullptr, "Fidq", Fidq_Init, nullptr);
}

FIDQ_AUTO_FIDQ_TCL_INIT::~FIDQ_AUTO_FIDQ_TCL_INIT()
{
    if (gen_get_is_qt())
        Fidq_Unload(nullptr);
}

static FIDQ_AUTO_FIDQ_TCL_INIT fidq_auto_fidq_tcl_init;
