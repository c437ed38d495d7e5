/*
 * Turns the words of a Tcl command into values that the command body reads by argument number.
 * process_tcl_command_arguments walks the words, take_value checks and converts each one by its
 * table row, and the getters look the results up in m_values. Parsing must come first and succeed,
 * because a failed call can leave earlier values stored. Errors become the interpreter's result
 * through fail.
 */
#include "tclbind.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Base 0 lets Tcl-style prefixes through, so "0x10" is 16. The value may be written even when the
// text is refused.
bool read_integer(const char* text, bool is_unsigned, long long& value)
{
    // strtoull would accept "-1" and wrap it to a huge number.
    if (!*text || (is_unsigned && *text == '-'))
        return false;
    char* end = nullptr;
    // The conversion sets errno on overflow but does not clear it on success.
    errno = 0;
    if (is_unsigned)
    {
        unsigned long long number = std::strtoull(text, &end, 0);
        value = static_cast<long long>(number);
        // *end catches leftovers such as the ".5" of "1.5", and the range check keeps the later
        // cast to 32 bits exact.
        return !*end && errno == 0 && number <= 0xFFFFFFFFull;
    }
    value = std::strtoll(text, &end, 0);
    return !*end && errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

VTCL_ARGS::VTCL_ARGS() = default;

VTCL_ARGS::~VTCL_ARGS() = default;

// Returns TCL_ERROR in every case, so callers can report and leave in one statement, even with no
// interpreter to hold the text.
int VTCL_ARGS::fail(const std::string& text)
{
    if (Tcl_Interp* interp = vtcl_get_interpreter())
        Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_ERROR;
}

// On success every required argument is present, unless help was served. The object should be
// fresh, as values from an earlier parse would count as duplicates.
int VTCL_ARGS::process_tcl_command_arguments(VTCL_CMD* command, bool* handled, int argc,
                                             const char** argv)
{
    if (!command)
        return fail("no command to parse the arguments of");
    m_command = command;
    const VTCL_CMD_DEFINITION& def = command->definition();
    std::string name = def.name ? def.name : "";
    // Word 0 is the command's own name.
    for (int i = 1; i < argc; ++i)
    {
        std::string word = argv[i] ? argv[i] : "";
        if (word.size() < 2 || word[0] != '-')
            return fail("Unexpected word \"" + word + "\" of " + name + ": arguments are written -name value");
        int number = def.argument_number ? def.argument_number(word.c_str() + 1) : 0;
        // Help ends the parse at once: later words and missing arguments go unchecked.
        if (number >= VTCL_ARG_HELP_SHORT && number <= VTCL_ARG_HELP_LONG)
        {
            if (Tcl_Interp* interp = vtcl_get_interpreter())
                Tcl_SetObjResult(interp, Tcl_NewStringObj(command->usage(number == VTCL_ARG_HELP_LONG).c_str(), -1));
            // Set only here and not cleared elsewhere, so the caller must start it at false.
            if (handled)
                *handled = true;
            return TCL_OK;
        }
        const VTCL_ARG_DEFINITION* row = command->find_row(number);
        if (!row)
            return fail("Unknown argument " + word + " of " + name);
        // Compared by number, so an abbreviation and the full name count as the same argument.
        if (m_values.count(number))
            return fail("Argument " + word + " of " + name + " is given twice");
        if (row->kind == VTCL_ARG_FLAG)
        {
            // Creates an empty entry; its presence alone is the flag.
            m_values[number];
            continue;
        }
        if (i + 1 >= argc || !argv[i + 1])
            return fail("Argument " + word + " of " + name + " needs a value");
        // The next word is taken whatever it looks like, so "-count -12" works.
        if (take_value(*row, word, argv[++i]) != TCL_OK)
            return TCL_ERROR;
    }
    for (const VTCL_ARG_DEFINITION* row = def.args; row && row->number; ++row)
        if (!(row->flags & VTCL_ARG_OPTIONAL) && !m_values.count(row->number))
        {
            const char* arg = def.argument_name ? def.argument_name(row->number) : nullptr;
            return fail("Missing argument -" + std::string(arg ? arg : "?") + " of " + name);
        }
    return TCL_OK;
}

// Stores the value only after its check has passed.
int VTCL_ARGS::take_value(const VTCL_ARG_DEFINITION& row, const std::string& word, const char* text)
{
    const char* command_name = m_command->definition().name;
    const std::string where = "argument " + word + " of " + (command_name ? command_name : "");
    VALUE value;
    value.text = text;
    if (row.kind == VTCL_ARG_INT || row.kind == VTCL_ARG_UINT)
    {
        if (!read_integer(text, row.kind == VTCL_ARG_UINT, value.number))
            return fail(std::string("Expected ") + (row.kind == VTCL_ARG_INT ? "an integer" : "an unsigned integer") +
                        " but got \"" + text + "\" for " + where);
    }
    else if (row.kind == VTCL_ARG_LIST)
    {
        int count = 0;
        const char** elements = nullptr;
        if (Tcl_SplitList(vtcl_get_interpreter(), text, &count, &elements) != TCL_OK)
            return fail("Expected a list but got \"" + std::string(text) + "\" for " + where);
        // The words are copied out first, because Tcl_SplitList puts pointers and strings in one
        // block that the next line frees.
        value.words.assign(elements, elements + count);
        Tcl_Free(reinterpret_cast<char*>(elements));
    }
    else if (row.values)
    {
        const VTCL_CMD_DEFINITION& def = m_command->definition();
        value.choice = def.value_number ? def.value_number(text) : 0;
        bool allowed = false;
        std::string names;
        // Goes on after a match because the error text needs all the names.
        for (auto* number = static_cast<const int32_t*>(row.values); *number; ++number)
        {
            allowed = allowed || *number == value.choice;
            names += std::string(names.empty() ? "" : ", ") + (def.value_name ? def.value_name(*number) : "?");
        }
        if (!allowed)
            return fail("Bad value \"" + std::string(text) + "\" for " + where + ": expected one of " + names);
    }
    // The list points into the stored strings, so it is filled after the move and stays valid
    // while the entry does.
    VALUE& stored = m_values[row.number] = std::move(value);
    for (const std::string& element : stored.words)
        stored.list.push_back(element.c_str());
    return TCL_OK;
}

const VTCL_ARGS::VALUE* VTCL_ARGS::find(int number) const
{
    auto found = m_values.find(number);
    return found == m_values.end() ? nullptr : &found->second;
}

bool VTCL_ARGS::get_no_arg_option(int number) const
{
    return find(number) != nullptr;
}

// Null if absent; otherwise the text belongs to this object.
const char* VTCL_ARGS::get_one_arg_option(int number) const
{
    const VALUE* value = find(number);
    return value ? value->text.c_str() : nullptr;
}

// An absent choice gives whatever number the command has for an empty name, such as 3 for
// tbt_probe, or 0 without a lookup.
int VTCL_ARGS::get_enum_arg_option(int number) const
{
    if (const VALUE* value = find(number))
        return value->choice;
    const VTCL_CMD_DEFINITION* def = m_command ? &m_command->definition() : nullptr;
    return def && def->value_number ? def->value_number("") : 0;
}

// Returns 0 when absent, so only the given flag tells that from a real 0.
int VTCL_ARGS::get_int_arg_option(int number, bool* given) const
{
    const VALUE* value = find(number);
    if (given)
        *given = value != nullptr;
    return value ? static_cast<int>(value->number) : 0;
}

unsigned VTCL_ARGS::get_uint_arg_option(int number, bool* given) const
{
    const VALUE* value = find(number);
    if (given)
        *given = value != nullptr;
    return value ? static_cast<unsigned>(value->number) : 0u;
}

// Null means not given, while an empty list was given without elements.
const VTCL_STRING_LIST* VTCL_ARGS::get_mult_arg_option(int number) const
{
    const VALUE* value = find(number);
    return value ? &value->list : nullptr;
}
