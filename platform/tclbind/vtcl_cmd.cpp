#include "tclbind.h"

#include <cstring>

namespace {

const char* kind_name(int kind)
{
    switch (kind)
    {
    case VTCL_ARG_FLAG:
        return "";
    case VTCL_ARG_INT:
        return " <integer>";
    case VTCL_ARG_UINT:
        return " <unsigned>";
    case VTCL_ARG_LIST:
        return " <list>";
    default:
        return " <text>";
    }
}

}  // namespace

VTCL_CMD::VTCL_CMD(const VTCL_CMD_DEFINITION* definition) : m_definition(definition) {}

VTCL_CMD::~VTCL_CMD() = default;

const VTCL_ARG_DEFINITION* VTCL_CMD::find_row(int number) const
{
    for (const VTCL_ARG_DEFINITION* row = m_definition->args; row && row->number; ++row)
        if (row->number == number)
            return row;
    return nullptr;
}

std::string VTCL_CMD::usage(bool long_help) const
{
    std::string text = m_definition->name ? m_definition->name : "";
    std::string details;
    for (const VTCL_ARG_DEFINITION* row = m_definition->args; row && row->number; ++row)
    {
        const char* name = m_definition->argument_name ? m_definition->argument_name(row->number) : "";
        std::string word = std::string("-") + (name ? name : "?") + kind_name(row->kind);
        bool optional = row->flags & VTCL_ARG_OPTIONAL;
        text += optional ? " ?" + word + "?" : " " + word;
        if (!long_help || !row->values || !m_definition->value_name)
            continue;
        details += "\n  -" + std::string(name ? name : "?") + ":";
        for (auto* value = static_cast<const int32_t*>(row->values); *value; ++value)
            details += std::string(" ") + m_definition->value_name(*value);
    }
    return text + details;
}

int vtcl_find_name(const char* const* names, int count, const char* name)
{
    if (!name || !*name)
        return count;
    for (int n = 1; n < count; ++n)
        if (std::strcmp(names[n], name) == 0)
            return n;
    return 0;
}
