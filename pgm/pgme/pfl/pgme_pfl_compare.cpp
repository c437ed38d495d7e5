#include "pgme_pfl_compare.h"

#include <array>
#include <cstring>

namespace {

// tables[k][v]: the CRC of byte v followed by k zero bytes, so that eight
// bytes fold into the CRC in one step (the CRC is linear in its input).
using CRC_TABLES = std::array<std::array<uint16_t, 256>, 8>;

constexpr CRC_TABLES make_tables()
{
    CRC_TABLES tables{};
    for (unsigned i = 0; i < 256; ++i)
    {
        uint16_t crc = uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = uint16_t((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        tables[0][i] = crc;
    }
    for (unsigned k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i)
            tables[k][i] = uint16_t(tables[k - 1][i] << 8 ^ tables[0][tables[k - 1][i] >> 8]);
    return tables;
}

constexpr CRC_TABLES CRC_TABLE = make_tables();

}  // namespace

uint64_t pgme_pfl_word_of(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (unsigned b = 0; b < 8; ++b)
        value |= uint64_t(bytes[b]) << (8 * b);
    return value;
}

uint32_t BytesNotOnes(const uint8_t* data, uint32_t n)
{
    while (n > 0 && data[n - 1] == 0xFF)
        --n;
    return n;
}

uint32_t memcmpC(const uint8_t* a, const uint8_t* b, uint32_t n)
{
    // memcmp finds whether they differ at full speed; the index only then.
    if (std::memcmp(a, b, n) == 0)
        return n;
    uint32_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

uint32_t memcmpC(const uint8_t* a, uint8_t value, uint32_t n)
{
    uint32_t i = 0;
    while (i < n && a[i] == value)
        ++i;
    return i;
}

uint16_t pgme_pfl_crc16_xmodem(const uint8_t* data, size_t n)
{
    uint16_t crc = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const uint8_t* b = data + i;
        crc = uint16_t(CRC_TABLE[7][(crc >> 8) ^ b[0]] ^ CRC_TABLE[6][(crc & 0xFF) ^ b[1]] ^ CRC_TABLE[5][b[2]] ^
                       CRC_TABLE[4][b[3]] ^ CRC_TABLE[3][b[4]] ^ CRC_TABLE[2][b[5]] ^ CRC_TABLE[1][b[6]] ^
                       CRC_TABLE[0][b[7]]);
    }
    for (; i < n; ++i)
        crc = uint16_t(crc << 8 ^ CRC_TABLE[0][(crc >> 8 ^ data[i]) & 0xFF]);
    return crc;
}
