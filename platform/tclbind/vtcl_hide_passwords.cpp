#include "tclbind.h"

#include <cctype>
#include <cstring>

namespace {

constexpr const char* k_password = "password";
constexpr const char* k_mask = "****";

bool is_word_start(const std::string& text, size_t at)
{
    return at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1])) || std::strchr("{[\"", text[at - 1]);
}

// The end of the option name that starts at the '-' at, when the name is
// -password or an abbreviation of it; else npos.
size_t password_option_end(const std::string& text, size_t at)
{
    if (text[at] != '-' || !is_word_start(text, at))
        return std::string::npos;
    size_t end = at + 1;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
        ++end;
    const size_t length = end - at - 1;
    if (length == 0 || length > std::strlen(k_password) || text.compare(at + 1, length, k_password, length) != 0)
        return std::string::npos;
    return end;
}

// The end of the braced, quoted or bare word that starts at at.
size_t value_end(const std::string& text, size_t at)
{
    const char open = text[at];
    int depth = 0;
    size_t i = at;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\\')
        {
            ++i;
            continue;
        }
        if (open == '{')
        {
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            if (depth == 0)
                return i + 1;
        }
        else if (open == '"')
        {
            if (c == '"' && i > at)
                return i + 1;
        }
        else if (std::isspace(static_cast<unsigned char>(c)) || std::strchr("]}\";", c))
            return i;
    }
    return text.size();
}

}  // namespace

std::string vtcl_hide_passwords(const std::string& text)
{
    std::string hidden;
    size_t i = 0;
    while (i < text.size())
    {
        const size_t option_end = password_option_end(text, i);
        if (option_end == std::string::npos)
        {
            hidden += text[i++];
            continue;
        }
        size_t value = option_end;
        while (value < text.size() && (text[value] == ' ' || text[value] == '\t'))
            ++value;
        hidden.append(text, i, value - i);
        i = value;
        if (value < text.size() && value > option_end && !std::isspace(static_cast<unsigned char>(text[value])))
        {
            hidden += k_mask;
            i = value_end(text, value);
        }
    }
    return hidden;
}
