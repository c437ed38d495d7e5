// The TAP move tables, built once from the state diagram when the library
// loads (a breadth-first search from every state; each shortest path of the
// diagram is unique).
#include "pgmd_vji_state.h"

#include <deque>

namespace {

// next_state[state][tms] of IEEE 1149.1.
const uint8_t next_state[PGMD_VJI_STATE_COUNT][2] = {
    {1, 0}, {1, 2}, {3, 9}, {4, 5}, {4, 5}, {6, 8}, {6, 7}, {4, 8},
    {1, 2}, {10, 0}, {11, 12}, {11, 12}, {13, 15}, {13, 14}, {11, 15}, {1, 2},
};

bool is_stable(int state)
{
    return state == PGMD_VJI_RUN_TEST_IDLE || state == PGMD_VJI_SHIFT_DR || state == PGMD_VJI_PAUSE_DR ||
           state == PGMD_VJI_SHIFT_IR || state == PGMD_VJI_PAUSE_IR;
}

struct TAP_TABLES
{
    uint8_t tms[PGMD_VJI_STATE_COUNT][PGMD_VJI_STATE_COUNT] = {};
    uint8_t tck[PGMD_VJI_STATE_COUNT][PGMD_VJI_STATE_COUNT] = {};

    TAP_TABLES()
    {
        for (int from = 0; from < PGMD_VJI_STATE_COUNT; ++from)
            search_from(from);
    }

    void search_from(int from)
    {
        bool seen[PGMD_VJI_STATE_COUNT] = {};
        seen[from] = true;
        std::deque<int> queue{from};
        while (!queue.empty())
        {
            const int state = queue.front();
            queue.pop_front();
            for (int bit = 0; bit < 2; ++bit)
            {
                const int next = next_state[state][bit];
                if (seen[next])
                    continue;
                seen[next] = true;
                tms[from][next] = uint8_t(tms[from][state] | (bit << tck[from][state]));
                tck[from][next] = uint8_t(tck[from][state] + 1);
                queue.push_back(next);
            }
        }
        tms[from][from] = 0;
        tck[from][from] = is_stable(from) ? 1 : 0;
        tms[from][PGMD_VJI_TEST_LOGIC_RESET] = 0xFF;
        tck[from][PGMD_VJI_TEST_LOGIC_RESET] = 5;
    }
};

const TAP_TABLES& tables()
{
    static const TAP_TABLES built;
    return built;
}

}  // namespace

const uint8_t (&tap_transition_tms)[PGMD_VJI_STATE_COUNT][PGMD_VJI_STATE_COUNT] = tables().tms;
const uint8_t (&tap_transition_tck)[PGMD_VJI_STATE_COUNT][PGMD_VJI_STATE_COUNT] = tables().tck;
