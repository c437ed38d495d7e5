/*
 * Keeps a microsecond clock in a stored record and moves it forward on every read. now_us() adds
 * the time since the last store and writes the whole record back as the base of the next read. The
 * other public calls reach the same record through kept(), which caches the pointer once it has
 * one.
 */
#include "sim_board_clock.h"

#include "genutil.h"
#include "sim_state_store.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <unistd.h>

namespace {

// The time between processes is real time whatever clock a process runs
// on: the machine's monotonic clock, which every process shares.
uint64_t machine_us()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

uint32_t process_nonce()
{
    static const uint32_t nonce = std::random_device{}();
    return nonce;
}

bool stored_by_this_process(const SIM_BOARD_CLOCK::KEPT& clock)
{
    return clock.pid == uint32_t(getpid()) && clock.process_nonce == process_nonce();
}

}  // namespace

SIM_BOARD_CLOCK::KEPT SIM_BOARD_CLOCK::power_up()
{
    return KEPT{0, machine_us(), gen_get_tick_count_us(), DEFAULT_GAP_US, uint32_t(getpid()), process_nonce()};
}

SIM_BOARD_CLOCK::KEPT* SIM_BOARD_CLOCK::kept()
{
    if (m_kept != nullptr)
        return m_kept;
    uint8_t* region = m_store.region("board.clock", sizeof(KEPT),
                                     [](uint8_t* data, size_t) { *reinterpret_cast<KEPT*>(data) = power_up(); });
    m_kept = reinterpret_cast<KEPT*>(region);
    return m_kept;
}

uint64_t SIM_BOARD_CLOCK::now_us()
{
    KEPT* clock = kept();
    const uint64_t tick = gen_get_tick_count_us();
    if (clock == nullptr)
        return tick;
    const uint64_t real = machine_us();
    uint64_t now = clock->board_us;
    // Ticks compare only within the process that stored them. A record of 5000000 left by another
    // process 200000 us ago, with a gap of 1000000, reads 6000000; after 3000000 us it reads
    // 8000000.
    if (stored_by_this_process(*clock))
        now += tick >= clock->tick_us ? tick - clock->tick_us : 0;
    else
        now += std::max(real > clock->real_us ? real - clock->real_us : 0, clock->gap_us);
    *clock = KEPT{now, real, tick, clock->gap_us, uint32_t(getpid()), process_nonce()};
    return now;
}

void SIM_BOARD_CLOCK::keep_gap_at_least(uint64_t microseconds)
{
    // The gap only grows here, so the largest request wins whatever the order of calls.
    if (KEPT* clock = kept())
        clock->gap_us = std::max(clock->gap_us, microseconds);
}

uint64_t SIM_BOARD_CLOCK::gap_us()
{
    KEPT* clock = kept();
    return clock != nullptr ? clock->gap_us : DEFAULT_GAP_US;
}

void SIM_BOARD_CLOCK::reset()
{
    // This also puts the gap back to DEFAULT_GAP_US, so a longer one must be asked for again.
    if (KEPT* clock = kept())
        *clock = power_up();
}
