/*
 * Parks the thread that feeds a stream until a test thread lets it go. Both share one record:
 * arm() sets the threshold, reached() sets held and waits for released, and release() ends that
 * wait. One condition variable carries both signals, so each wait tests its own flag.
 */
#include "sim_sram_fpga_hold.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

struct HOLD
{
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> armed{false};
    uint64_t bits = 0;
    bool held = false;
    bool released = false;
};

HOLD& hold()
{
    static HOLD instance;
    return instance;
}

}  // namespace

void SIM_SRAM_FPGA_HOLD::arm(uint64_t bits)
{
    HOLD& h = hold();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.bits = bits;
    h.held = false;
    h.released = false;
    h.armed = true;
}

bool SIM_SRAM_FPGA_HOLD::wait_until_held(std::chrono::milliseconds limit)
{
    HOLD& h = hold();
    std::unique_lock<std::mutex> lock(h.mutex);
    return h.changed.wait_for(lock, limit, [&] { return h.held; });
}

void SIM_SRAM_FPGA_HOLD::release()
{
    HOLD& h = hold();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.armed = false;
    h.released = true;
    h.changed.notify_all();
}

bool SIM_SRAM_FPGA_HOLD::is_held()
{
    HOLD& h = hold();
    std::lock_guard<std::mutex> lock(h.mutex);
    return h.held && !h.released;
}

void SIM_SRAM_FPGA_HOLD::reached(uint64_t taken)
{
    HOLD& h = hold();
    if (!h.armed.load())
        return;
    std::unique_lock<std::mutex> lock(h.mutex);
    // armed is tested again under the lock because release() may have cleared it meanwhile; held
    // stays set, so one arming parks once.
    if (!h.armed || h.held || taken < h.bits)
        return;
    h.held = true;
    h.changed.notify_all();
    h.changed.wait(lock, [&] { return h.released; });
}
