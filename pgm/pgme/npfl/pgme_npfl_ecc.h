// The software ECC of small-page NAND pages: 3 bytes per 128 data bytes
// (line parities LP0..LP6 of the bytes' parities by index bit, column
// parities CP0..CP5 of the bits), single-bit correction. Code byte 0 holds
// LP3_1 LP3_0 LP2_1 LP2_0 LP1_1 LP1_0 LP0_1 LP0_0 (bit 7 first), byte 1
// 0 0 LP6_1 LP6_0 LP5_1 LP5_0 LP4_1 LP4_0, byte 2 CP5 CP4 CP3 CP2 CP1 CP0 0 0;
// nothing is inverted, so 128 bytes of 0xFF (or 0x00) have the code 00 00 00.
//
// The spare bytes of a page: FF FF, unit 0's code, FF, then the code of
// each further unit; the bytes after it stay erased. A 16-bit bus carries
// the same bytes, two a word, low byte first.
#pragma once

#include <cstddef>
#include <cstdint>

class PGME_NPFL_ECC
{
public:
    static constexpr uint32_t UNIT_BYTES = 128;

    enum RESULT
    {
        NO_ERROR,
        CODE_ERROR,     // one bit of the stored code flipped; the data is good
        CORRECTED,      // one data bit flipped back
        UNCORRECTABLE,
    };

    static void generate(uint8_t code[3], const uint8_t* data);
    // Compares the codes and corrects one flipped data bit in place
    // (offset and bit say which).
    static RESULT correct(const uint8_t computed[3], const uint8_t stored[3], uint8_t* data, unsigned& offset,
                          unsigned& bit);
    // An erased spare holds no code: bits 6-7 of byte 1 and 0-1 of byte 2 are 0 in every code.
    static bool valid(const uint8_t stored[3]) { return (stored[1] & 0xC0) == 0 && (stored[2] & 0x03) == 0; }
    // Offset of unit u's code in the spare bytes.
    static uint32_t code_offset(uint32_t unit) { return unit == 0 ? 2 : 3 * (unit + 1); }
    // The spare bytes of a page of `bytes` data bytes: 3 * units + 3 bytes.
    static uint32_t spare_layout(const uint8_t* page, uint32_t bytes, uint8_t* spare);
};
