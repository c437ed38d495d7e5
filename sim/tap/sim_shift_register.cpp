#include "sim_shift_register.h"

SIM_SHIFT_REGISTER::SIM_SHIFT_REGISTER(size_t length, CAPTURE capture, UPDATE update)
    : m_length(length), m_bits(length), m_capture(std::move(capture)), m_update(std::move(update))
{
}

void SIM_SHIFT_REGISTER::capture()
{
    m_bits.resize(m_length);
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

void SIM_SHIFT_REGISTER::update()
{
    if (m_update)
        m_update(m_bits);
}
