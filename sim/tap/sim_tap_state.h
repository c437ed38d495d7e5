// The sixteen states of the IEEE 1149.1 TAP controller and its transitions.
//
// The numbering is the one the suite's chain tools and STAPL players use:
// 0 Test-Logic-Reset, 1 Run-Test/Idle, 2 Select-DR-Scan, 3 Capture-DR,
// 4 Shift-DR, 5 Exit1-DR, 6 Pause-DR, 7 Exit2-DR, 8 Update-DR,
// 9 Select-IR-Scan, 10 Capture-IR, 11 Shift-IR, 12 Exit1-IR, 13 Pause-IR,
// 14 Exit2-IR, 15 Update-IR.
#pragma once

#include <cstdint>

enum SIM_TAP_STATE : uint8_t
{
    SIM_TAP_RESET = 0,
    SIM_TAP_IDLE = 1,
    SIM_TAP_DRSELECT = 2,
    SIM_TAP_DRCAPTURE = 3,
    SIM_TAP_DRSHIFT = 4,
    SIM_TAP_DREXIT1 = 5,
    SIM_TAP_DRPAUSE = 6,
    SIM_TAP_DREXIT2 = 7,
    SIM_TAP_DRUPDATE = 8,
    SIM_TAP_IRSELECT = 9,
    SIM_TAP_IRCAPTURE = 10,
    SIM_TAP_IRSHIFT = 11,
    SIM_TAP_IREXIT1 = 12,
    SIM_TAP_IRPAUSE = 13,
    SIM_TAP_IREXIT2 = 14,
    SIM_TAP_IRUPDATE = 15,
    SIM_TAP_STATE_COUNT = 16
};

// next[state][tms], straight from the state diagram of the standard.
inline constexpr SIM_TAP_STATE sim_tap_next_state[SIM_TAP_STATE_COUNT][2] = {
    {SIM_TAP_IDLE, SIM_TAP_RESET},          // Test-Logic-Reset
    {SIM_TAP_IDLE, SIM_TAP_DRSELECT},       // Run-Test/Idle
    {SIM_TAP_DRCAPTURE, SIM_TAP_IRSELECT},  // Select-DR-Scan
    {SIM_TAP_DRSHIFT, SIM_TAP_DREXIT1},     // Capture-DR
    {SIM_TAP_DRSHIFT, SIM_TAP_DREXIT1},     // Shift-DR
    {SIM_TAP_DRPAUSE, SIM_TAP_DRUPDATE},    // Exit1-DR
    {SIM_TAP_DRPAUSE, SIM_TAP_DREXIT2},     // Pause-DR
    {SIM_TAP_DRSHIFT, SIM_TAP_DRUPDATE},    // Exit2-DR
    {SIM_TAP_IDLE, SIM_TAP_DRSELECT},       // Update-DR
    {SIM_TAP_IRCAPTURE, SIM_TAP_RESET},     // Select-IR-Scan
    {SIM_TAP_IRSHIFT, SIM_TAP_IREXIT1},     // Capture-IR
    {SIM_TAP_IRSHIFT, SIM_TAP_IREXIT1},     // Shift-IR
    {SIM_TAP_IRPAUSE, SIM_TAP_IRUPDATE},    // Exit1-IR
    {SIM_TAP_IRPAUSE, SIM_TAP_IREXIT2},     // Pause-IR
    {SIM_TAP_IRSHIFT, SIM_TAP_IRUPDATE},    // Exit2-IR
    {SIM_TAP_IDLE, SIM_TAP_DRSELECT},       // Update-IR
};

// The state after one TCK rising edge with the given TMS.
inline SIM_TAP_STATE sim_tap_next(SIM_TAP_STATE state, bool tms)
{
    return sim_tap_next_state[state & 15][tms ? 1 : 0];
}
// The TMS bits (bit 0 first) that move `from` to `to` by the shortest path;
// returns their count (0 when from == to, at most 8). Reaching
// Test-Logic-Reset always takes five TMS-high clocks, whatever the start.
unsigned sim_tap_path(SIM_TAP_STATE from, SIM_TAP_STATE to, uint32_t* tms_bits);
// "Shift-DR" and so on; "?" for a value out of range.
const char* sim_tap_state_name(unsigned state);
// True for the two shift states, where TCK moves data.
inline bool sim_tap_is_shift(SIM_TAP_STATE state) { return state == SIM_TAP_DRSHIFT || state == SIM_TAP_IRSHIFT; }
