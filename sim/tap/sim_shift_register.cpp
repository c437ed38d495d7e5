#include "sim_shift_register.h"

#include <cstring>

SIM_SHIFT_REGISTER::SIM_SHIFT_REGISTER(size_t length, CAPTURE capture, UPDATE update)
    : m_length(length), m_bits(length), m_capture(std::move(capture)), m_update(std::move(update))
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
