// Tcl binding: the one Tcl 8.6 interpreter of a GUI process, package set-up
// for the windows' automation packages, command records and the argument
// parser of their commands, and list quoting.
//
// Threads. The interpreter lives on the GUI thread; every call here is made
// there.
//
// Packages. A window module registers its package as a static Tcl package
// "Xxxx" when it is loaded (Tcl_StaticPackage, unless
// vtcl_is_dynamically_loading) and provides "::zentrel::xxxx" from its init
// function, which hands its command table to the binding between
// vtcl_begin_package_setup and vtcl_end_package_setup. vtcl_package_require
// of "xxxx" runs `load {} Xxxx` and `package require ::zentrel::xxxx`. The
// binding keeps every package it has set up, so a package that was
// unregistered (its commands deleted, `package forget`) comes back on the
// next require even though Tcl loads a static package only once.
//
// Commands. Every command of a registered table runs through a trampoline
// that calls it inside msg_run_guarded: an internal error ends the command
// with TCL_ERROR and the result "Internal Error: <condition>": the handler
// set with vtcl_set_internal_error_handler (the application framework's
// box) is called after the unwind and names the condition ("Internal
// Error" alone without a handler).
//
// Arguments. A command's words after its name are "-name" for a flag and
// "-name value" otherwise; the name is looked up with the command's own
// lookup (abbreviations included). Numbers 1 to 3 are the help arguments
// ("h", "help", "long_help") of every command: the parser writes the usage
// into the result, sets handled and answers TCL_OK. Unknown names, missing
// or malformed values, a choice outside its list, a repeated argument and a
// missing required argument answer TCL_ERROR with a clear text as result.
#pragma once

#include "messaging.h"

#include <tcl.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One row of a package's command table; a table ends with a row of nulls.
struct VTCL_CALLBACK
{
    Tcl_CmdProc* proc;
    const char* name;
    const void* reserved;
};

// Kinds of an argument row.
enum VTCL_ARG_KIND
{
    VTCL_ARG_FLAG = 0,  // named alone, no value
    VTCL_ARG_ONE = 1,   // one word: a text, or a choice when the row lists values
    VTCL_ARG_INT = 3,
    VTCL_ARG_UINT = 4,
    VTCL_ARG_LIST = 5,  // a Tcl list of words
};
constexpr uint64_t VTCL_ARG_OPTIONAL = 0x100;

// First argument numbers of every command: the help arguments.
constexpr int VTCL_ARG_HELP_SHORT = 1;
constexpr int VTCL_ARG_HELP = 2;
constexpr int VTCL_ARG_HELP_LONG = 3;

// One argument of a command; a table ends with a row whose number is 0.
// values points at the 32-bit value numbers of a choice, ended by 0.
struct VTCL_ARG_DEFINITION
{
    int32_t number;
    int32_t kind;
    uint64_t flags;
    const void* values;
    const void* reserved;
};

using VTCL_NAME_BY_NUMBER = const char* (*)(int number);
using VTCL_NUMBER_BY_NAME = int (*)(const char* name);

// A command's record. Value lookups are null when no argument is a choice.
struct VTCL_CMD_DEFINITION
{
    const char* package;
    const char* name;
    VTCL_NAME_BY_NUMBER argument_name;
    VTCL_NUMBER_BY_NAME argument_number;
    VTCL_NAME_BY_NUMBER value_name;
    VTCL_NUMBER_BY_NAME value_number;
    const VTCL_ARG_DEFINITION* args;
    const void* reserved_1;
    const void* reserved_2;
};

class VTCL_CMD
{
public:
    explicit VTCL_CMD(const VTCL_CMD_DEFINITION* definition);
    ~VTCL_CMD();
    VTCL_CMD(const VTCL_CMD&) = delete;
    VTCL_CMD& operator=(const VTCL_CMD&) = delete;

    const VTCL_CMD_DEFINITION& definition() const { return *m_definition; }
    // The row of an argument number, null when the command has none.
    const VTCL_ARG_DEFINITION* find_row(int number) const;
    // "name -arg <kind> ?-opt <kind>?" for the help arguments.
    std::string usage(bool long_help) const;

private:
    const VTCL_CMD_DEFINITION* m_definition;
};

using VTCL_STRING_LIST = std::vector<const char*>;

// The arguments of one command call.
class VTCL_ARGS
{
public:
    VTCL_ARGS();
    ~VTCL_ARGS();
    VTCL_ARGS(const VTCL_ARGS&) = delete;
    VTCL_ARGS& operator=(const VTCL_ARGS&) = delete;

