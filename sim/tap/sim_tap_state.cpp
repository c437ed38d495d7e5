#include "sim_tap_state.h"

namespace {

const char* const state_names[SIM_TAP_STATE_COUNT] = {
    "Test-Logic-Reset", "Run-Test/Idle", "Select-DR-Scan", "Capture-DR", "Shift-DR", "Exit1-DR",
    "Pause-DR", "Exit2-DR", "Update-DR", "Select-IR-Scan", "Capture-IR", "Shift-IR", "Exit1-IR",
    "Pause-IR", "Exit2-IR", "Update-IR",
};

// Shortest TMS paths between every pair of states, found by a breadth-first
// search over the diagram at compile time (the chain asks on every scan).
struct PATHS
{
    uint8_t length[SIM_TAP_STATE_COUNT][SIM_TAP_STATE_COUNT] = {};
    uint32_t bits[SIM_TAP_STATE_COUNT][SIM_TAP_STATE_COUNT] = {};

    constexpr PATHS()
    {
        for (unsigned from = 0; from < SIM_TAP_STATE_COUNT; ++from)
        {
            bool seen[SIM_TAP_STATE_COUNT] = {};
            unsigned queue[SIM_TAP_STATE_COUNT] = {};
            unsigned head = 0, tail = 0;
            queue[tail++] = from;
            seen[from] = true;
            length[from][from] = 0;
            bits[from][from] = 0;
            while (head < tail)
            {
                unsigned state = queue[head++];
                for (unsigned tms = 0; tms < 2; ++tms)
                {
                    unsigned to = sim_tap_next_state[state][tms];
                    if (seen[to])
                        continue;
                    seen[to] = true;
                    length[from][to] = uint8_t(length[from][state] + 1);
                    bits[from][to] = bits[from][state] | (tms << length[from][state]);
                    queue[tail++] = to;
                }
            }
        }
    }
};

constexpr PATHS table;

const PATHS& paths()
{
    return table;
}

}  // namespace

unsigned sim_tap_path(SIM_TAP_STATE from, SIM_TAP_STATE to, uint32_t* tms_bits)
{
    if (to == SIM_TAP_RESET)
    {
        // Five TMS-high clocks reach Test-Logic-Reset from anywhere; a
        // controller whose state is unknown is reset the same way.
        *tms_bits = 0x1F;
        return 5;
    }
    *tms_bits = paths().bits[from & 15][to & 15];
    return paths().length[from & 15][to & 15];
}

const char* sim_tap_state_name(unsigned state)
{
    return state < SIM_TAP_STATE_COUNT ? state_names[state] : "?";
}
