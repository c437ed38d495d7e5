// The host's one home for CRCs and bit reversal, part of the general
// utilities. The simulator keeps its own (sim/devices/sim_crc.h), so that a
// fault shared by both cannot hide. The zip CRC-32 is zlib's (zlib_crc32).
#pragma once

#include <cstddef>
#include <cstdint>

// A reflected CRC (least significant bit first, the polynomial in reflected
// form, up to 32 bits) over size bytes, continuing from the register crc;
// no inversion on entry or exit.
uint32_t gen_crc_reflected(uint32_t crc, const uint8_t* data, size_t size, uint32_t polynomial);
// CRC-16/X-25: reflected 0x8408 from 0xFFFF, the result inverted.
uint16_t gen_crc16_x25(const uint8_t* data, size_t size);
// CRC-16/XMODEM: 0x1021 most significant bit first, continuing from crc
// (0 to start), no inversion.
uint16_t gen_crc16_xmodem(const uint8_t* data, size_t size, uint16_t crc = 0);
// A byte with its bits turned round, the low `bits` bits of a value turned
// round (the bits above them dropped), and a 64-bit value turned round.
constexpr uint8_t gen_reverse_bits(uint8_t byte)
{
    byte = uint8_t((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
    byte = uint8_t((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
    return uint8_t((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}
constexpr uint32_t gen_reverse_bits(uint32_t value, unsigned bits)
{
    value = (value & 0x55555555u) << 1 | (value >> 1 & 0x55555555u);
    value = (value & 0x33333333u) << 2 | (value >> 2 & 0x33333333u);
    value = (value & 0x0F0F0F0Fu) << 4 | (value >> 4 & 0x0F0F0F0Fu);
    value = value << 24 | (value & 0xFF00u) << 8 | (value >> 8 & 0xFF00u) | value >> 24;
    return bits == 0 ? 0 : bits >= 32 ? value : value >> (32 - bits);
}
constexpr uint64_t gen_reverse_bits64(uint64_t value)
{
    return uint64_t(gen_reverse_bits(uint32_t(value), 32)) << 32 | gen_reverse_bits(uint32_t(value >> 32), 32);
}
