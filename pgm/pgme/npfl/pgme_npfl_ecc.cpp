#include "pgme_npfl_ecc.h"

namespace {

inline unsigned parity(unsigned value)
{
    return unsigned(__builtin_parity(value));
}

}  // namespace

// One pass: the exclusive or of the bytes gives the column parities; the
// exclusive or of the indices of the bytes of odd parity gives every LPk_1
// (bit k of it), and LPk_0 is the parity of all bytes against it.
void PGME_NPFL_ECC::generate(uint8_t code[3], const uint8_t* data)
{
    unsigned columns = 0;
    unsigned lines = 0;
    for (unsigned i = 0; i < UNIT_BYTES; ++i)
    {
        columns ^= data[i];
        lines ^= i & (0u - parity(data[i]));
    }
    const unsigned all = parity(columns);
    unsigned line_bits = 0;  // LP0_0, LP0_1, LP1_0 ... LP6_1 from bit 0
    for (unsigned k = 0; k < 7; ++k)
    {
        const unsigned one = (lines >> k) & 1;
        line_bits |= ((all ^ one) << (2 * k)) | (one << (2 * k + 1));
    }
    code[0] = uint8_t(line_bits & 0xFF);
    code[1] = uint8_t((line_bits >> 8) & 0x3F);
    code[2] = uint8_t(parity(columns & 0x55) << 2 | parity(columns & 0xAA) << 3 | parity(columns & 0x33) << 4 |
                      parity(columns & 0xCC) << 5 | parity(columns & 0x0F) << 6 | parity(columns & 0xF0) << 7);
}

PGME_NPFL_ECC::RESULT PGME_NPFL_ECC::correct(const uint8_t computed[3], const uint8_t stored[3], uint8_t* data,
                                             unsigned& offset, unsigned& bit)
{
    const uint8_t x[3] = {uint8_t(stored[0] ^ computed[0]), uint8_t(stored[1] ^ computed[1]),
                          uint8_t(stored[2] ^ computed[2])};
    const int flipped = __builtin_popcount(x[0]) + __builtin_popcount(x[1]) + __builtin_popcount(x[2]);
    if (flipped == 0)
        return NO_ERROR;
    if (flipped == 1)
        return CODE_ERROR;
    // One flipped data bit flips exactly one parity of every pair (LPk_0 or
    // LPk_1, CP0 or CP1 ...): ten bits. Two flipped bits can flip ten too,
    // but then some pair has both or neither flipped.
    const bool one_of_each_pair = ((x[0] ^ (x[0] >> 1)) & 0x55) == 0x55 && ((x[1] ^ (x[1] >> 1)) & 0x15) == 0x15 &&
                                  ((x[2] ^ (x[2] >> 1)) & 0x54) == 0x54;
    if (flipped != 10 || !one_of_each_pair)
        return UNCORRECTABLE;
    offset = ((x[0] >> 1) & 1) | ((x[0] >> 2) & 2) | ((x[0] >> 3) & 4) | ((x[0] >> 4) & 8) | ((x[1] << 3) & 0x10) |
             ((x[1] << 2) & 0x20) | ((x[1] << 1) & 0x40);
    bit = ((x[2] >> 3) & 1) | ((x[2] >> 4) & 2) | ((x[2] >> 5) & 4);
    data[offset] = uint8_t(data[offset] ^ (1u << bit));
    return CORRECTED;
}

uint32_t PGME_NPFL_ECC::spare_layout(const uint8_t* page, uint32_t bytes, uint8_t* spare)
{
    const uint32_t units = bytes / UNIT_BYTES;
    spare[0] = spare[1] = 0xFF;
    spare[5] = 0xFF;
    for (uint32_t u = 0; u < units; ++u)
        generate(spare + code_offset(u), page + UNIT_BYTES * u);
    return units == 0 ? 0 : 3 * units + 3;
}