    // argv[0] is the command's name. TCL_OK when the words are valid (handled
    // set when a help argument was served); otherwise TCL_ERROR, its text in
    // the interpreter's result.
    int process_tcl_command_arguments(VTCL_CMD* command, bool* handled, int argc, const char** argv);

    bool get_no_arg_option(int number) const;
    // Null when absent.
    const char* get_one_arg_option(int number) const;
    // The command's number for "" when absent.
    int get_enum_arg_option(int number) const;
    int get_int_arg_option(int number, bool* given = nullptr) const;
    unsigned get_uint_arg_option(int number, bool* given = nullptr) const;
    // Null when absent.
    const VTCL_STRING_LIST* get_mult_arg_option(int number) const;

private:
    struct VALUE
    {
        std::string text;
        long long number = 0;
        int choice = 0;
        std::vector<std::string> words;
        VTCL_STRING_LIST list;
    };
    int fail(const std::string& text);
    int take_value(const VTCL_ARG_DEFINITION& row, const std::string& word, const char* text);
    const VALUE* find(int number) const;

    VTCL_CMD* m_command = nullptr;
    std::map<int, VALUE> m_values;
};

// The interpreter, null until vtcl_create_interpreter.
Tcl_Interp* vtcl_get_interpreter();
// Creates the interpreter once (later calls give the same one).
Tcl_Interp* vtcl_create_interpreter();
// Deletes the interpreter and forgets every package set-up.
void vtcl_delete_interpreter();

// "pgmwq" -> `load {} Pgmwq` and `package require ::zentrel::pgmwq`.
// version may be null; the two flags are kept for the callers' signature
// (exact version, quiet) and the second one keeps errors out of standard error.
int vtcl_package_require(Tcl_Interp* interp, const char* name, const char* version = nullptr,
                         bool exact = true, bool quiet = true);
// True while Tcl's `load` of a module file runs.
bool vtcl_is_dynamically_loading();

void vtcl_begin_package_setup(const char* package, const char* version, const char* module,
                              const char* command_prefix, bool unregistering);
void vtcl_register_callbacks(const VTCL_CALLBACK* callbacks);
int vtcl_end_package_setup();
// Deletes the commands of the package being set up and forgets it in Tcl.
int vtcl_unregister_package(Tcl_Interp* interp);

// Lookup helper of name tables whose entry 0 is the empty text and whose
// count is one past the last: the number of the name, count for a null or
// empty name (no name given), 0 for a name not in the table.
int vtcl_find_name(const char* const* names, int count, const char* name);

// Called after an internal error has ended a command (on the GUI thread);
// it sets the condition of the report.
void vtcl_set_internal_error_handler(void (*handler)(std::string* condition));

// A command that did not do what it names: the text as its result, TCL_ERROR.
inline int vtcl_fail(Tcl_Interp* interp, const std::string& text)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_ERROR;
}

// What a window's command starts with: the open window of its module, which
// find() gives (null when there is none). Without one the command fails
// with the text missing; with one it answers what body(window) answers.
template <typename FIND, typename BODY>
int vtcl_in_window(Tcl_Interp* interp, FIND&& find, const std::string& missing, BODY&& body)
{
    auto* window = find();
    if (window == nullptr)
        return vtcl_fail(interp, missing);
    return body(*window);
}

// The window of a module whose commands cannot run without it (find()
// gives it, null when there is none): none is the module's internal error
// with the condition (tag and source as in its other reports), which ends
// the command with TCL_ERROR.
template <typename FIND>
auto& vtcl_window_or_internal_error(FIND&& find, const char* condition, const char* tag, const char* source,
                                    int line)
{
    auto* window = find();
    if (window == nullptr)
        MSG_INTERNAL_ERROR::report(condition, tag, source, line);
    return *window;
}

// The text as one Tcl list element: it reads back unchanged as a word,
// also inside double quotes where [..], $ and \ would act.
std::string vtcl_quote(const std::string& text);
// The text for the inside of a double-quoted Tcl word: a backslash before
// each \, ", $, [ and ], every other byte as it is. Between double quotes
// it reads back as exactly the text; a text without those five characters
// is unchanged.
std::string vtcl_quote_in_quotes(const std::string& text);
// A report of Tcl's (a failed script's error trace quotes the commands it
// ran) with the value after each -password, or an abbreviation of it,
// replaced by "****": a script's password must not reach a message.
std::string vtcl_hide_passwords(const std::string& text);
