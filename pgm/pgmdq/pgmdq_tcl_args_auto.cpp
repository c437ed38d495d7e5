// The command table of the package "::zentrel::pgmdq" and its view of the
// binding's argument layer.
#include "pgmdq_tcl_args_auto.h"

#include "memtrack.h"
#include "tclbind.h"

namespace {

const MEM_INITIALIZER mem_initializer("PGMDQ");

constexpr const char* m_argument_enum_string_table[PGMDQ_AUTO_ARG_EMPTY] = {
    "", "h", "help", "long_help", "rig", "dut", "scheme", "vccpgm", "flash", "freq", "generate", "skip_flash"};

// The command defines no argument of its own.
constexpr VTCL_ARG_DEFINITION pgmdq_auto_frame_dummy_args_def[] = {
    {0, 0, 0, nullptr, nullptr},
};

constexpr VTCL_ARG_DEFINITION pgmdq_auto_set_hardware_args_def[] = {
    {PGMDQ_AUTO_ARG_RIG, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMDQ_AUTO_ARG_DUT, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};

constexpr VTCL_ARG_DEFINITION pgmdq_auto_create_test_args_def[] = {
    {PGMDQ_AUTO_ARG_DUT, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMDQ_AUTO_ARG_SCHEME, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMDQ_AUTO_ARG_VCCPGM, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMDQ_AUTO_ARG_FLASH, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMDQ_AUTO_ARG_FREQ, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};

constexpr VTCL_ARG_DEFINITION pgmdq_auto_run_test_args_def[] = {
    {PGMDQ_AUTO_ARG_GENERATE, VTCL_ARG_FLAG, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {PGMDQ_AUTO_ARG_SKIP_FLASH, VTCL_ARG_FLAG, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};

enum PGMDQ_AUTO_SLOT
{
    PGMDQ_AUTO_SLOT_FRAME_DUMMY,
    PGMDQ_AUTO_SLOT_SET_HARDWARE,
    PGMDQ_AUTO_SLOT_CREATE_TEST,
    PGMDQ_AUTO_SLOT_RUN_TEST,
};

constexpr VTCL_AUTO_COMMAND pgmdq_pgmdq_tcl_commands[] = {
    {pgmdq_frame_dummy, "pgmdq_frame_dummy", pgmdq_auto_frame_dummy_args_def},
    {pgmdq_frame_trigger_set_hardware, "pgmdq_frame_trigger_set_hardware", pgmdq_auto_set_hardware_args_def},
    {pgmdq_frame_trigger_create_test, "pgmdq_frame_trigger_create_test", pgmdq_auto_create_test_args_def},
    {pgmdq_frame_trigger_run_test, "pgmdq_frame_trigger_run_test", pgmdq_auto_run_test_args_def},
};

constexpr VTCL_AUTO_PACKAGE pgmdq_package = {
    PGMDQ_AUTO_SHORT_PKG_PGMDQ,
    PGMDQ_AUTO_LONG_PKG_PGMDQ,
    "1.0",
    "diag_gui",
    "Pgmdq",
    "PGMDQ",
    "pgm/pgmdq/pgmdq_tcl_args_auto",
    m_argument_enum_string_table,
    PGMDQ_AUTO_ARG_EMPTY,
    nullptr,
    1,
    pgmdq_pgmdq_tcl_commands,
    int(sizeof pgmdq_pgmdq_tcl_commands / sizeof pgmdq_pgmdq_tcl_commands[0]),
};

VTCL_AUTO_LAYER& layer()
{
    return VTCL_AUTO<pgmdq_package>::layer();
}

bool g_refuse_package = false;

}  // namespace

const char* pgmdq_auto_get_string_by_argument_enum(int value)
{
    return layer().get_string_by_argument_enum(value);
}

bool pgmdq_auto_exists_argument_enum_by_string(const char* text)
{
    return layer().exists_argument_enum_by_string(text);
}

int pgmdq_auto_get_argument_enum_by_string(const char* text)
{
    return layer().get_argument_enum_by_string(text);
}

int pgmdq_auto_get_frame_dummy_argument_enum_by_string(const char* text)
{
    return layer().get_command_argument_enum_by_string(PGMDQ_AUTO_SLOT_FRAME_DUMMY, text);
}

int pgmdq_init_frame_dummy(VTCL_ARGS* args, bool* flag, int count, const char** words)
{
    return layer().init_command(PGMDQ_AUTO_SLOT_FRAME_DUMMY, args, flag, count, words);
}

int pgmdq_init_frame_trigger_set_hardware(VTCL_ARGS* args, bool* flag, int count, const char** words)
{
    return layer().init_command(PGMDQ_AUTO_SLOT_SET_HARDWARE, args, flag, count, words);
}

int pgmdq_init_frame_trigger_create_test(VTCL_ARGS* args, bool* flag, int count, const char** words)
{
    return layer().init_command(PGMDQ_AUTO_SLOT_CREATE_TEST, args, flag, count, words);
}

int pgmdq_init_frame_trigger_run_test(VTCL_ARGS* args, bool* flag, int count, const char** words)
{
    return layer().init_command(PGMDQ_AUTO_SLOT_RUN_TEST, args, flag, count, words);
}

int pgmdq_pgmdq_register_tcl()
{
    if (g_refuse_package)
        return TCL_ERROR;
    return layer().register_tcl();
}

int pgmdq_pgmdq_unregister_tcl()
{
    return layer().unregister_tcl();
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

PGMDQ_AUTO_PGMDQ_TCL_INIT::PGMDQ_AUTO_PGMDQ_TCL_INIT() : VTCL_AUTO_STATIC_PACKAGE(layer(), Pgmdq_Init, Pgmdq_Unload) {}

namespace {

const PGMDQ_AUTO_PGMDQ_TCL_INIT pgmdq_auto_pgmdq_tcl_init;

}  // namespace

extern "C" bool diag_gui_test_static_package_registered()
{
    return pgmdq_auto_pgmdq_tcl_init.is_registered();
}

extern "C" void diag_gui_test_refuse_tcl_package(bool on)
{
    g_refuse_package = on;
}
