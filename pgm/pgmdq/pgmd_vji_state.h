// The sixteen IEEE 1149.1 TAP states as the rig engine numbers them, and the
// moves between them: tap_transition_tms[from][to] holds the TMS bits of the
// move (bit 0 the first clock), tap_transition_tck[from][to] its clocks.
// A move to Test-Logic-Reset is always 5 clocks of TMS 1; a stable state
// (Run-Test/Idle, Shift-DR, Pause-DR, Shift-IR, Pause-IR) stays for one clock
// of TMS 0, any other state stays with no clock; every other move is the
// shortest path of the state diagram.
#pragma once

#include <cstdint>

enum PGMD_VJI_STATE
{
    PGMD_VJI_TEST_LOGIC_RESET = 0,
    PGMD_VJI_RUN_TEST_IDLE = 1,
    PGMD_VJI_SELECT_DR_SCAN = 2,
    PGMD_VJI_CAPTURE_DR = 3,
    PGMD_VJI_SHIFT_DR = 4,
    PGMD_VJI_EXIT1_DR = 5,
    PGMD_VJI_PAUSE_DR = 6,
    PGMD_VJI_EXIT2_DR = 7,
    PGMD_VJI_UPDATE_DR = 8,
    PGMD_VJI_SELECT_IR_SCAN = 9,
    PGMD_VJI_CAPTURE_IR = 10,
    PGMD_VJI_SHIFT_IR = 11,
    PGMD_VJI_EXIT1_IR = 12,
    PGMD_VJI_PAUSE_IR = 13,
    PGMD_VJI_EXIT2_IR = 14,
    PGMD_VJI_UPDATE_IR = 15,
    PGMD_VJI_STATE_COUNT = 16
};

extern const uint8_t (&tap_transition_tms)[PGMD_VJI_STATE_COUNT][PGMD_VJI_STATE_COUNT];
extern const uint8_t (&tap_transition_tck)[PGMD_VJI_STATE_COUNT][PGMD_VJI_STATE_COUNT];
