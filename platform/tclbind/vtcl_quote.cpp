#include "tclbind.h"

#include <cstdio>

std::string vtcl_quote(const std::string& text)
{
    // Backslashes rather than braces: a braced word inside double quotes
    // keeps its braces, while backslash escapes read the same bare and quoted.
    if (text.empty())
        return "{}";
    std::string quoted;
    for (char c : text)
    {
        switch (c)
        {
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\\': case '"': case '[': case ']': case '$': case '{': case '}':
        case ';': case ' ': case '#':
            quoted += '\\';
            quoted += c;
            break;
        default:
            // Other control characters as three-digit octal escapes: Tcl
            // splits words and list elements at \v and \f too, and a NUL
            // would end the text of Tcl_Eval.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(c));
                quoted += escape;
            }
            else
                quoted += c;
        }
    }
    return quoted;
}

std::string vtcl_quote_in_quotes(const std::string& text)
{
    std::string quoted;
    for (char c : text)
    {
        if (c == '\\' || c == '"' || c == '$' || c == '[' || c == ']')
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}
