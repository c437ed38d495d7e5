#include "pgmio_sfl_frames.h"

#include "progdata_msgs.h"

namespace {

bool bit_of(const uint8_t* bytes, unsigned i)
{
    return ((bytes[i / 8] >> (i % 8)) & 1) != 0;
}

}  // namespace

void pgmio_or_bits(uint8_t* dst, unsigned at, const uint8_t* src, unsigned n)
{
    const unsigned shift = at % 8;
    uint8_t* to = dst + at / 8;
    for (unsigned k = 0; k < n / 8; ++k)
    {
        to[k] |= uint8_t(src[k] << shift);
        if (shift != 0)
            to[k + 1] |= uint8_t(src[k] >> (8 - shift));
    }
    for (unsigned m = n / 8 * 8; m < n; ++m)
        if (bit_of(src, m))
            dst[(at + m) / 8] |= uint8_t(1u << ((at + m) % 8));
}

void pgmio_sfl_make_frame(PGM_BIT_ARRAY& array, uint8_t opcode, unsigned address_bits, uint32_t address,
                          const uint8_t* data, unsigned n_data)
{
    if (address_bits % 8 != 0)
        PROGDATA_INTERNAL_ERROR("(n_bits_to_copy % 8) == 0");
    if (array.n_bits() < 8 + address_bits + n_data * 8)
        PROGDATA_INTERNAL_ERROR("ba.n_bits() >= 8 + n_bits_to_copy + start_index + n_data_bytes*8");
    for (unsigned j = 0; j < 8; ++j)
        array.set_data_in_dword(j, 1, (opcode >> (7 - j)) & 1);
    for (unsigned j = 0; j < address_bits; ++j)
        array.set_data_in_dword(8 + j, 1, (address >> (address_bits - 1 - j)) & 1);
    if (n_data != 0)
        pgmio_or_bits(array.get_data(), 8 + address_bits, data, n_data * 8);
}

void pgmio_sfl_place_bytes(PGM_BIT_ARRAY& array, unsigned at, const uint8_t* data, unsigned n_data)
{
    if (array.n_bits() < at + n_data * 8)
        PROGDATA_INTERNAL_ERROR("ba.n_bits() >= start_index + n_data_bytes*8");
    pgmio_or_bits(array.get_data(), at, data, n_data * 8);
}
