/*
 * Turns text from one encoding to the other one code point at a time: a decoding step yields a
 * char32_t, and put_utf8 or put_utf16 writes it out. Bad input does not stop a conversion, it
 * yields REPLACEMENT, while the test for storable text uses the same UTF-8 decoder and refuses
 * such input through its malformed flag. Input is read up to its terminating zero, and no state is
 * kept between calls.
 */
#include "pgm_common_xml_utf.h"

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Writes c at out and returns the end of what was written.
char* put_utf8(char32_t c, char* out)
{
    if (c < 0x80)
        *out++ = char(c);
    else if (c < 0x800)
    {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    else
    {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

// Above 0xFFFF the code point becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
// gives 0xD83D and 0xDE00.
char16_t* put_utf16(char32_t c, char16_t* out)
{
    if (c < 0x10000)
        *out++ = char16_t(c);
    else
    {
        *out++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
        *out++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    return out;
}

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// One UTF-8 sequence at p: its code point, or REPLACEMENT for a malformed,
// overlong or surrogate one (then only its first byte is taken, and
// malformed is set when given).
char32_t read_utf8(const unsigned char*& p, bool* malformed = nullptr)
{
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    const auto refused = [malformed] {
        if (malformed)
            *malformed = true;
        return REPLACEMENT;
    };
    // The number of bytes that must follow the lead byte; 0 here means a stray continuation byte.
    unsigned length = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (length == 0 || lead > 0xF4)
        return refused();
    // Keeps the lead byte's payload: five bits with one byte to follow, four with two, three with
    // three.
    char32_t c = lead & (0x3F >> length);
    for (unsigned i = 0; i < length; ++i)
    {
        // The terminating zero is no continuation byte, so a sequence cut off by the end of the
        // text stops here and nothing beyond is read.
        if (!is_continuation(p[i]))
            return refused();
        c = (c << 6) | (p[i] & 0x3F);
    }
    // The least value each length may encode: C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    static const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return refused();
    p += length;
    return c;
}

}  // namespace

// Both convert into room for the longest result (three bytes a UTF-16
// unit, one unit a byte) and cut the text to what was written.
void pgm_xml_utf16_to_utf8(const char16_t* text, std::string& out)
{
    if (!text)
        return;
    const size_t length = std::char_traits<char16_t>::length(text);
    const size_t start = out.size();
    out.resize(start + 3 * length);
    char* at = out.data() + start;
    for (const char16_t* p = text; *p; ++p)
    {
        char32_t c = *p;
        if (c < 0x80)
        {
            *at++ = char(c);
            continue;
        }
        // p[1] can be read even at the last unit, where it is the terminating zero.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*++p) - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = REPLACEMENT;
        at = put_utf8(c, at);
    }
    out.resize(size_t(at - out.data()));
}

void pgm_xml_utf8_to_utf16(const char* text, std::u16string& out)
{
    if (!text)
        return;
    const size_t start = out.size();
    out.resize(start + std::char_traits<char>::length(text));
    char16_t* at = out.data() + start;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;)
    {
        if (*p < 0x80)
            *at++ = char16_t(*p++);
        else
            at = put_utf16(read_utf8(p), at);
    }
    out.resize(size_t(at - out.data()));
}

bool pgm_xml_is_storable_text(const std::string& text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str()); *p;)
    {
        bool malformed = false;
        const char32_t c = read_utf8(p, &malformed);
        if (malformed || c == 0xFFFE || c == 0xFFFF || (c < 0x20 && c != '\t' && c != '\n' && c != '\r'))
            return false;
    }
    // The loop above ends at the first zero byte, so a zero inside the string is looked for
    // separately.
    return text.find('\0') == std::string::npos;
}
