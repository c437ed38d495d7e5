// Times the phases of a flash-loader step for its debug lines: each lap
// gives the seconds since the last one, total those since the start.
#pragma once

#include "genutil.h"

#include <cstdint>

class PGME_PHASE_CLOCK
{
public:
    PGME_PHASE_CLOCK() : m_start(gen_get_tick_count_us()), m_lap(m_start) {}

    double lap()
    {
        const uint64_t now = gen_get_tick_count_us();
        const double seconds = double(now - m_lap) / 1e6;
        m_lap = now;
        return seconds;
    }
    double total() const { return double(gen_get_tick_count_us() - m_start) / 1e6; }

private:
    uint64_t m_start;
    uint64_t m_lap;
};
