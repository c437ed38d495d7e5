/*
 * These helpers compare, change the case of, trim and format text, taking a null pointer as empty
 * text in the comparisons and the length. The case changes and the trims edit the caller's string
 * in place; the stl_ case functions copy first and run the same loops. Those loops change only A
 * to Z and a to z, so the bytes of other UTF-8 characters stay whole.
 */
#include "genutil.h"

#include <cstring>
#include <strings.h>
#include <vector>

int gen_strcmp(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "");
}

int gen_stricmp(const char* a, const char* b)
{
    return strcasecmp(a ? a : "", b ? b : "");
}

int gen_strnicmp(const char* a, const char* b, size_t count)
{
    return strncasecmp(a ? a : "", b ? b : "", count);
}

size_t gen_strlen(const char* text)
{
    return text ? std::strlen(text) : 0;
}

void gen_ascii_tolower(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

void gen_ascii_toupper(std::string& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

std::string stl_toupper(const std::string& text)
{
    std::string copy = text;
    gen_ascii_toupper(copy);
    return copy;
}

std::string stl_tolower(const std::string& text)
{
    std::string copy = text;
    gen_ascii_tolower(copy);
    return copy;
}

static void trim(std::string& text, const char* blanks)
{
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
    {
        text.clear();
        return;
    }
    // The tail goes first, while first still points at the right character: " ab " has first 1,
    // loses its end to give " ab", then its start to give "ab".
    text.erase(text.find_last_not_of(blanks) + 1);
    text.erase(0, first);
}

void gen_remove_leading_and_trailing_white_spaces(std::string& text)
{
    trim(text, " \t\r\n\v\f");
}

void gen_remove_leading_and_trailing_spaces(std::string& text)
{
    trim(text, " ");
}

std::string stl_vsprintf(const char* format, va_list args)
{
    // A va_list can be walked only once, so the measuring pass takes a copy and leaves args for
    // the writing pass.
    va_list counting;
    va_copy(counting, args);
    int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    // A formatting error (negative) and an empty result both give an empty string.
    if (length <= 0)
        return std::string();
    // The extra byte is for the null that vsnprintf writes; the returned string leaves it out.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string stl_sprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = stl_vsprintf(format, args);
    va_end(args);
    return text;
}

const char* gen_get_bitstream_encryption_legal_text()
{
    return "Bitstream encryption protects a design only as well as its key is kept. The key you enter or choose "
           "is written into the programming files you generate and into the key file you name; keep both where "
           "only you can read them. Encryption settings that blow fuses or lock keys cannot be undone. The "
           "tools are provided as they are, without warranty that a protected design cannot be read.";
}
