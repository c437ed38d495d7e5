/*
 * Keeps a board's on/off word and switch-off count in a state region, with a text log beside it.
 */
#include "sim_pltv_board_power.h"

#include "sim_state_store.h"

#include <algorithm>
#include <string>

uint64_t* SIM_PLTV_BOARD_POWER::words(SIM_STATE_STORE& store)
{
    uint8_t* region = store.region("board_power", WORDS * sizeof(uint64_t), [](uint8_t* data, size_t bytes) {
        std::fill(data, data + bytes, 0);
        // The board starts on, so a first "off" counts.
        reinterpret_cast<uint64_t*>(data)[ON] = 1;
    });
    return reinterpret_cast<uint64_t*>(region);
}

bool SIM_PLTV_BOARD_POWER::switch_board(SIM_STATE_STORE& store, bool on)
{
    uint64_t* power = words(store);
    if (!power)
        return false;
    // Only on-to-off counts: off, off adds 1 here but two log lines.
    if (!on && power[ON])
        ++power[OFFS];
    power[ON] = on ? 1 : 0;
    std::string log;
    store.read_text("board_power_log", log);
    return store.write_text("board_power_log", log + (on ? "on\n" : "off\n"));
}
