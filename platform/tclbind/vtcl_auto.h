// The argument layer of the windows' automation packages, built from one
// table per package: its commands in slot order with their argument rows,
// and its argument and value name tables. From that table a package gets
// the command records (VTCL_CMD_DEFINITION), the shared translator of
// argument and value names, each command's abbreviation translator, the
// manager's command objects (one per slot, made on first use and reused),
// the argument step of every command, registration and unregistration with
// the binding, and the static package object.
//
// A package declares its table as constexpr objects and takes its layer
// with VTCL_AUTO<table>::layer(): the template gives every slot the name
// lookup function that the binding calls without context.
//
// Names. Argument numbers are places in the package's argument table (entry
// 0 the empty text, 1 to 3 "h", "help" and "long_help", which every command
// takes and no row lists); the count, one past the last, is the number for
// no name given. Value numbers likewise, without the help entries.
//
// Abbreviations of a command: every proper prefix of its own argument names
// and of the three help names that is not itself one of those names and
// starts exactly one of them. A command's lookup takes the exact name when
// it is a help argument or one of its own, else its abbreviation (0 for
// neither, the count for an empty word): the exact name of another
// command's argument is refused.
//
// Internal errors name the package's tag ("PGMWQ") as module and its source
// file: a number outside a name table ("The calling function has passed an
// illegal PGMWQ_AUTO_ARGUMENT_ENUM", ..._VALUE_ENUM), a null argument
// object ("args != 0"), a slot outside the table ("slot < command count")
// and a missing interpreter at (un)registration.
#pragma once

#include "tclbind.h"

#include <ztl_hash.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One command of a package, in slot order. args: its rows in increasing
// argument number, ended by a row of zeros.
struct VTCL_AUTO_COMMAND
{
    Tcl_CmdProc* proc;
    const char* name;
    const VTCL_ARG_DEFINITION* args;
};

struct VTCL_AUTO_PACKAGE
{
    const char* short_name;   // "pgmwq": the package field of every record
    const char* long_name;    // "::zentrel::pgmwq"
    const char* version;      // "1.0"
    const char* module;       // "prog_gui": given to the binding at unregistration
    const char* static_name;  // "Pgmwq": the static Tcl package
    const char* tag;          // "PGMWQ": internal errors' module and enum names
    const char* source;       // "pgmwq_tcl_args_auto": internal errors' file
    const char* const* argument_names;
    int argument_count;  // one past the last argument
    const char* const* value_names;  // may be null when value_count is 1
    int value_count;     // one past the last value
    const VTCL_AUTO_COMMAND* commands;
    int command_count;
};

using VTCL_AUTO_NAME_HASH = ZTL_HASH<const char*, int, ZTL_CSTR_OPS>;

// What the binding calls without context: one lookup per slot and the
// package's three shared translators.
struct VTCL_AUTO_LOOKUPS
{
    const VTCL_NUMBER_BY_NAME* argument_by_slot;
    VTCL_NAME_BY_NUMBER argument_name;
    VTCL_NAME_BY_NUMBER value_name;
    VTCL_NUMBER_BY_NAME value_number;
};

class VTCL_AUTO_LAYER
{
public:
    VTCL_AUTO_LAYER(const VTCL_AUTO_PACKAGE& package, const VTCL_AUTO_LOOKUPS& lookups);
    ~VTCL_AUTO_LAYER();
    VTCL_AUTO_LAYER(const VTCL_AUTO_LAYER&) = delete;
    VTCL_AUTO_LAYER& operator=(const VTCL_AUTO_LAYER&) = delete;

    const VTCL_AUTO_PACKAGE& package() const { return m_package; }

    // The shared translator.
    int get_argument_enum_by_string(const char* name) const;
    int get_value_enum_by_string(const char* name) const;
    bool exists_argument_enum_by_string(const char* name) const;
    bool exists_value_enum_by_string(const char* name) const;
    const char* get_string_by_argument_enum(int number) const;
    const char* get_string_by_value_enum(int number) const;

    // The command's abbreviation translator, and its lookup of an argument
    // word (the function its record names).
    int get_argument_enum_by_substring(int slot, const char* word) const;
    int get_command_argument_enum_by_string(int slot, const char* word) const;

    const VTCL_CMD_DEFINITION* definition(int slot) const;
    // The package's command table, ended by a row of nulls.
    const VTCL_CALLBACK* callbacks() const { return m_callbacks.data(); }

    // The manager: the command object of the slot, made from the record on
    // first use.
    VTCL_CMD* register_command(int slot, const VTCL_CMD_DEFINITION* definition);
    // The argument step: the binding's parse of the words for the slot's
    // command; its status (handled set when a help argument was served).
    int init_command(int slot, VTCL_ARGS* args, bool* handled, int argc, const char** argv);

