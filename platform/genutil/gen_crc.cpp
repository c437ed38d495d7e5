// The host's one home for reflected CRCs and CRC-16/XMODEM.
//
// A reflected CRC of whole bytes runs, by length: the bit step for a few
// bytes of a polynomial without built-in tables; slicing-by-16 tables; and
// from FOLD_MIN_BYTES on, where the processor multiplies without carries,
// four 128-bit lanes folded forward 512 bits a round and reduced through the
// tables at the end. Every path gives what the bit step gives: the reflected
// bit step is the same for any register width that holds the polynomial and
// the start value, so all of them work as a 32-bit register. CRC-16/XMODEM
// runs through the same lanes in plain bit order.
#include "gen_crc.h"

#include <array>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

struct CRC_TABLES
{
    uint32_t t[16][256];
    // Folding factors (x^n mod P, reflected, in the upper half of a 64-bit
    // lane): [0], [1] move a lane 512 bits on, [2], [3] 128 bits.
    uint64_t fold[4];
};

// x^n modulo the polynomial x^32 + (reflected polynomial, turned round).
constexpr uint32_t x_power_mod(unsigned n, uint32_t reflected_polynomial)
{
    const uint32_t low = gen_reverse_bits(reflected_polynomial, 32);
    uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i)
        r = (r & 0x80000000u) ? (r << 1) ^ low : r << 1;
    return r;
}

// A carry-less product of two reflected 64-bit lanes comes out one degree
// short: a factor for a move of n degrees is x^(n-1).
constexpr uint64_t fold_factor(unsigned n, uint32_t polynomial)
{
    return uint64_t(gen_reverse_bits(x_power_mod(n - 1, polynomial), 32)) << 32;
}

constexpr CRC_TABLES make_tables(uint32_t polynomial)
{
    CRC_TABLES tables{};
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
    // The low half of a lane holds the higher degrees, 64 above the high half.
    tables.fold[0] = fold_factor(512 + 64, polynomial);
    tables.fold[1] = fold_factor(512, polynomial);
    tables.fold[2] = fold_factor(128 + 64, polynomial);
    tables.fold[3] = fold_factor(128, polynomial);
    return tables;
}

// Every polynomial the system names: the debug recorder and the STAPL
// filters (0xA001), the SOF files and timed codes (0x8408), the access codes
// (0xA6BC), the programming files (0x88010000), zip and the parts list
// (0xEDB88320), the fault-injection frames (0xE2AD894C) and CRC-32C
// (0x82F63B78).
constexpr CRC_TABLES TABLES_A001 = make_tables(0xA001);
constexpr CRC_TABLES TABLES_8408 = make_tables(0x8408);
constexpr CRC_TABLES TABLES_A6BC = make_tables(0xA6BC);
constexpr CRC_TABLES TABLES_88010000 = make_tables(0x88010000);
constexpr CRC_TABLES TABLES_EDB88320 = make_tables(0xEDB88320);
constexpr CRC_TABLES TABLES_E2AD894C = make_tables(0xE2AD894C);
constexpr CRC_TABLES TABLES_82F63B78 = make_tables(0x82F63B78);

const CRC_TABLES* known_tables(uint32_t polynomial)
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

// Below this many bytes, building tables for an unknown polynomial costs
// more than the bit steps it saves.
constexpr size_t OWN_TABLES_MIN_BYTES = 512;
// Below this many bytes the lanes cost more to set up than they save.
constexpr size_t FOLD_MIN_BYTES = 128;

uint32_t load_le32(const uint8_t* data)
{
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

uint32_t slicing_bytes(uint32_t crc, const uint8_t* data, size_t size, const CRC_TABLES& tables)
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

uint32_t bit_steps(uint32_t crc, const uint8_t* data, size_t size, uint32_t polynomial)
{
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ (polynomial & (0u - (crc & 1u)));
    }
    return crc;
}

#if defined(__x86_64__)

