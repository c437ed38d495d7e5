/*
 * Decodes pin characters into chain clocks: feed passes digits to write_pins, which hands rising
 * TCK edges to rising_edge. Shift bits gathered there go out through flush_shifts before any
 * direct clock, keeping the wire's order.
 */
#include "bitbang_session.h"

#include "sim_bits.h"

bool BITBANG_SESSION::feed(const char* bytes, size_t count, std::string& replies)
{
    for (size_t i = 0; i < count; ++i)
    {
        char c = bytes[i];
        if (c >= '0' && c <= '7')
        {
            write_pins(unsigned(c - '0'));
            continue;
        }
        flush_shifts();
        if (c == 'R')
            replies += m_chain.tdo() ? '1' : '0';
        else if (c >= 'r' && c <= 'u')
        {
            // 'r' + (TRST << 1 | SRST): an asserted TRST resets the TAPs.
            if ((unsigned(c - 'r') >> 1) & 1)
                m_chain.go_to(SIM_TAP_RESET);
        }
        else if (c == 'Q')
            return false;
        // 'B', 'b' (the LED) and anything unknown change nothing.
    }
    flush_shifts();
    return true;
}

void BITBANG_SESSION::write_pins(unsigned value)
{
    const bool tck = value & 4;
    // From TCK low, '2' then '6' gives one edge with TMS 1 and TDI 0; a second '6' gives none.
    if (tck && !m_tck)
        rising_edge(value & 2, value & 1);
    m_tck = tck;
    if (!m_trace)
        return;
    // A rising edge has already clocked the chain here, so its line repeats the TDO of the last
    // low write.
    if (!tck)
        m_tdo = m_chain.tdo();
    m_trace->sample(value & 2, tck, value & 1, m_tdo);
}

void BITBANG_SESSION::rising_edge(bool tms, bool tdi)
{
    ++m_edges;
    // TMS low keeps the TAP in its shift state, so state() stays right while bits are pending.
    if (!m_trace && !tms && sim_tap_is_shift(m_chain.state()))
    {
        if (m_gathered.empty())
            m_gathered.resize(MOST_GATHERED_BITS / 8);
        sim_bits::set(m_gathered.data(), m_gathered_bits++, tdi);
        if (m_gathered_bits == MOST_GATHERED_BITS)
            flush_shifts();
        return;
    }
    flush_shifts();
    // The state before the edge decides: the clock leaving Idle counts, the one entering it does
    // not.
    if (m_chain.state() == SIM_TAP_IDLE)
        m_chain.pass_time(MICROSECONDS_PER_TCK);
    m_chain.clock(tms, tdi);
}

void BITBANG_SESSION::flush_shifts()
{
    if (m_gathered_bits == 0)
        return;
    m_chain.sequence(m_gathered_bits, m_gathered.data(), nullptr, nullptr);
    m_gathered_bits = 0;
}
