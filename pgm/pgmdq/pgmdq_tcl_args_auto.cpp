// The argument tables, translators, manager and registration of the
// package "::zentrel::pgmdq".
#include "pgmdq_tcl_args_auto.h"

#include "genutil.h"
#include "memtrack.h"
#include "messaging.h"
#include "tclbind.h"
#include "ztl_hash.h"

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_tcl_args_auto";
const char k_version[] = "1.0";

const MEM_INITIALIZER mem_initializer("PGMDQ");

using PGMDQ_NAME_HASH = ZTL_HASH<const char*, int, ZTL_CSTR_OPS>;

const char* const m_argument_enum_string_table[PGMDQ_AUTO_ARG_EMPTY] = {"", "h", "help", "long_help"};

const char PGMDQ_AUTO_SUBARG_HE[] = "he";
const char PGMDQ_AUTO_SUBARG_HEL[] = "hel";
const char PGMDQ_AUTO_SUBARG_L[] = "l";
const char PGMDQ_AUTO_SUBARG_LO[] = "lo";
const char PGMDQ_AUTO_SUBARG_LON[] = "lon";
const char PGMDQ_AUTO_SUBARG_LONG[] = "long";
const char PGMDQ_AUTO_SUBARG_LONG_[] = "long_";
const char PGMDQ_AUTO_SUBARG_LONG_H[] = "long_h";
const char PGMDQ_AUTO_SUBARG_LONG_HE[] = "long_he";
const char PGMDQ_AUTO_SUBARG_LONG_HEL[] = "long_hel";

struct PGMDQ_SUBARG
{
    const char* text;
    int value;
};
const PGMDQ_SUBARG k_subargs[] = {
    {PGMDQ_AUTO_SUBARG_HE, PGMDQ_AUTO_ARG_HELP},           {PGMDQ_AUTO_SUBARG_HEL, PGMDQ_AUTO_ARG_HELP},
    {PGMDQ_AUTO_SUBARG_L, PGMDQ_AUTO_ARG_LONG_HELP},       {PGMDQ_AUTO_SUBARG_LO, PGMDQ_AUTO_ARG_LONG_HELP},
    {PGMDQ_AUTO_SUBARG_LON, PGMDQ_AUTO_ARG_LONG_HELP},     {PGMDQ_AUTO_SUBARG_LONG, PGMDQ_AUTO_ARG_LONG_HELP},
    {PGMDQ_AUTO_SUBARG_LONG_, PGMDQ_AUTO_ARG_LONG_HELP},   {PGMDQ_AUTO_SUBARG_LONG_H, PGMDQ_AUTO_ARG_LONG_HELP},
    {PGMDQ_AUTO_SUBARG_LONG_HE, PGMDQ_AUTO_ARG_LONG_HELP}, {PGMDQ_AUTO_SUBARG_LONG_HEL, PGMDQ_AUTO_ARG_LONG_HELP},
    {nullptr, 0},
};

// The command defines no argument of its own.
const VTCL_ARG_DEFINITION pgmdq_auto_frame_dummy_args_def[] = {
    {0, 0, 0, nullptr, nullptr},
};

const VTCL_CALLBACK pgmdq_pgmdq_tcl_callbacks[] = {
    {pgmdq_frame_dummy, "pgmdq_frame_dummy", nullptr},
    {nullptr, nullptr, nullptr},
};

// The full argument names to their values.
struct PGMDQ_AUTO_TRANSLATOR
{
    static const PGMDQ_NAME_HASH& get_instance()
    {
        static const PGMDQ_NAME_HASH table = [] {
            PGMDQ_NAME_HASH names(8);
            for (int value = PGMDQ_AUTO_ARG_H; value < PGMDQ_AUTO_ARG_EMPTY; ++value)
                names.insert(m_argument_enum_string_table[value], value);
            return names;
        }();
        return table;
    }
};

// The command's abbreviations of "help" and "long_help".
struct PGMDQ_AUTO_FRAME_DUMMY_TRANSLATOR
{
    static const PGMDQ_NAME_HASH& get_instance()
    {
        static const PGMDQ_NAME_HASH table = [] {
            PGMDQ_NAME_HASH names(16);
            for (const PGMDQ_SUBARG* row = k_subargs; row->text; ++row)
                names.insert(row->text, row->value);
            return names;
        }();
        return table;
    }
    static int get_argument_enum_by_substring(const char* text)
    {
        if (text == nullptr || *text == '\0')
            return PGMDQ_AUTO_ARG_EMPTY;
        const int* value = get_instance().find(text);
        return value ? *value : PGMDQ_AUTO_ARG_NONE_MATCHED;
    }
};

bool g_static_package_registered = false;
bool g_refuse_package = false;

}  // namespace

const VTCL_CMD_DEFINITION pgmdq_auto_frame_dummy_cmd_def = {
    PGMDQ_AUTO_SHORT_PKG_PGMDQ,
    "pgmdq_frame_dummy",
    pgmdq_auto_get_string_by_argument_enum,
    pgmdq_auto_get_frame_dummy_argument_enum_by_string,
    nullptr,
    nullptr,
    pgmdq_auto_frame_dummy_args_def,
    nullptr,
    nullptr};

