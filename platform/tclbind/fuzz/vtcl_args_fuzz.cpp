// Command words from scripts through the argument parser: the input is a Tcl
// list, split by Tcl, then parsed against a command of every argument kind.
#include <tclbind.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The index is the argument number, so the order must match k_rows and the help numbers 1 to 3.
// Entry 0 is the empty text that vtcl_find_name expects.
const char* const k_args[] = {"", "h", "help", "long_help", "flag", "text", "mode", "count", "size", "list"};
const char* const k_values[] = {"", "on", "off"};
const char* arg_name(int n) { return n > 0 && n < 10 ? k_args[n] : nullptr; }
int arg_number(const char* name) { return vtcl_find_name(k_args, 10, name); }
const char* value_name(int n) { return n > 0 && n < 3 ? k_values[n] : nullptr; }
int value_number(const char* name) { return vtcl_find_name(k_values, 3, name); }

// Numbers into k_values, ended by 0: -mode takes "on" (1) or "off" (2).
const int32_t k_modes[] = {1, 2, 0};
// Row 5 has no optional flag, so words without -text are refused; "fz -text a -mode on" fits the
// table.
const VTCL_ARG_DEFINITION k_rows[] = {
    {4, VTCL_ARG_FLAG, VTCL_ARG_OPTIONAL, nullptr, nullptr}, {5, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {6, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_modes, nullptr},  {7, VTCL_ARG_INT, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {8, VTCL_ARG_UINT, VTCL_ARG_OPTIONAL, nullptr, nullptr}, {9, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
const VTCL_CMD_DEFINITION k_def = {"fz", "fz_cmd", arg_name, arg_number, value_name, value_number, k_rows, nullptr, nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Tcl_Interp* interp = vtcl_create_interpreter();
    static VTCL_CMD command(&k_def);
    // The input has no terminating null, so it is copied. c_str() is read up to the first null
    // byte, which ends the list early.
    std::string text(reinterpret_cast<const char*>(data), size);
    int count = 0;
    const char** words = nullptr;
    if (Tcl_SplitList(interp, text.c_str(), &count, &words) != TCL_OK)
        return 0;
    VTCL_ARGS args;
    bool handled = false;
    if (args.process_tcl_command_arguments(&command, &handled, count, words) == TCL_OK && !handled)
    {
        args.get_one_arg_option(5);
        args.get_enum_arg_option(6);
        args.get_int_arg_option(7);
        args.get_uint_arg_option(8);
        args.get_mult_arg_option(9);
    }
    // Tcl_SplitList puts the pointers and the strings in one block, so one call frees both, after
    // the parser's last use of words.
    Tcl_Free(reinterpret_cast<char*>(words));
    return 0;
}
