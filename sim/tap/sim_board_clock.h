// SIM_BOARD_CLOCK: the board's own time in microseconds, kept in its state
// folder (region "board.clock"), so that what a device does as time passes
// (a flash's busy time, upsets found after a detection cycle, a soft CPU
// running) goes on between the processes that use the board.
//
// Within one process the clock runs with the process's clock
// (gen_get_tick_count_us: the virtual clock under test, which scans and
// sleeps move). A process that takes up the clock another process left adds
// the real time that passed since, and at least the gap the board's models
// asked for (keep_gap_at_least: a detection cycle, say), because the board
// stayed powered while no program looked. A reset of the board sets it to 0.
// Without a state folder the clock lives in memory, starting at 0.
#pragma once

#include <cstdint>

class SIM_STATE_STORE;

class SIM_BOARD_CLOCK
{
public:
    explicit SIM_BOARD_CLOCK(SIM_STATE_STORE& store) : m_store(store) {}

    // The board's time now; every read stores it back.
    uint64_t now_us();
    // The least time that passes between two processes' use of the board.
    void keep_gap_at_least(uint64_t microseconds);
    uint64_t gap_us();
    // Back to 0, as after power-up (the board is reset).
    void reset();

    // The gap when no model asks for more: longer than any wait a shipped
    // model has (a sector erase, an upset's detection delay).
    static constexpr uint64_t DEFAULT_GAP_US = 1000000;

    // Kept in the folder; plain data.
    struct KEPT
    {
        uint64_t board_us;
        uint64_t real_us;  // the machine's monotonic time when board_us was stored
        uint64_t tick_us;  // the process clock's ticks then
        uint64_t gap_us;
        // Who stored it: a process id is reused once the machine wraps its
        // ids, so a number drawn at the process's start goes with it.
        uint32_t pid;
        uint32_t process_nonce;
    };

private:
    static KEPT power_up();
    KEPT* kept();

    SIM_STATE_STORE& m_store;
    KEPT* m_kept = nullptr;
};
