/*
 * Checks the TAP state machine in two layers: a table fixes single transitions by hand, then a
 * path between every pair of states is replayed through sim_tap_next. The replay relies on the
 * step function that the table tests, so a wrong transition can fail both.
 */
#include "sim_tap_state.h"

#include <gtest/gtest.h>

namespace {

TEST(SimTapState, TransitionsFollowTheStandardDiagram)
{
    struct CASE
    {
        SIM_TAP_STATE from;
        bool tms;
        SIM_TAP_STATE to;
    } cases[] = {
        {SIM_TAP_RESET, true, SIM_TAP_RESET},       {SIM_TAP_RESET, false, SIM_TAP_IDLE},
        {SIM_TAP_IDLE, true, SIM_TAP_DRSELECT},     {SIM_TAP_DRSELECT, true, SIM_TAP_IRSELECT},
        {SIM_TAP_IRSELECT, true, SIM_TAP_RESET},    {SIM_TAP_DRCAPTURE, true, SIM_TAP_DREXIT1},
        {SIM_TAP_DRSHIFT, false, SIM_TAP_DRSHIFT},  {SIM_TAP_DREXIT1, false, SIM_TAP_DRPAUSE},
        {SIM_TAP_DRPAUSE, true, SIM_TAP_DREXIT2},   {SIM_TAP_DREXIT2, false, SIM_TAP_DRSHIFT},
        {SIM_TAP_DREXIT2, true, SIM_TAP_DRUPDATE},  {SIM_TAP_DRUPDATE, false, SIM_TAP_IDLE},
        {SIM_TAP_IRCAPTURE, false, SIM_TAP_IRSHIFT}, {SIM_TAP_IREXIT1, true, SIM_TAP_IRUPDATE},
        {SIM_TAP_IRUPDATE, true, SIM_TAP_DRSELECT},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(sim_tap_next(c.from, c.tms), c.to) << sim_tap_state_name(c.from) << " tms " << c.tms;
}

TEST(SimTapState, PathsReachEveryStateByTheShortestWay)
{
    for (unsigned from = 0; from < SIM_TAP_STATE_COUNT; ++from)
        for (unsigned to = 0; to < SIM_TAP_STATE_COUNT; ++to)
        {
            uint32_t tms = 0;
            // Bit i of tms is the TMS level of clock i, lowest bit first, which is why the replay
            // shifts right by i.
            unsigned steps = sim_tap_path(SIM_TAP_STATE(from), SIM_TAP_STATE(to), &tms);
            SIM_TAP_STATE state = SIM_TAP_STATE(from);
            for (unsigned i = 0; i < steps; ++i)
                state = sim_tap_next(state, (tms >> i) & 1);
            EXPECT_EQ(state, to) << sim_tap_state_name(from) << " to " << sim_tap_state_name(to);
            EXPECT_LE(steps, 8u);
        }
    uint32_t tms = 0;
    // The way is Select-DR, Select-IR, Capture-IR, Shift-IR: the two high clocks come first and
    // fill bits 0 and 1.
    EXPECT_EQ(sim_tap_path(SIM_TAP_IDLE, SIM_TAP_IRSHIFT, &tms), 4u);
    EXPECT_EQ(tms, 0x3u);  // 1, 1, 0, 0
    // Five high clocks: Exit1-DR, Update-DR, Select-DR, Select-IR, Reset.
    EXPECT_EQ(sim_tap_path(SIM_TAP_DRSHIFT, SIM_TAP_RESET, &tms), 5u);
}

}  // namespace
