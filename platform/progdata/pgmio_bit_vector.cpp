/*
 * Grows a string of bits, lowest bit of a byte first, and serves it as bytes or little-endian
 * words. Storage runs at least 32 bits past the data, all ones, so the word at index m_n_bits / 32
 * can be read whole.
 */
#include "pgm_programming_data.h"

PGMIO_BIT_VECTOR::PGMIO_BIT_VECTOR() : m_n_bits(0), m_bytes(4, 0xFF)
{
}

uint64_t PGMIO_BIT_VECTOR::get_n_bits() const
{
    return m_n_bits;
}

const uint8_t* PGMIO_BIT_VECTOR::get_base_address() const
{
    return m_bytes.data();
}

void PGMIO_BIT_VECTOR::append(const uint8_t* bytes, uint64_t count)
{
    // The trailing ones stay behind the data: grow, then write the new bits
    // over the ones that were there.
    const uint64_t start = m_n_bits;
    append_ones(count);
    if (start % 8 == 0)
    {
        // Whole bytes are copied, the rest only clears bits: a count of 12 copies one byte, then
        // visits bits 8 to 11, leaving 12 to 15 as ones.
        for (uint64_t i = 0; i < count / 8; ++i)
            m_bytes[start / 8 + i] = bytes[i];
        for (uint64_t bit = count - count % 8; bit < count; ++bit)
            if ((bytes[bit / 8] & (1u << (bit % 8))) == 0)
                m_bytes[(start + bit) / 8] &= static_cast<uint8_t>(~(1u << ((start + bit) % 8)));
        return;
    }
    for (uint64_t bit = 0; bit < count; ++bit)
        if ((bytes[bit / 8] & (1u << (bit % 8))) == 0)
            m_bytes[(start + bit) / 8] &= static_cast<uint8_t>(~(1u << ((start + bit) % 8)));
}

void PGMIO_BIT_VECTOR::append_ones(uint64_t count)
{
    m_n_bits += count;
    m_bytes.resize((m_n_bits + 32 + 7) / 8, 0xFF);
}

uint32_t PGMIO_BIT_VECTOR::get_word(uint64_t i) const
{
    const uint8_t* at = m_bytes.data() + 4 * i;
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
