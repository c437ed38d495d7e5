/*
 * Computes a 32-bit and two 16-bit CRCs, and reverses the bits of a byte. The tables are built at
 * compile time, so they are ready before any start-up code runs. The running CRC is passed in and
 * returned, never stored, so a stream can be checked in pieces.
 */
#include "sim_crc.h"

#include <array>

namespace {

// tables[k][v]: the effect of byte v followed by k more bytes, so that four
// bytes enter in one step.
using CRC32_TABLES = std::array<std::array<uint32_t, 256>, 4>;

constexpr CRC32_TABLES make_crc32_tables()
{
    CRC32_TABLES t{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        // For n = 0x80 seven shifts bring the bit down to 1, and the eighth step leaves the
        // polynomial itself: t[0][0x80] is 0xEDB88320.
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    // Each further table sends the entry of the one before through one more zero byte.
    for (size_t k = 1; k < t.size(); ++k)
        for (uint32_t n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

constexpr CRC32_TABLES CRC32 = make_crc32_tables();

constexpr std::array<uint16_t, 256> make_xmodem_table()
{
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i)
    {
        // The byte enters at the top because this CRC works from the most significant bit: i = 1
        // reaches 0x8000 after seven shifts and ends as 0x1021.
        uint16_t crc = uint16_t(i << 8);
        for (int k = 0; k < 8; ++k)
            crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        t[i] = crc;
    }
    return t;
}

constexpr std::array<uint16_t, 256> XMODEM = make_xmodem_table();

constexpr std::array<uint16_t, 256> make_arc_table()
{
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i)
    {
        uint16_t value = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? uint16_t((value >> 1) ^ 0xA001) : uint16_t(value >> 1);
        t[i] = value;
    }
    return t;
}

constexpr std::array<uint16_t, 256> ARC = make_arc_table();

}  // namespace

uint32_t sim_crc32(uint32_t crc, const uint8_t* bytes, size_t size)
{
    // This undoes the inversion of an earlier result, so calls can be chained.
    crc = ~crc;
    for (; size >= 4; size -= 4, bytes += 4)
    {
        // The word is put together byte by byte, so the result depends on neither the host's byte
        // order nor the alignment of the data.
        crc ^= uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        // The lowest byte came first and has three more behind it, hence table 3; the highest has
        // none and takes table 0.
        crc = CRC32[3][crc & 0xFF] ^ CRC32[2][(crc >> 8) & 0xFF] ^ CRC32[1][(crc >> 16) & 0xFF] ^ CRC32[0][crc >> 24];
    }
    for (; size > 0; --size, ++bytes)
        crc = CRC32[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint16_t sim_crc16_xmodem(const uint8_t* bytes, size_t size, uint16_t crc)
{
    for (size_t i = 0; i < size; ++i)
        crc = uint16_t((crc << 8) ^ XMODEM[((crc >> 8) ^ bytes[i]) & 0xFF]);
    return crc;
}

uint16_t sim_crc16_arc_byte(uint16_t crc, uint8_t byte)
{
    return uint16_t((crc >> 8) ^ ARC[(crc ^ byte) & 0xFF]);
}

uint16_t sim_crc16_arc_bit(uint16_t crc, unsigned bit)
{
    return uint16_t(sim_crc_reflected_bit(crc, bit, 0xA001));
}

uint32_t sim_crc_reflected_bit(uint32_t crc, unsigned bit, uint32_t polynomial)
{
    return ((crc ^ bit) & 1) ? (crc >> 1) ^ polynomial : crc >> 1;
}

uint8_t sim_reverse_bits(uint8_t byte)
{
    // Halves, then pairs, then neighbours change places: 0x01 becomes 0x10, 0x40 and at last 0x80.
    byte = uint8_t((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
    byte = uint8_t((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
    return uint8_t((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}
