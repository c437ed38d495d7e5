#include "tclbind.h"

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
            quoted += c;
        }
    }
    return quoted;
}
