// Bit arrays of the STAPL player: bit i is bit i % 8 of byte i / 8.
#pragma once

#include <cstdint>

inline bool jbi_bit(const uint8_t* data, int64_t i)
{
    return (data[i >> 3] >> (i & 7)) & 1;
}

inline void jbi_set_bit(uint8_t* data, int64_t i, bool value)
{
    if (value)
        data[i >> 3] = uint8_t(data[i >> 3] | (1u << (i & 7)));
    else
        data[i >> 3] = uint8_t(data[i >> 3] & ~(1u << (i & 7)));
}