const char* pgmdq_auto_get_string_by_argument_enum(int value)
{
    if (value < PGMDQ_AUTO_ARG_H || value >= PGMDQ_AUTO_ARG_EMPTY)
        MSG_INTERNAL_ERROR::report("The calling function has passed an illegal PGMDQ_AUTO_ARGUMENT_ENUM", "PGMDQ",
                                   k_source, __LINE__);
    return m_argument_enum_string_table[value];
}

bool pgmdq_auto_exists_argument_enum_by_string(const char* text)
{
    return text != nullptr && PGMDQ_AUTO_TRANSLATOR::get_instance().find(text) != nullptr;
}

int pgmdq_auto_get_argument_enum_by_string(const char* text)
{
    if (text == nullptr || *text == '\0')
        return PGMDQ_AUTO_ARG_EMPTY;
    const int* value = PGMDQ_AUTO_TRANSLATOR::get_instance().find(text);
    return value ? *value : PGMDQ_AUTO_ARG_NONE_MATCHED;
}

int pgmdq_auto_get_frame_dummy_argument_enum_by_string(const char* text)
{
    const int exact = pgmdq_auto_get_argument_enum_by_string(text);
    if (exact >= PGMDQ_AUTO_ARG_H && exact <= PGMDQ_AUTO_ARG_LONG_HELP)
        return exact;
    return PGMDQ_AUTO_FRAME_DUMMY_TRANSLATOR::get_argument_enum_by_substring(text);
}

PGMDQ_AUTO_MANAGER& PGMDQ_AUTO_MANAGER::get_instance()
{
    static PGMDQ_AUTO_MANAGER manager;
    return manager;
}

PGMDQ_AUTO_MANAGER::~PGMDQ_AUTO_MANAGER()
{
    delete m_commands[0];
}

VTCL_CMD* PGMDQ_AUTO_MANAGER::register_command(int index, const VTCL_CMD_DEFINITION* definition)
{
    if (index != 0)
        MSG_INTERNAL_ERROR::report("index == 0", "PGMDQ", k_source, __LINE__);
    if (!m_commands[index])
        m_commands[index] = new VTCL_CMD(definition);
    return m_commands[index];
}

int pgmdq_init_frame_dummy(VTCL_ARGS* args, bool* flag, int count, const char** words)
{
    if (args == nullptr)
        MSG_INTERNAL_ERROR::report("args != 0", "PGMDQ", k_source, __LINE__);
    VTCL_CMD* command = PGMDQ_AUTO_MANAGER::get_instance().register_command(0, &pgmdq_auto_frame_dummy_cmd_def);
    return args->process_tcl_command_arguments(command, flag, count, words);
}

int pgmdq_pgmdq_register_tcl()
{
    if (g_refuse_package)
        return TCL_ERROR;
    vtcl_begin_package_setup(PGMDQ_AUTO_LONG_PKG_PGMDQ, k_version, nullptr, nullptr, false);
    vtcl_register_callbacks(pgmdq_pgmdq_tcl_callbacks);
    vtcl_end_package_setup();
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        MSG_INTERNAL_ERROR::report("A Tcl interpreter must exist before registering ::zentrel::pgmdq!", "PGMDQ",
                                   k_source, __LINE__);
    return Tcl_PkgProvideEx(interp, PGMDQ_AUTO_LONG_PKG_PGMDQ, k_version, nullptr);
}

int pgmdq_pgmdq_unregister_tcl()
{
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        MSG_INTERNAL_ERROR::report("A Tcl interpreter must exist before unregistering ::zentrel::pgmdq!", "PGMDQ",
                                   k_source, __LINE__);
    vtcl_begin_package_setup(PGMDQ_AUTO_LONG_PKG_PGMDQ, k_version, "diag_gui", "pgmdq_pgmdq", true);
    vtcl_unregister_package(interp);
    return vtcl_end_package_setup();
}

// The answer is TCL_OK whatever providing gave: Tcl then reports a package
// that was not provided as missing.
extern "C" int Pgmdq_Init(Tcl_Interp*)
{
    pgmdq_pgmdq_register_tcl();
    return TCL_OK;
}

extern "C" int Pgmdq_Unload(Tcl_Interp*)
{
    pgmdq_pgmdq_unregister_tcl();
    return TCL_OK;
}

PGMDQ_AUTO_PGMDQ_TCL_INIT::PGMDQ_AUTO_PGMDQ_TCL_INIT()
{
    if (!vtcl_is_dynamically_loading())
    {
        Tcl_StaticPackage(nullptr, "Pgmdq", Pgmdq_Init, nullptr);
        g_static_package_registered = true;
    }
}

// Unloading without an interpreter (the process is ending after it was
// deleted) has nothing to unregister.
PGMDQ_AUTO_PGMDQ_TCL_INIT::~PGMDQ_AUTO_PGMDQ_TCL_INIT()
{
    if (gen_get_is_qt() && vtcl_get_interpreter())
        Pgmdq_Unload(nullptr);
}

extern "C" bool diag_gui_test_static_package_registered()
{
    return g_static_package_registered;
}

extern "C" void diag_gui_test_refuse_tcl_package(bool on)
{
    g_refuse_package = on;
}

namespace {

const PGMDQ_AUTO_PGMDQ_TCL_INIT pgmdq_auto_pgmdq_tcl_init;

}  // namespace
