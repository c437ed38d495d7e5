/*
 * Appends scanned bits to the owner's memory at the offset held in the bound counter, so shift()
 * and shift_bit() calls may be mixed within a scan.
 */
#include "sim_stream_register.h"

#include "sim_bits.h"

void SIM_STREAM_REGISTER::bind(uint8_t* memory, size_t capacity_bits, uint64_t* received)
{
    m_memory = memory;
    m_capacity = capacity_bits;
    m_received = received;
}

void SIM_STREAM_REGISTER::capture()
{
    m_last = false;
    if (m_received)
        *m_received = 0;
}

void SIM_STREAM_REGISTER::shift(const uint8_t* in, uint8_t* out, size_t n)
{
    if (n == 0)
        return;
    if (m_memory && m_received)
    {
        uint64_t at = *m_received;
        if (at < m_capacity)
        {
            // With capacity 10, counter 8 and n 5, keep is 2, yet the counter moves on to 13.
            size_t keep = n < m_capacity - at ? n : size_t(m_capacity - at);
            sim_bits::copy(m_memory, size_t(at), in, 0, keep);
        }
        *m_received = at + n;
    }
    // The bit held over from the previous call leaves first.
    sim_bits::set(out, 0, m_last);
    sim_bits::copy(out, 1, in, 0, n - 1);
    m_last = sim_bits::get(in, n - 1);
}

bool SIM_STREAM_REGISTER::shift_bit(bool in)
{
    if (m_memory && m_received)
    {
        if (*m_received < m_capacity)
            sim_bits::set(m_memory, size_t(*m_received), in);
        ++*m_received;
    }
    bool out = m_last;
    m_last = in;
    return out;
}
