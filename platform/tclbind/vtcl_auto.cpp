// The table-driven argument layer of the automation packages.
#include "vtcl_auto.h"

#include <genutil.h>
#include <messaging.h>

#include <cstring>

namespace {

bool is_help(int number)
{
    return number >= VTCL_ARG_HELP_SHORT && number <= VTCL_ARG_HELP_LONG;
}

bool has_choice(const VTCL_ARG_DEFINITION* rows)
{
    for (const VTCL_ARG_DEFINITION* row = rows; row && row->number; ++row)
        if (row->values)
            return true;
    return false;
}

bool has_row(const VTCL_ARG_DEFINITION* rows, int number)
{
    for (const VTCL_ARG_DEFINITION* row = rows; row && row->number; ++row)
        if (row->number == number)
            return true;
    return false;
}

void fill_hash(VTCL_AUTO_NAME_HASH& hash, const char* const* names, int last)
{
    hash.resize(0);
    for (int number = 1; number <= last; ++number)
        hash.insert(names[number], number);
}

}  // namespace

// The command's own names (its rows and the help arguments) and the
// prefixes that stand for exactly one of them; the table's keys point into
// prefixes.
struct VTCL_AUTO_LAYER::ABBREVIATIONS
{
    std::vector<std::string> prefixes;
    VTCL_AUTO_NAME_HASH table;
};

VTCL_AUTO_LAYER::VTCL_AUTO_LAYER(const VTCL_AUTO_PACKAGE& package, const VTCL_AUTO_LOOKUPS& lookups)
    : m_package(package),
      m_illegal_argument(std::string("The calling function has passed an illegal ") + package.tag +
                         "_AUTO_ARGUMENT_ENUM"),
      m_illegal_value(std::string("The calling function has passed an illegal ") + package.tag + "_AUTO_VALUE_ENUM")
{
    fill_hash(m_arguments, package.argument_names, package.argument_count - 1);
    fill_hash(m_values, package.value_names, package.value_count - 1);
    for (int slot = 0; slot < package.command_count; ++slot)
    {
        const VTCL_AUTO_COMMAND& command = package.commands[slot];
        const bool choices = has_choice(command.args);
        m_definitions.push_back({package.short_name, command.name, lookups.argument_name,
                                 lookups.argument_by_slot[slot], choices ? lookups.value_name : nullptr,
                                 choices ? lookups.value_number : nullptr, command.args, nullptr, nullptr});
        m_callbacks.push_back({command.proc, command.name, nullptr});
    }
    m_callbacks.push_back({nullptr, nullptr, nullptr});
    m_abbreviations.resize(size_t(package.command_count));
    m_commands.resize(size_t(package.command_count));
}

VTCL_AUTO_LAYER::~VTCL_AUTO_LAYER() = default;

void VTCL_AUTO_LAYER::report(const char* condition, int line) const
{
    MSG_INTERNAL_ERROR::report(condition, m_package.tag, m_package.source, line);
}

void VTCL_AUTO_LAYER::check_slot(int slot) const
{
    if (slot < 0 || slot >= m_package.command_count)
        report("slot < command count", __LINE__);
}

int VTCL_AUTO_LAYER::get_argument_enum_by_string(const char* name) const
{
    if (!name || !*name)
        return m_package.argument_count;
    const int* number = m_arguments.find(name);
    return number ? *number : 0;
}

int VTCL_AUTO_LAYER::get_value_enum_by_string(const char* name) const
{
    if (!name || !*name)
        return m_package.value_count;
    const int* number = m_values.find(name);
    return number ? *number : 0;
}

bool VTCL_AUTO_LAYER::exists_argument_enum_by_string(const char* name) const
{
    return m_arguments.find(name) != nullptr;
}

bool VTCL_AUTO_LAYER::exists_value_enum_by_string(const char* name) const
{
    return m_values.find(name) != nullptr;
}

const char* VTCL_AUTO_LAYER::get_string_by_argument_enum(int number) const
{
    if (number < 1 || number >= m_package.argument_count)
        report(m_illegal_argument.c_str(), __LINE__);
    return m_package.argument_names[number];
}

const char* VTCL_AUTO_LAYER::get_string_by_value_enum(int number) const
{
    if (number < 1 || number >= m_package.value_count)
        report(m_illegal_value.c_str(), __LINE__);
    return m_package.value_names[number];
}

