#include "pgm_common_crc_engine.h"
#include "memtrack.h"

#include <cstring>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

// Every polynomial the system names: the debug recorder and the STAPL
// filters (0xA001), the SOF files and timed codes (0x8408), the access codes
// (0xA6BC), the programming files (0x88010000), zip and the parts list
// (0xEDB88320), the fault-injection frames (0xE2AD894C) and CRC-32C
// (0x82F63B78).
constexpr PGM_CRC_SLICING_TABLES TABLES_A001 = pgm_crc_make_slicing_tables(0xA001);
constexpr PGM_CRC_SLICING_TABLES TABLES_8408 = pgm_crc_make_slicing_tables(0x8408);
constexpr PGM_CRC_SLICING_TABLES TABLES_A6BC = pgm_crc_make_slicing_tables(0xA6BC);
constexpr PGM_CRC_SLICING_TABLES TABLES_88010000 = pgm_crc_make_slicing_tables(0x88010000);
constexpr PGM_CRC_SLICING_TABLES TABLES_EDB88320 = pgm_crc_make_slicing_tables(0xEDB88320);
constexpr PGM_CRC_SLICING_TABLES TABLES_E2AD894C = pgm_crc_make_slicing_tables(0xE2AD894C);
constexpr PGM_CRC_SLICING_TABLES TABLES_82F63B78 = pgm_crc_make_slicing_tables(0x82F63B78);

uint32_t load_le32(const uint8_t* data)
{
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

}  // namespace

uint32_t pgm_crc_slicing_bytes(uint32_t crc, const uint8_t* data, size_t size, const PGM_CRC_SLICING_TABLES& tables)
{
    const auto& t = tables.t;
    for (; size >= 16; size -= 16, data += 16)
    {
        uint32_t w0 = crc ^ load_le32(data);
        uint32_t w1 = load_le32(data + 4);
        uint32_t w2 = load_le32(data + 8);
        uint32_t w3 = load_le32(data + 12);
        crc = t[15][w0 & 0xFF] ^ t[14][(w0 >> 8) & 0xFF] ^ t[13][(w0 >> 16) & 0xFF] ^ t[12][w0 >> 24] ^
              t[11][w1 & 0xFF] ^ t[10][(w1 >> 8) & 0xFF] ^ t[9][(w1 >> 16) & 0xFF] ^ t[8][w1 >> 24] ^
              t[7][w2 & 0xFF] ^ t[6][(w2 >> 8) & 0xFF] ^ t[5][(w2 >> 16) & 0xFF] ^ t[4][w2 >> 24] ^
              t[3][w3 & 0xFF] ^ t[2][(w3 >> 8) & 0xFF] ^ t[1][(w3 >> 16) & 0xFF] ^ t[0][w3 >> 24];
    }
    for (; size > 0; --size, ++data)
        crc = (crc >> 8) ^ t[0][(crc ^ *data) & 0xFF];
    return crc;
}

const PGM_CRC_SLICING_TABLES* pgm_crc_known_tables(uint32_t polynomial)
{
    switch (polynomial)
    {
    case 0xA001:
        return &TABLES_A001;
    case 0x8408:
        return &TABLES_8408;
    case 0xA6BC:
        return &TABLES_A6BC;
    case 0x88010000:
        return &TABLES_88010000;
    case 0xEDB88320:
        return &TABLES_EDB88320;
    case 0xE2AD894C:
        return &TABLES_E2AD894C;
    case 0x82F63B78:
        return &TABLES_82F63B78;
    default:
        return nullptr;
    }
}
