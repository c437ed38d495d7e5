#include "bitbang_session.h"

bool BITBANG_SESSION::feed(const char* bytes, size_t count, std::string& replies)
{
    for (size_t i = 0; i < count; ++i)
    {
        char c = bytes[i];
        if (c >= '0' && c <= '7')
            write_pins(unsigned(c - '0'));
        else if (c == 'R')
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
    return true;
}

void BITBANG_SESSION::write_pins(unsigned value)
{
    const bool tck = value & 4;
    if (tck && !m_tck)
    {
        if (m_chain.state() == SIM_TAP_IDLE)
            m_chain.pass_time(MICROSECONDS_PER_TCK);
        m_chain.clock(value & 2, value & 1);
        ++m_edges;
    }
    if (!tck)
        m_tdo = m_chain.tdo();
    m_tck = tck;
    if (m_trace)
        m_trace->sample(value & 2, tck, value & 1, m_tdo);
}
