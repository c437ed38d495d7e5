#include "genutil.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <locale>

namespace {

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// strtoull without the C locale's influence: blanks, an optional sign, an
// optional "0x" for base 16 or 0, then digits of the base. A negative text
// gives the two's complement, as strtoul does.
uint64_t read_unsigned(const char* text, char** end, int base)
{
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');
    bool has_prefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16;
    if ((base == 0 || base == 16) && has_prefix)
    {
        p += 2;
        base = 16;
    }
    else if (base == 0)
        base = (p[0] == '0') ? 8 : 10;
    const char* digits = p;
    uint64_t value = 0;
    while (digit_value(*p) < base)
        value = value * base + digit_value(*p++);
    if (end)
        *end = const_cast<char*>(p == digits ? text : p);
    return negative ? (~value + 1) : value;
}

}  // namespace

// A number past int's range gives the nearest end of it, as strtol does,
// never a wrapped value that would pass a caller's range check.
int gen_local_atoi(const char* text)
{
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    const int64_t limit = negative ? -int64_t(INT_MIN) : INT_MAX;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9' && value <= limit; ++p)
        value = value * 10 + (*p - '0');
    value = std::min(value, limit);
    return int(negative ? -value : value);
}

int gen_atoi(const char* text)
{
    return gen_local_atoi(text);
}

double gen_local_atof(const char* text)
{
    std::istringstream in(text ? text : "");
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    return in.fail() ? 0.0 : value;
}

unsigned long gen_local_strtoul(const char* text, char** end, int base)
{
    return static_cast<unsigned long>(read_unsigned(text, end, base));
}

unsigned gen_local_strtouint(const char* text, char** end, int base)
{
    return static_cast<unsigned>(read_unsigned(text, end, base));
}

uint64_t gen_local_strtoQWORD(const char* text, char** end, int base)
{
    return read_unsigned(text, end, base);
}

std::string gen_itoa(int value, int radix)
{
    if (radix < 2 || radix > 36)
        return std::string();
    bool negative = radix == 10 && value < 0;
    uint32_t rest = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    std::string text;
    do
    {
        text.insert(text.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[rest % radix]);
        rest /= radix;
    } while (rest != 0);
    return negative ? "-" + text : text;
}