__attribute__((target("pclmul,sse2"))) inline __m128i fold_lane(__m128i lane, __m128i factors, __m128i next)
{
    const __m128i high = _mm_clmulepi64_si128(lane, factors, 0x00);
    const __m128i low = _mm_clmulepi64_si128(lane, factors, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

__attribute__((target("pclmul,sse2"))) inline __m128i load_lane(const uint8_t* data)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
}

// size >= 64. The start value enters as the first 32 message bits.
__attribute__((target("pclmul,sse2"))) uint32_t folded_bytes(uint32_t crc, const uint8_t* data, size_t size,
                                                             const CRC_TABLES& tables)
{
    __m128i lane0 = _mm_xor_si128(load_lane(data), _mm_cvtsi32_si128(int(crc)));
    __m128i lane1 = load_lane(data + 16);
    __m128i lane2 = load_lane(data + 32);
    __m128i lane3 = load_lane(data + 48);
    data += 64;
    size -= 64;
    const __m128i by512 = _mm_set_epi64x(int64_t(tables.fold[1]), int64_t(tables.fold[0]));
    for (; size >= 64; size -= 64, data += 64)
    {
        lane0 = fold_lane(lane0, by512, load_lane(data));
        lane1 = fold_lane(lane1, by512, load_lane(data + 16));
        lane2 = fold_lane(lane2, by512, load_lane(data + 32));
        lane3 = fold_lane(lane3, by512, load_lane(data + 48));
    }
    const __m128i by128 = _mm_set_epi64x(int64_t(tables.fold[3]), int64_t(tables.fold[2]));
    __m128i lane = fold_lane(fold_lane(fold_lane(lane0, by128, lane1), by128, lane2), by128, lane3);
    for (; size >= 16; size -= 16, data += 16)
        lane = fold_lane(lane, by128, load_lane(data));
    // The lane is congruent to every byte so far: its CRC from 0 is theirs.
    alignas(16) uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), lane);
    return slicing_bytes(slicing_bytes(0, rest, sizeof rest, tables), data, size, tables);
}

bool can_fold()
{
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return supported;
}

#else

uint32_t folded_bytes(uint32_t crc, const uint8_t* data, size_t size, const CRC_TABLES& tables)
{
    return slicing_bytes(crc, data, size, tables);
}

bool can_fold()
{
    return false;
}

#endif

uint32_t table_bytes(uint32_t crc, const uint8_t* data, size_t size, const CRC_TABLES& tables)
{
    if (size >= FOLD_MIN_BYTES && can_fold())
        return folded_bytes(crc, data, size, tables);
    return slicing_bytes(crc, data, size, tables);
}

// CRC-16/XMODEM: tables[k][v] is the CRC of byte v followed by k zero
// bytes, so that eight bytes fold into the CRC in one step.
using XMODEM_TABLES = std::array<std::array<uint16_t, 256>, 8>;

constexpr XMODEM_TABLES make_xmodem_tables()
{
    XMODEM_TABLES tables{};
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

constexpr XMODEM_TABLES XMODEM = make_xmodem_tables();

// x^n modulo x^16 + x^12 + x^5 + 1, as a plain (not reflected) value.
constexpr uint64_t xmodem_power(unsigned n)
{
    uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i)
        r = (r & 0x8000u) ? ((r << 1) ^ 0x1021u) & 0xFFFFu : r << 1;
    return r;
}

// The factors that move a lane, in plain bit order: [0] for its high half,
// [1] for its low half, 512 bits on; [2], [3] 128 bits on.
constexpr uint64_t XMODEM_FOLD[4] = {xmodem_power(512 + 64), xmodem_power(512), xmodem_power(128 + 64),
                                     xmodem_power(128)};

