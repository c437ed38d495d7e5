/*
 * Computes CRC-32C with the processor's instruction where SSE4.2 is present and with a byte table
 * elsewhere. Both routes take and return the raw register and must give identical results; the
 * complements at start and end are applied in cfg_stream_crc32c alone.
 */
#include "cfg_stream.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <nmmintrin.h>
#define CFG_STREAM_HARDWARE_CRC 1
#endif

namespace {

constexpr uint32_t POLYNOMIAL = 0x82F63B78;  // 0x1EDC6F41 reflected

constexpr std::array<uint32_t, 256> make_table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t crc = i;
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial goes in without a branch. For i = 128, seven shifts leave 1 and the eighth
        // gives POLYNOMIAL itself.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (POLYNOMIAL & (0u - (crc & 1u)));
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint32_t, 256> table = make_table();

uint32_t software(uint32_t crc, const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
    return crc;
}

#ifdef CFG_STREAM_HARDWARE_CRC
// A whole configuration stream passes through here as it arrives, so the
// processor's CRC-32C instruction carries it where it has one.
__attribute__((target("sse4.2"))) uint32_t hardware(uint32_t crc, const uint8_t* data, size_t size)
{
    uint64_t wide = crc;
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        wide = _mm_crc32_u64(wide, word);
    }
    // The 64-bit instruction leaves the upper half zero, so nothing is lost; up to seven bytes
    // remain.
    uint32_t narrow = uint32_t(wide);
    for (; i < size; ++i)
        narrow = _mm_crc32_u8(narrow, data[i]);
    return narrow;
}

bool has_hardware()
{
    static const bool present = __builtin_cpu_supports("sse4.2");
    return present;
}
#endif

}  // namespace

uint32_t cfg_stream_crc32c(const uint8_t* data, size_t size)
{
#ifdef CFG_STREAM_HARDWARE_CRC
    // The test must come first: hardware() would stop on an illegal instruction on a processor
    // without SSE4.2.
    if (has_hardware())
        return ~hardware(0xFFFFFFFF, data, size);
#endif
    return ~software(0xFFFFFFFF, data, size);
}