const VTCL_AUTO_LAYER::ABBREVIATIONS& VTCL_AUTO_LAYER::abbreviations(int slot) const
{
    std::unique_ptr<ABBREVIATIONS>& built = m_abbreviations[size_t(slot)];
    if (built)
        return *built;
    std::vector<int> numbers = {VTCL_ARG_HELP_SHORT, VTCL_ARG_HELP, VTCL_ARG_HELP_LONG};
    for (const VTCL_ARG_DEFINITION* row = m_package.commands[slot].args; row && row->number; ++row)
        numbers.push_back(row->number);
    built = std::make_unique<ABBREVIATIONS>();
    std::vector<int> meanings;
    for (int number : numbers)
    {
        const std::string name = m_package.argument_names[number];
        for (size_t length = 1; length < name.size(); ++length)
        {
            const std::string prefix = name.substr(0, length);
            int starts = 0;
            bool is_name = false;
            for (int other : numbers)
            {
                const char* text = m_package.argument_names[other];
                is_name = is_name || prefix == text;
                starts += std::strncmp(text, prefix.c_str(), length) == 0;
            }
            if (!is_name && starts == 1)
            {
                built->prefixes.push_back(prefix);
                meanings.push_back(number);
            }
        }
    }
    built->table.resize(2 * built->prefixes.size());
    for (size_t i = 0; i < built->prefixes.size(); ++i)
        built->table.insert(built->prefixes[i].c_str(), meanings[i]);
    return *built;
}

int VTCL_AUTO_LAYER::get_argument_enum_by_substring(int slot, const char* word) const
{
    check_slot(slot);
    if (!word || !*word)
        return m_package.argument_count;
    const int* number = abbreviations(slot).table.find(word);
    return number ? *number : 0;
}

int VTCL_AUTO_LAYER::get_command_argument_enum_by_string(int slot, const char* word) const
{
    check_slot(slot);
    const int exact = get_argument_enum_by_string(word);
    if (is_help(exact) || has_row(m_package.commands[slot].args, exact))
        return exact;
    return get_argument_enum_by_substring(slot, word);
}

const VTCL_CMD_DEFINITION* VTCL_AUTO_LAYER::definition(int slot) const
{
    check_slot(slot);
    return &m_definitions[size_t(slot)];
}

VTCL_CMD* VTCL_AUTO_LAYER::register_command(int slot, const VTCL_CMD_DEFINITION* definition)
{
    check_slot(slot);
    std::unique_ptr<VTCL_CMD>& command = m_commands[size_t(slot)];
    if (!command)
        command = std::make_unique<VTCL_CMD>(definition);
    return command.get();
}

int VTCL_AUTO_LAYER::init_command(int slot, VTCL_ARGS* args, bool* handled, int argc, const char** argv)
{
    if (!args)
        report("args != 0", __LINE__);
    VTCL_CMD* command = register_command(slot, definition(slot));
    return args->process_tcl_command_arguments(command, handled, argc, argv);
}

int VTCL_AUTO_LAYER::register_tcl()
{
    vtcl_begin_package_setup(m_package.long_name, m_package.version, nullptr, nullptr, false);
    vtcl_register_callbacks(callbacks());
    vtcl_end_package_setup();
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        report(("A Tcl interpreter must exist before registering " + std::string(m_package.long_name) + "!").c_str(),
               __LINE__);
    return Tcl_PkgProvideEx(interp, m_package.long_name, m_package.version, nullptr);
}

int VTCL_AUTO_LAYER::unregister_tcl()
{
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        report(("A Tcl interpreter must exist before unregistering " + std::string(m_package.long_name) + "!")
                   .c_str(),
               __LINE__);
    const std::string prefix = std::string(m_package.short_name) + "_" + m_package.short_name;
    vtcl_begin_package_setup(m_package.long_name, m_package.version, m_package.module, prefix.c_str(), true);
    vtcl_unregister_package(interp);
    return vtcl_end_package_setup();
}

VTCL_AUTO_STATIC_PACKAGE::VTCL_AUTO_STATIC_PACKAGE(VTCL_AUTO_LAYER& layer, Tcl_PackageInitProc* init,
                                                   Tcl_PackageInitProc* unload)
    : m_unload(unload)
{
    if (!vtcl_is_dynamically_loading())
    {
        Tcl_StaticPackage(nullptr, layer.package().static_name, init, nullptr);
        m_registered = true;
    }
}

// Unloading without an interpreter (the process is ending after it was
// deleted) has nothing to unregister.
VTCL_AUTO_STATIC_PACKAGE::~VTCL_AUTO_STATIC_PACKAGE()
{
    if (gen_get_is_qt() && vtcl_get_interpreter())
        m_unload(nullptr);
}

int vtcl_auto_run(VTCL_AUTO_INIT init, int argc, const char** argv,
                  const std::function<int(const VTCL_ARGS&)>& body)
{
    VTCL_ARGS args;
    bool handled = false;
    const int status = init(&args, &handled, argc, argv);
    if (status != TCL_OK || handled)
        return status;
    return body(args);
}
