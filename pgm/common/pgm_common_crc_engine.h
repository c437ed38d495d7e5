// Table engines behind the CRC functions: slicing-by-16 over whole bytes for
// reflected CRCs of up to 32 bits. They give exactly what the bit-serial
// steps give for the same bytes, only sixteen bytes per round.
#pragma once

#include <cstddef>
#include <cstdint>

struct PGM_CRC_SLICING_TABLES
{
    uint32_t t[16][256];
};

// Tables of a reflected polynomial (any width up to 32 bits).
constexpr PGM_CRC_SLICING_TABLES pgm_crc_make_slicing_tables(uint32_t polynomial)
{
    PGM_CRC_SLICING_TABLES tables{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t crc = i;
        for (int step = 0; step < 8; ++step)
            crc = (crc & 1) ? (crc >> 1) ^ polynomial : crc >> 1;
        tables.t[0][i] = crc;
    }
    for (int k = 1; k < 16; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables.t[k][i] = (tables.t[k - 1][i] >> 8) ^ tables.t[0][tables.t[k - 1][i] & 0xFF];
    return tables;
}

// Runs the byte step over size bytes; crc holds a value of the tables' width.
uint32_t pgm_crc_slicing_bytes(uint32_t crc, const uint8_t* data, size_t size, const PGM_CRC_SLICING_TABLES& tables);

// Tables of the polynomials the library uses most, built at compile time;
// null for any other polynomial.
const PGM_CRC_SLICING_TABLES* pgm_crc_known_tables(uint32_t polynomial);
