// Hexadecimal fields of GDB packets.
#include "gdb_hex.h"

// Turns hexadecimal text into a number or bytes. Both get_hex readers test and convert characters
// through hex_value, whose -1 marks the end of a field, so the text must end in a non-digit such
// as its zero terminator.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool get_hex(const char*& cursor, uint32_t& value, int digits, bool is_signed)
{
    const char* at = cursor;
    const bool negative = is_signed && *at == '-';
    if (negative)
        ++at;
    uint32_t result = 0;
    int count = 0;
    while ((digits == 0 || count < digits) && hex_value(*at) >= 0)
    {
        result = (result << 4) | uint32_t(hex_value(*at++));
        ++count;
    }
    if (count == 0 || (digits != 0 && count != digits))
        return false;
    // Negation wraps modulo 2^32, so a signed "-1" gives 0xFFFFFFFF.
    value = negative ? uint32_t(0) - result : result;
    cursor = at;
    return true;
}

size_t get_hex(const char*& cursor, unsigned char* bytes, size_t room)
{
    size_t count = 0;
    while (hex_value(cursor[0]) >= 0)
    {
        // cursor[1] is read only after cursor[0] proved to be a digit, so the read stays within
        // the terminator.
        if (hex_value(cursor[1]) < 0 || count == room)
            return 0;
        bytes[count++] = static_cast<unsigned char>(hex_value(cursor[0]) * 16 + hex_value(cursor[1]));
        cursor += 2;
    }
    return count;
}
