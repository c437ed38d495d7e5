// The tests' own oracles for bit order and CRCs: bit-serial, apart from the
// host's (platform/genutil/gen_crc.h) and the simulator's
// (sim/devices/sim_crc.h), so that a test does not share a fault of the code
// it checks. The zip CRC-32 is zlib's.
#pragma once

#include "deflatewrap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A byte, the low `bits` bits of a value, and every byte of a buffer turned
// round.
inline uint8_t zentrel_reversed(uint8_t byte)
{
    uint8_t out = 0;
    for (int k = 0; k < 8; ++k)
        out = uint8_t(out | (((byte >> k) & 1) << (7 - k)));
    return out;
}

inline unsigned zentrel_reversed(unsigned value, unsigned bits)
{
    unsigned result = 0;
    for (unsigned i = 0; i < bits; ++i)
        result |= ((value >> i) & 1u) << (bits - 1 - i);
    return result;
}

inline std::vector<uint8_t> zentrel_reversed(std::vector<uint8_t> bytes)
{
    for (uint8_t& b : bytes)
        b = zentrel_reversed(b);
    return bytes;
}

inline std::string zentrel_reversed(std::string bytes)
{
    for (char& b : bytes)
        b = char(zentrel_reversed(uint8_t(b)));
    return bytes;
}

// The CRC-32 of the zlib form, as the board tool shows a memory's contents.
inline uint32_t zentrel_crc32(const std::vector<uint8_t>& bytes)
{
    return uint32_t(zlib_crc32(0, bytes.data(), bytes.size()));
}

// A reflected CRC-16 (polynomial in reflected form) from start, one bit a
// step, without inversion.
inline uint16_t zentrel_crc16_reflected(const uint8_t* bytes, size_t size, uint16_t start, uint16_t polynomial)
{
    uint16_t crc = start;
    for (size_t i = 0; i < size; ++i)
    {
        crc = uint16_t(crc ^ bytes[i]);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ polynomial) : uint16_t(crc >> 1);
    }
    return crc;
}