    // Hands the table to the binding and provides the package: the status
    // of providing it.
    int register_tcl();
    // Takes the package back: the binding's status.
    int unregister_tcl();

private:
    struct ABBREVIATIONS;
    void check_slot(int slot) const;
    [[noreturn]] void report(const char* condition, int line) const;
    const ABBREVIATIONS& abbreviations(int slot) const;

    const VTCL_AUTO_PACKAGE& m_package;
    std::string m_illegal_argument;
    std::string m_illegal_value;
    VTCL_AUTO_NAME_HASH m_arguments;
    VTCL_AUTO_NAME_HASH m_values;
    std::vector<VTCL_CMD_DEFINITION> m_definitions;
    std::vector<VTCL_CALLBACK> m_callbacks;
    mutable std::vector<std::unique_ptr<ABBREVIATIONS>> m_abbreviations;
    std::vector<std::unique_ptr<VTCL_CMD>> m_commands;
};

// The layer of the package table PACKAGE, a constexpr object: built on
// first use, destroyed at exit.
template <const VTCL_AUTO_PACKAGE& PACKAGE>
class VTCL_AUTO
{
public:
    static VTCL_AUTO_LAYER& layer()
    {
        static VTCL_AUTO_LAYER instance(PACKAGE, {slot_lookups().data(), argument_name, value_name, value_number});
        return instance;
    }

private:
    template <int SLOT>
    static int argument_of_slot(const char* word)
    {
        return layer().get_command_argument_enum_by_string(SLOT, word);
    }
    static const char* argument_name(int number) { return layer().get_string_by_argument_enum(number); }
    static const char* value_name(int number) { return layer().get_string_by_value_enum(number); }
    static int value_number(const char* name) { return layer().get_value_enum_by_string(name); }

    template <size_t... SLOTS>
    static constexpr std::array<VTCL_NUMBER_BY_NAME, sizeof...(SLOTS)> make_lookups(std::index_sequence<SLOTS...>)
    {
        return {&argument_of_slot<int(SLOTS)>...};
    }
    static const std::array<VTCL_NUMBER_BY_NAME, PACKAGE.command_count>& slot_lookups()
    {
        static constexpr auto lookups = make_lookups(std::make_index_sequence<PACKAGE.command_count>());
        return lookups;
    }
};

// The package's load-time object: registers the static package unless Tcl's
// own `load` is loading the module, and at unload (or process end) in a Qt
// process unloads the package while an interpreter exists. It takes the
// layer, so that the layer is built first and outlives the unload.
class VTCL_AUTO_STATIC_PACKAGE
{
public:
    VTCL_AUTO_STATIC_PACKAGE(VTCL_AUTO_LAYER& layer, Tcl_PackageInitProc* init, Tcl_PackageInitProc* unload);
    ~VTCL_AUTO_STATIC_PACKAGE();
    VTCL_AUTO_STATIC_PACKAGE(const VTCL_AUTO_STATIC_PACKAGE&) = delete;
    VTCL_AUTO_STATIC_PACKAGE& operator=(const VTCL_AUTO_STATIC_PACKAGE&) = delete;

    // Whether the load registered the static package.
    bool is_registered() const { return m_registered; }

private:
    Tcl_PackageInitProc* m_unload;
    bool m_registered = false;
};

// A command's procedure: its argument step (the package's init function of
// the command), then its body when the words were valid and asked for no
// help; the status is the step's or the body's.
using VTCL_AUTO_INIT = int (*)(VTCL_ARGS* args, bool* handled, int count, const char** words);
int vtcl_auto_run(VTCL_AUTO_INIT init, int argc, const char** argv,
                  const std::function<int(const VTCL_ARGS&)>& body);

// Defines the procedure PREFIX_NAME over PREFIX_init_NAME; the body that
// follows the macro gets the interpreter and the parsed arguments.
#define VTCL_AUTO_COMMAND(prefix, name)                                                                      \
    static int prefix##_body_##name(Tcl_Interp* interp, const VTCL_ARGS& args);                              \
    int prefix##_##name(ClientData, Tcl_Interp* interp, int argc, const char** argv)                         \
    {                                                                                                        \
        return vtcl_auto_run(prefix##_init_##name, argc, argv,                                               \
                             [interp](const VTCL_ARGS& args) { return prefix##_body_##name(interp, args); });  \
    }                                                                                                        \
    static int prefix##_body_##name([[maybe_unused]] Tcl_Interp* interp, [[maybe_unused]] const VTCL_ARGS& args)
