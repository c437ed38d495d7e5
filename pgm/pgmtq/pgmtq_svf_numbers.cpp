#include "pgmtq_svf_numbers.h"

#include <algorithm>
#include <cctype>

namespace {

bool all_digits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Digits as a number modulo 2^32 (frequencies are 32-bit arithmetic).
uint32_t wrapped(const std::string& digits)
{
    uint32_t value = 0;
    for (char digit : digits)
        value = value * 10 + uint32_t(digit - '0');
    return value;
}

// 10^exponent modulo 2^32; from 10^32 on that is 0.
uint32_t power_of_ten(uint64_t exponent)
{
    uint32_t value = 1;
    for (uint64_t i = 0; i < std::min<uint64_t>(exponent, 32); ++i)
        value *= 10;
    return value;
}

}  // namespace

bool svf_decimal(const std::string& text, uint32_t* value)
{
    if (!all_digits(text))
        return false;
    const size_t significant = std::min(text.find_first_not_of('0'), text.size() - 1);
    if (text.size() - significant > 10)
        return false;
    const uint64_t number = std::stoull(text.substr(significant));
    if (number > UINT32_MAX)
        return false;
    *value = uint32_t(number);
    return true;
}

bool svf_scientific(const std::string& text)
{
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return false;
    bool point = false;
    bool exponent = false;
    bool sign = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            continue;
        if (c == '.' && !point && !exponent)
            point = true;
        else if (c == 'E' && !exponent)
            exponent = true;
        else if ((c == '+' || c == '-') && !sign && i > 0 && text[i - 1] == 'E')
            sign = true;
        else
            return false;
    }
    return true;
}

bool svf_frequency(const std::string& text, uint32_t* hz)
{
    const size_t e = text.find('E');
    const std::string mantissa = text.substr(0, e);
    std::string exponent = e == std::string::npos ? std::string() : text.substr(e + 1);
    if (e != std::string::npos && !exponent.empty() && exponent[0] == '+')
        exponent.erase(0, 1);
    const size_t point = mantissa.find('.');
    const std::string integer = mantissa.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : mantissa.substr(point + 1);
    if (!all_digits(integer) || (!fraction.empty() && !all_digits(fraction)) ||
        (e != std::string::npos && !all_digits(exponent)))
        return false;
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (fraction.empty())
        fraction.assign(1, '0');
    const size_t significant = exponent.find_first_not_of('0');
    const uint64_t x = significant == std::string::npos ? 0
                       : exponent.size() - significant > 4 ? 99999
                                                           : std::stoull(exponent.substr(significant));
    if (x == 0)
    {
        *hz = wrapped(integer);
        return true;
    }
    const uint32_t tail = x > fraction.size() ? wrapped(fraction) * power_of_ten(x - fraction.size())
                                              : wrapped(fraction.substr(0, size_t(x)));
    *hz = wrapped(integer) * power_of_ten(x) + tail;
    return true;
}
