/*
 * Converts numbers between radixes by way of a magnitude of any length, with the sign kept apart.
 * big_radix_conversion checks the radix codes, reads the digits with read_digits, then writes them
 * either in decimal by repeated division or by picking groups of bits for binary, octal and
 * hexadecimal. Negative values are turned into two's complement before the second way. The width
 * is applied last, and result is filled only once nothing more can be refused.
 */
#include "bignum.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Magnitudes are little-endian vectors of 32-bit limbs without leading zero limbs.
using MAGNITUDE = std::vector<uint32_t>;

unsigned radix_base(int code)
{
    static const unsigned bases[] = {2, 8, 16, 10, 10};
    return bases[code];
}

unsigned bits_per_digit(int code)
{
    // Zero marks the decimal radixes, whose digits do not fall on bit boundaries.
    static const unsigned bits[] = {1, 3, 4, 0, 0};
    return bits[code];
}

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void multiply_add(MAGNITUDE& value, uint32_t factor, uint32_t addend)
{
    uint64_t carry = addend;
    for (uint32_t& limb : value)
    {
        // This cannot overflow: the largest product plus the largest 32-bit carry still fits in 64
        // bits.
        uint64_t product = uint64_t(limb) * factor + carry;
        limb = uint32_t(product);
        carry = product >> 32;
    }
    if (carry)
        value.push_back(uint32_t(carry));
}

// Divides in place and returns the remainder.
uint32_t divide(MAGNITUDE& value, uint32_t divisor)
{
    uint64_t rest = 0;
    for (size_t i = value.size(); i-- > 0;)
    {
        uint64_t part = (rest << 32) | value[i];
        value[i] = uint32_t(part / divisor);
        rest = part % divisor;
    }
    while (!value.empty() && value.back() == 0)
        value.pop_back();
    return uint32_t(rest);
}

unsigned bit_length(const MAGNITUDE& value)
{
    if (value.empty())
        return 0;
    unsigned bits = unsigned(value.size() - 1) * 32;
    for (uint32_t top = value.back(); top; top >>= 1)
        ++bits;
    return bits;
}

bool bit_at(const MAGNITUDE& value, unsigned bit)
{
    return bit / 32 < value.size() && ((value[bit / 32] >> (bit % 32)) & 1u);
}

MAGNITUDE subtract_one(MAGNITUDE value)
{
    // A zero limb wraps to all ones and passes the borrow on; the first nonzero limb ends it. The
    // value must not be zero, as no limb could then pay the borrow.
    for (uint32_t& limb : value)
        if (limb-- != 0)
            break;
    while (!value.empty() && value.back() == 0)
        value.pop_back();
    return value;
}

// Two's complement of the magnitude in the given number of bits.
MAGNITUDE twos_complement(const MAGNITUDE& value, unsigned bits)
{
    MAGNITUDE result((bits + 31) / 32, 0);
    uint64_t carry = 1;
    // Inverts and adds one: 3 in 3 bits is 011, inverted 100, plus one 101. Limbs beyond the value
    // count as zero and so become ones, which extends the sign.
    for (size_t i = 0; i < result.size(); ++i)
    {
        uint64_t sum = uint64_t(uint32_t(~(i < value.size() ? value[i] : 0u))) + carry;
        result[i] = uint32_t(sum);
        carry = sum >> 32;
    }
    if (bits % 32)
        result.back() &= (1u << (bits % 32)) - 1u;
    return result;
}

std::string write_power_of_two(const MAGNITUDE& value, unsigned bits, unsigned digit_bits)
{
    // Zero has no bits, yet must still give one digit.
    unsigned digits = std::max(1u, (bits + digit_bits - 1) / digit_bits);
    std::string text;
    for (unsigned d = digits; d-- > 0;)
    {
        unsigned digit = 0;
        for (unsigned b = digit_bits; b-- > 0;)
            digit = (digit << 1) | (bit_at(value, d * digit_bits + b) ? 1u : 0u);
        text += "0123456789ABCDEF"[digit];
    }
    return text;
}

std::string write_decimal(MAGNITUDE value)
{
    std::string text;
    // The body runs once even for zero, whose empty magnitude gives remainder 0 and so the text
    // "0".
    do
        text += char('0' + divide(value, 10));
    while (!value.empty());
    std::reverse(text.begin(), text.end());
    return text;
}

bool read_digits(const std::string& digits, int code, MAGNITUDE& value)
{
    if (digits.empty())
        return false;
    for (char c : digits)
    {
        int digit = digit_value(c);
        if (digit < 0 || unsigned(digit) >= radix_base(code))
            return false;
        multiply_add(value, radix_base(code), uint32_t(digit));
    }
    while (!value.empty() && value.back() == 0)
        value.pop_back();
    return true;
}

}  // namespace

int big_radix_conversion(const std::string& word, std::string& result, int from_radix, int to_radix,
                         unsigned width)
{
    result.clear();
    if (from_radix < 0 || from_radix > 4 || to_radix < 0 || to_radix > 4)
        return BIG_RADIX_INVALID_RADIX;
    bool negative = from_radix == 3 && !word.empty() && word[0] == '-';
    MAGNITUDE value;
    if (!read_digits(negative ? word.substr(1) : word, from_radix, value))
        return BIG_RADIX_INVALID_DIGIT;
    // "-0" has an empty magnitude and is treated as plain 0.
    negative = negative && !value.empty();

    std::string text;
    unsigned digit_bits = bits_per_digit(to_radix);
    if (digit_bits == 0)
    {
        if (negative && to_radix == 4)
            return BIG_RADIX_UNREPRESENTABLE;
        text = (negative ? "-" : "") + write_decimal(value);
    }
    else if (negative)
    {
        // The fewest bits holding -v with its sign are those of v - 1 plus one
        // (-1 is "1", -2 is "10", -3 is "101"), rounded up to whole digits so
        // the sign extends into the top digit.
        unsigned needed = bit_length(subtract_one(value)) + 1;
        // For -129 in hexadecimal, v - 1 is 128 with 8 bits, so 9 are needed: width 0 rounds up to
        // 12 bits and gives F7F, width 4 takes 16 bits and gives FF7F.
        unsigned bits = width ? width * digit_bits : (needed + digit_bits - 1) / digit_bits * digit_bits;
        if (bits < needed)
            return BIG_RADIX_TOO_WIDE;
        text = write_power_of_two(twos_complement(value, bits), bits, digit_bits);
    }
    else
        text = write_power_of_two(value, bit_length(value), digit_bits);

    if (width)
    {
        // The sign is not counted in the width and the zeros go after it: -12 in signed decimal at
        // width 4 becomes -0012.
        size_t sign = (!text.empty() && text[0] == '-') ? 1 : 0;
        if (text.size() - sign > width)
            return BIG_RADIX_TOO_WIDE;
        text.insert(sign, width - (text.size() - sign), '0');
    }
    result = text;
    return BIG_RADIX_OK;
}