uint16_t xmodem_table_bytes(uint16_t crc, const uint8_t* data, size_t size)
{
    const auto& t = XMODEM;
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        const uint8_t* b = data + i;
        crc = uint16_t(t[7][(crc >> 8) ^ b[0]] ^ t[6][(crc & 0xFF) ^ b[1]] ^ t[5][b[2]] ^ t[4][b[3]] ^ t[3][b[4]] ^
                       t[2][b[5]] ^ t[1][b[6]] ^ t[0][b[7]]);
    }
    for (; i < size; ++i)
        crc = uint16_t(crc << 8 ^ t[0][(crc >> 8) ^ data[i]]);
    return crc;
}

#if defined(__x86_64__)

// The plain-order lanes: a lane's bytes turned round, so that its bit 127 is
// the first message bit; carry-less products then need no correction.
__attribute__((target("pclmul,ssse3"))) inline __m128i load_plain_lane(const uint8_t* data)
{
    const __m128i turn = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), turn);
}

// size >= 64. The start value enters as the first 16 message bits.
__attribute__((target("pclmul,ssse3"))) uint16_t xmodem_folded_bytes(uint16_t crc, const uint8_t* data, size_t size)
{
    __m128i lane0 = _mm_xor_si128(load_plain_lane(data), _mm_set_epi64x(int64_t(uint64_t(crc) << 48), 0));
    __m128i lane1 = load_plain_lane(data + 16);
    __m128i lane2 = load_plain_lane(data + 32);
    __m128i lane3 = load_plain_lane(data + 48);
    data += 64;
    size -= 64;
    const __m128i by512 = _mm_set_epi64x(int64_t(XMODEM_FOLD[0]), int64_t(XMODEM_FOLD[1]));
    for (; size >= 64; size -= 64, data += 64)
    {
        lane0 = fold_lane(lane0, by512, load_plain_lane(data));
        lane1 = fold_lane(lane1, by512, load_plain_lane(data + 16));
        lane2 = fold_lane(lane2, by512, load_plain_lane(data + 32));
        lane3 = fold_lane(lane3, by512, load_plain_lane(data + 48));
    }
    const __m128i by128 = _mm_set_epi64x(int64_t(XMODEM_FOLD[2]), int64_t(XMODEM_FOLD[3]));
    __m128i lane = fold_lane(fold_lane(fold_lane(lane0, by128, lane1), by128, lane2), by128, lane3);
    for (; size >= 16; size -= 16, data += 16)
        lane = fold_lane(lane, by128, load_plain_lane(data));
    // Back to message order: the lane's CRC from 0 is that of every byte so far.
    alignas(16) uint8_t rest[16];
    const __m128i turn = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(lane, turn));
    return xmodem_table_bytes(xmodem_table_bytes(0, rest, sizeof rest), data, size);
}

bool can_fold_plain()
{
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return supported;
}

#else

uint16_t xmodem_folded_bytes(uint16_t crc, const uint8_t* data, size_t size)
{
    return xmodem_table_bytes(crc, data, size);
}

bool can_fold_plain()
{
    return false;
}

#endif

}  // namespace

uint32_t gen_crc_reflected(uint32_t crc, const uint8_t* data, size_t size, uint32_t polynomial)
{
    if (const CRC_TABLES* tables = known_tables(polynomial))
        return table_bytes(crc, data, size, *tables);
    if (size < OWN_TABLES_MIN_BYTES)
        return bit_steps(crc, data, size, polynomial);
    const auto tables = std::make_unique<CRC_TABLES>(make_tables(polynomial));
    return table_bytes(crc, data, size, *tables);
}

uint16_t gen_crc16_x25(const uint8_t* data, size_t size)
{
    return uint16_t(~gen_crc_reflected(0xFFFF, data, size, 0x8408));
}

uint16_t gen_crc16_xmodem(const uint8_t* data, size_t size, uint16_t crc)
{
    if (size >= FOLD_MIN_BYTES && can_fold_plain())
        return xmodem_folded_bytes(crc, data, size);
    return xmodem_table_bytes(crc, data, size);
}
