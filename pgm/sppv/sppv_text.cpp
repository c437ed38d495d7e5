/*
 * Formats printf-style text into strings of the needed length and edits strings in place.
 */
#include "sppv_text.h"

#include <cctype>
#include <cstdio>
#include <vector>

std::string sppv_vformat(const char* format, va_list args)
{
    // The measuring pass uses up the argument list it is given, so it runs on a copy and args
    // stays fresh for the second pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string sppv_format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = sppv_vformat(format, args);
    va_end(args);
    return text;
}

void sppv_toupper(std::string& text)
{
    // toupper() is undefined for negative values, hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void sppv_tolower(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void sppv_truncate(std::string& text)
{
    const size_t end = text.find_last_not_of(" \t");
    // A text of only blanks and tabs becomes empty.
    text.erase(end == std::string::npos ? 0 : end + 1);
}

void sppv_tofilename(std::string& text)
{
    for (char& c : text)
        if (c == ' ' || c == '\t')
            c = '_';
}
