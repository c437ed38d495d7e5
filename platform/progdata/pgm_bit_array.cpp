/*
 * Packs bits into bytes, least significant bit first, and hands out single writable bits through a
 * small proxy made of a byte pointer and a one-bit mask. Setting a length rounds the byte count
 * up, (n + 7) / 8, and then clear_tail zeroes the unused bits of the last byte. Equality relies on
 * that, since it compares whole bytes. Writes through the raw pointer of get_data go past
 * clear_tail, so whoever makes them has to leave the tail bits 0.
 */
#include "pgm_bit_array.h"

#include "progdata_msgs.h"

#include <algorithm>
#include <cstring>

// The proxy points into the array's own bytes, so a resize, init_array or erase can leave it
// dangling.
PGM_BIT::PGM_BIT(uint8_t* byte, unsigned bit)
    : m_byte(byte), m_mask(static_cast<uint8_t>(1u << bit))
{
}

PGM_BIT::operator bool() const
{
    return (*m_byte & m_mask) != 0;
}

PGM_BIT& PGM_BIT::operator=(bool value)
{
    if (value)
        *m_byte |= m_mask;
    else
        *m_byte &= static_cast<uint8_t>(~m_mask);
    return *this;
}

PGM_BIT& PGM_BIT::operator=(const PGM_BIT& other)
{
    // Copies the bit's value, not the pointer: a[0] = a[9] changes the array and does not rebind
    // the proxy.
    return *this = static_cast<bool>(other);
}

PGM_BIT_ARRAY::PGM_BIT_ARRAY() : m_n_bits(0)
{
}

PGM_BIT_ARRAY::PGM_BIT_ARRAY(unsigned n_bits) : m_n_bits(0)
{
    init_array(false, n_bits);
}

PGM_BIT_ARRAY::PGM_BIT_ARRAY(const uint8_t* bytes, unsigned n_bits) : m_n_bits(0)
{
    init_array(bytes, n_bits);
}

PGM_BIT_ARRAY::PGM_BIT_ARRAY(std::vector<uint8_t>&& bytes, unsigned n_bits) : m_n_bits(n_bits), m_bytes(std::move(bytes))
{
    // Widening to size_t before adding 7 keeps a length near 2^32 from wrapping to a tiny byte
    // count.
    m_bytes.resize((static_cast<size_t>(n_bits) + 7) / 8, 0);
    clear_tail();
}

unsigned PGM_BIT_ARRAY::n_bits() const
{
    return m_n_bits;
}

unsigned PGM_BIT_ARRAY::n_bytes() const
{
    return static_cast<unsigned>(m_bytes.size());
}

const uint8_t* PGM_BIT_ARRAY::get_data() const
{
    return m_bytes.empty() ? nullptr : m_bytes.data();
}

uint8_t* PGM_BIT_ARRAY::get_data()
{
    return m_bytes.empty() ? nullptr : m_bytes.data();
}

void PGM_BIT_ARRAY::resize(unsigned n_bits)
{
    m_n_bits = n_bits;
    m_bytes.resize((static_cast<size_t>(n_bits) + 7) / 8, 0);
    clear_tail();
}

void PGM_BIT_ARRAY::init_array(bool fill, unsigned n_bits)
{
    m_n_bits = n_bits;
    m_bytes.assign((static_cast<size_t>(n_bits) + 7) / 8, fill ? 0xFF : 0x00);
    clear_tail();
}

void PGM_BIT_ARRAY::init_array(const uint8_t* bytes, unsigned n_bits)
{
    init_array(false, n_bits);
    // Whole bytes are copied: for 12 bits the source must hold 2 bytes, and clear_tail then drops
    // the upper 4 bits.
    if (bytes != nullptr && !m_bytes.empty())
        std::memcpy(m_bytes.data(), bytes, m_bytes.size());
    clear_tail();
}

uint32_t PGM_BIT_ARRAY::get_data_in_dword(unsigned start, unsigned count) const
{
    if (count > 32)
        PROGDATA_INTERNAL_ERROR("count <= 32");
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        uint64_t bit = static_cast<uint64_t>(start) + i;
        if (bit >= m_n_bits)
            break;
        if (m_bytes[bit / 8] & (1u << (bit % 8)))
            value |= 1u << i;
    }
    return value;
}

void PGM_BIT_ARRAY::set_data_in_dword(unsigned start, unsigned count, uint32_t value)
{
    if (count > 32)
        PROGDATA_INTERNAL_ERROR("count <= 32");
    if (static_cast<uint64_t>(start) + count > m_n_bits)
        resize(start + count);
    for (unsigned i = 0; i < count; ++i)
        (*this)[start + i] = ((value >> i) & 1u) != 0;
}

PGM_BIT PGM_BIT_ARRAY::operator[](unsigned i)
{
    if (i >= m_n_bits)
        PROGDATA_INTERNAL_ERROR("index < n_bits()");
    return PGM_BIT(&m_bytes[i / 8], i % 8);
}

bool PGM_BIT_ARRAY::operator[](unsigned i) const
{
    if (i >= m_n_bits)
        PROGDATA_INTERNAL_ERROR("index < n_bits()");
    return (m_bytes[i / 8] & (1u << (i % 8))) != 0;
}

void PGM_BIT_ARRAY::erase()
{
    m_n_bits = 0;
    std::vector<uint8_t>().swap(m_bytes);
}

bool PGM_BIT_ARRAY::operator==(const PGM_BIT_ARRAY& other) const
{
    return m_n_bits == other.m_n_bits && m_bytes == other.m_bytes;
}

bool PGM_BIT_ARRAY::operator!=(const PGM_BIT_ARRAY& other) const
{
    return !(*this == other);
}

bool PGM_BIT_ARRAY::compare(const PGM_BIT_ARRAY& expected, const PGM_BIT_ARRAY& mask) const
{
    for (unsigned i = 0; i < mask.n_bits(); ++i)
    {
        if (!mask[i])
            continue;
        // A bit past the end of this array reads as 0 too, so a short array matches wherever
        // expected is 0.
        const bool have = i < m_n_bits && (*this)[i];
        const bool want = i < expected.n_bits() && expected[i];
        if (have != want)
            return false;
    }
    return true;
}

void PGM_BIT_ARRAY::clear_tail()
{
    // For 12 bits the mask is (1 << 4) - 1 = 0x0F. The test also keeps back() off an empty vector.
    if (m_n_bits % 8 != 0)
        m_bytes.back() &= static_cast<uint8_t>((1u << (m_n_bits % 8)) - 1);
}
