// The rig board's own power, as the remote-update scripts switch it through
// the board tool (`simboard power BOARD board off|on`): a region of the
// board's state ("board_power": the times the board was switched off, and
// whether it is on now) that the rig FPGA (sim_pltv_rig_fpga.h) watches,
// and the text "board_power_log", one line ("off" or "on") a switch, in the
// order the tool was asked.
#pragma once

#include <cstdint>

class SIM_STATE_STORE;

struct SIM_PLTV_BOARD_POWER
{
    enum : unsigned
    {
        OFFS = 0,
        ON = 1,
        WORDS = 2
    };
    // The region's words; null when the state cannot hold it.
    static uint64_t* words(SIM_STATE_STORE& store);
    // Switches the board and logs the switch; false when the state cannot hold it.
    static bool switch_board(SIM_STATE_STORE& store, bool on);
};
