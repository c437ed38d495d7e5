#include "sim_shift_register.h"

#include <cstring>

namespace {

// The low n bits (at most 64) of value into dst from bit 0; the bits of
// dst's last byte past n are kept.
inline void store_low_bits(uint8_t* dst, uint64_t value, size_t n)
{
    const size_t whole = n / 8;
    for (size_t k = 0; k < whole; ++k)
        dst[k] = uint8_t(value >> (8 * k));
    if (n & 7)
    {
        const uint8_t mask = uint8_t((1u << (n & 7)) - 1);
        dst[whole] = uint8_t((dst[whole] & ~mask) | (uint8_t(value >> (8 * whole)) & mask));
    }
}

}  // namespace

SIM_SHIFT_REGISTER::SIM_SHIFT_REGISTER(size_t length, CAPTURE capture, UPDATE update)
    : m_length(length), m_mask(sim_bits::all_ones(unsigned(length < 64 ? length : 64))), m_bits(length), m_capture(std::move(capture)), m_update(std::move(update))
{
}

void SIM_SHIFT_REGISTER::capture()
{
    m_bits.clear();
    if (m_capture)
        m_capture(m_bits);
}

void SIM_SHIFT_REGISTER::shift(const uint8_t* in, uint8_t* out, size_t n)
{
    if (m_length == 0)
    {
        // A register of no bits passes TDI straight through.
        sim_bits::copy(out, 0, in, 0, n);
        return;
    }
    uint8_t* reg = m_bits.data();
    if (m_length <= 64 && n <= 64)
    {
        // A short register and a short scan (a bypass bit, a node's word).
        store_low_bits(out, shift_short(sim_bits::read64(in, 0, n), n), n);
        return;
    }
    if (n >= m_length)
    {
        // Everything held leaves first, then the input delayed by the
        // length; the register keeps the last bits that came in.
        sim_bits::copy(out, 0, reg, 0, m_length);
        sim_bits::copy(out, m_length, in, 0, n - m_length);
        sim_bits::copy(reg, 0, in, n - m_length, m_length);
        return;
    }
    sim_bits::copy(out, 0, reg, 0, n);
    sim_bits::copy(reg, 0, reg, n, m_length - n);
    sim_bits::copy(reg, m_length - n, in, 0, n);
}

uint64_t SIM_SHIFT_REGISTER::shift_word(uint64_t in, size_t n)
{
    return m_length <= 64 ? shift_short(in & sim_bits::all_ones(unsigned(n)), n) : SIM_DATA_REGISTER::shift_word(in, n);
}

inline uint64_t SIM_SHIFT_REGISTER::shift_short(uint64_t in, size_t n)
{
    // The register below, the input above it: the low n bits leave, the
    // next m_length stay. The register's buffer has a word of slack; the
    // bits past its length stay 0, as shift_bit keeps them.
    uint64_t reg;
    std::memcpy(&reg, m_bits.data(), 8);
    reg &= m_mask;
    uint64_t out, kept;
    if (m_length + n < 64)
    {
        // Both in one host word: a bypass bit or a node's word in a short scan.
        const uint64_t all = reg | in << m_length;
        kept = (all >> n) & m_mask;
        out = all & sim_bits::all_ones(unsigned(n));
    }
    else
    {
        using u128 = unsigned __int128;
        const u128 all = u128(reg) | u128(in) << m_length;
        kept = uint64_t(all >> n) & m_mask;
        out = uint64_t(all) & sim_bits::all_ones(unsigned(n));
    }
    std::memcpy(m_bits.data(), &kept, 8);
    return out;
}

bool SIM_SHIFT_REGISTER::shift_bit(bool in)
{
    if (m_length == 0)
        return in;
    uint8_t* reg = m_bits.data();
    bool out = reg[0] & 1;
    if (m_length <= 64)
    {
        // The whole register in one word (the buffer has a word of slack).
        uint64_t word;
        std::memcpy(&word, reg, 8);
        word = (word >> 1) | (uint64_t(in) << (m_length - 1));
        std::memcpy(reg, &word, 8);
        return out;
    }
    sim_bits::copy(reg, 0, reg, 1, m_length - 1);
    sim_bits::set(reg, m_length - 1, in);
    return out;
}

void SIM_SHIFT_REGISTER::update()
{
    if (m_update)
        m_update(m_bits);
}
