// Run until exit and the internal test.
#include "gdbserver_target_exit.h"

#include "gdbserver.h"
#include "genutil.h"
#include "tova2_handshake.h"
#include "tova2debug.h"

#include <cstdio>
#include <vector>

namespace {
// Runs the program without GDB until it stops, printing the event counters, and measures the
// memory transfer speed. Both work directly on the TOVA2DEBUG passed in, and run_until_exit shares
// the exit handling with the GDB server through gdbserver_handle_stop.
constexpr uint32_t POLL_MS = 100;
}

const char* stop_reason_text(int stop)
{
    switch (stop)
    {
    case TOVA2_STOP_PAUSED:
        return "a pause request";
    case TOVA2_STOP_BREAK:
        return "a break instruction";
    case TOVA2_STOP_HW_BREAK:
        return "a hardware breakpoint";
    case TOVA2_STOP_WATCH:
        return "a watchpoint";
    case TOVA2_STOP_HOSTCALL:
        return "a host call, which only a connected GDB serves";
    case TOVA2_STOP_EXIT:
        return "the program's exit";
    case TOVA2_STOP_STEP:
        return "a single step";
    default:
        return "an unknown reason";
    }
}

// Counts as many events of set as there are counters and removes those it printed, so what is left
// in set can be counted by another run. False means the processor stopped answering; stop is then
// -1 and set is unchanged. The lock is given up while the program runs and is held again on both
// returns.
bool run_until_exit(TOVA2DEBUG* debug, PM_SET& set, int& stop)
{
    stop = -1;
    std::vector<uint32_t> counted;
    const uint32_t counters = debug->get_pm_count();
    // The next free counter is counted.size(), so an event whose setup fails uses none up. Set
    // 0x28 with two counters puts event 3 in counter 0 and event 5 in counter 1.
    for (uint32_t event = 0; event < 32 && counted.size() < counters; ++event)
        if ((set & (1u << event)) != 0 && debug->setup_pm(uint32_t(counted.size()), event) == 0)
            counted.push_back(event);
    debug->leave_debug_mode();
    debug->unlock();
    bool paused = false;
    while (!tova2::control_c_received && !paused)
    {
        // A target that no longer answers would be polled for ever.
        if (!debug->read_debug_mode(paused))
        {
            debug->lock();
            return false;
        }
        if (!paused)
            gen_sleep_ms(POLL_MS);
    }
    debug->lock();
    // Ctrl-C ends the polling with the program perhaps still running, so it is paused before the
    // stop reason and counters are read.
    if (tova2::control_c_received)
    {
        std::printf("Cancelled by Ctrl-C\n");
        debug->enter_debug_mode();
    }
    stop = debug->get_stop_reason();
    if (gdbserver_handle_stop(debug) != 5)
        std::printf("Warning: processor stopped before program exit\n");
    for (uint32_t counter = 0; counter < counted.size(); ++counter)
    {
        const uint64_t value = debug->read_pm(counter);
        const char* name = pm_event_name(counted[counter]);
        // All bits set is the mark for an overflowed counter, not a count.
        if (value == ~uint64_t(0))
            std::printf("  %8s = overflow\n", name);
        else
            std::printf("  %8s = 0x%016llX (%lld)\n", name, (unsigned long long)value, (long long)value);
        set &= ~(1u << counted[counter]);
    }
    std::fflush(stdout);
    return true;
}

namespace {

constexpr uint32_t SPEED_BASE = 0x900000;
constexpr uint32_t SPEED_BLOCK = 0x4000;
constexpr int SPEED_BLOCKS = 64;

// Prints the dots and the speed line; false when a block failed.
template <class TRANSFER>
bool measure(const char* title, const char* line, TRANSFER&& transfer)
{
    std::printf("%s\r", title);
    std::fflush(stdout);
    const uint64_t start = gen_get_tick_count_us();
    for (int block = 0; block < SPEED_BLOCKS; ++block)
    {
        if (!transfer(SPEED_BASE + uint32_t(block) * SPEED_BLOCK))
        {
            std::printf("FAILED\n");
            return false;
        }
        std::printf(".");
        std::fflush(stdout);
    }
    const uint64_t us = gen_get_tick_count_us() - start;
    std::printf(line, SPEED_BLOCKS * int(SPEED_BLOCK), long(us / 1000), long(us % 1000));
    std::printf("\n");
    return true;
}

}  // namespace

// Returns 0, 20 if the processor cannot be paused, or 4 if a transfer fails. The processor is left
// paused.
int debug_test(TOVA2DEBUG* debug)
{
    if (!debug->debug_mode() && debug->enter_debug_mode() != 0)
        return 20;
    std::vector<unsigned char> buffer(SPEED_BLOCK);
    uint32_t count = 0;
    if (debug->read_memory(0x920000, buffer.data(), 256, count, 0) != 0)
    {
        std::printf("Reading 0x920000 FAILED\n");
        return 4;
    }
    const bool read = measure("Measuring read speed", "Read speed: %d bytes took %ld.%03ldms ", [&](uint32_t at) {
        return debug->read_memory(at, buffer.data(), SPEED_BLOCK, count, 0) == 0;
    });
    // Skipped after a failed read. The buffer still holds the last block read, so this pass
    // overwrites all 64 blocks, 0x900000 to 0x9FFFFF, with that one's contents.
    const bool written = read && measure("Measuring write speed", "Write speed: %d bytes took %ld.%03ldms ",
                                         [&](uint32_t at) {
                                             return debug->write_memory(at, buffer.data(), SPEED_BLOCK, 0) == 0;
                                         });
    return written ? 0 : 4;
}
