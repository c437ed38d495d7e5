#include "sim_pfl_port.h"

#include "sim_bits.h"

#include <algorithm>

void SIM_PFL_PORT::capture()
{
    m_out = m_capture ? m_capture() : 0;
    m_in = 0;
    m_shifted = 0;
}

// Up to 64 bits a step: a read-back shifts a register per flash word.
void SIM_PFL_PORT::shift(const uint8_t* in, uint8_t* out, size_t n)
{
    for (size_t done = 0; done < n;)
    {
        const unsigned count = unsigned(std::min<size_t>(64, n - done));
        sim_bits::write64(out, done, m_shifted < 64 ? m_out >> m_shifted : 0, count);
        if (m_shifted < 64)
            m_in |= (sim_bits::read64(in, done, n) & sim_bits::all_ones(count)) << m_shifted;
        m_shifted += count;
        done += count;
    }
}

uint64_t SIM_PFL_PORT::shift_word(uint64_t in, size_t n)
{
    const uint64_t mask = sim_bits::all_ones(unsigned(n));
    const uint64_t out = m_shifted < 64 ? (m_out >> m_shifted) & mask : 0;
    if (m_shifted < 64)
        m_in |= (in & mask) << m_shifted;
    m_shifted += n;
    return out;
}

void SIM_PFL_PORT::scan_words(const uint64_t* in, uint64_t* out, size_t count, size_t n, SIM_SCAN_GAPS& gaps)
{
    for (size_t k = 0; k < count; ++k)
    {
        gaps.before_scan(k);
        SIM_PFL_PORT::capture();
        out[k] = SIM_PFL_PORT::shift_word(in[k], n);
        SIM_PFL_PORT::update();
        gaps.after_scan(k);
    }
}

void SIM_PFL_PORT::update()
{
    if (!m_update)
        return;
    if (m_fixed == 0 || m_fixed > 64)
    {
        m_update(m_in, m_shifted);
        return;
    }
    const uint64_t mask = m_fixed == 64 ? ~uint64_t(0) : (uint64_t(1) << m_fixed) - 1;
    const uint64_t held = m_shifted >= m_fixed ? m_in >> (m_shifted - m_fixed) : m_in << (m_fixed - m_shifted);
    m_update(held & mask, std::min(m_shifted, m_fixed));
}
