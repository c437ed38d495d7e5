// A run of data scans of one shape taken whole: the words of a long stream
// of short node scans (a page of flash data, a read-back chunk, a FIFO
// buffer) reach the device, its register and the model behind it in one
// call instead of a call chain per scan.
//
// What the devices see is what the scans one by one give them: each scan
// from Run-Test/Idle back to it (its idle clock on leaving, Capture-DR, the
// shift, Update-DR), the idle clocks between two scans and, after each idle
// run and each scan, the board's time that its clocks took at the cable's
// clock (SIM_TCK_TIME, the same arithmetic the JTAG client counts with), so
// a model that waits for the end of a busy time sees it end at the same scan.
#pragma once

#include <cstddef>
#include <cstdint>

// TCK clocks as microseconds of the board's time at `hz`, the part of a
// microsecond left over carried to the next clocks.
struct SIM_TCK_TIME
{
    uint64_t hz = 1;
    uint64_t remainder = 0;  // clocks × 10^6 not yet a whole microsecond
    uint64_t passed = 0;     // every microsecond pass() gave

    uint64_t pass(uint64_t clocks)
    {
        uint64_t scaled = clocks * 1000000 + remainder;
        // A short scan on a fast cable is mostly less than a microsecond: no
        // division for it.
        if (scaled < hz)
        {
            remainder = scaled;
            return 0;
        }
        // Mostly a scan's few microseconds: counted off without a division.
        uint64_t us = 0;
        for (; scaled >= hz && us < 4; ++us)
            scaled -= hz;
        if (scaled >= hz)
        {
            us += scaled / hz;
            scaled %= hz;
        }
        remainder = scaled;
        passed += us;
        return us;
    }
};

// The time of one number of clocks given again and again (a batch's scans,
// its idle runs): what SIM_TCK_TIME::pass(clocks) gives, the division done
// once.
class SIM_TCK_STEP
{
public:
    SIM_TCK_STEP(uint64_t clocks, uint64_t hz) : m_whole(clocks * 1000000 / hz), m_part(clocks * 1000000 % hz) {}
    uint64_t pass(SIM_TCK_TIME& time) const
    {
        uint64_t us = m_whole;
        time.remainder += m_part;
        if (time.remainder >= time.hz)
        {
            time.remainder -= time.hz;
            ++us;
            // A remainder left from a faster clock.
            if (time.remainder >= time.hz)
            {
                us += time.remainder / time.hz;
                time.remainder %= time.hz;
            }
        }
        time.passed += us;
        return us;
    }

private:
    uint64_t m_whole;
    uint64_t m_part;
};

// What a device sees around the scans of a batch besides its register:
// a register that takes the batch whole calls these as it goes.
class SIM_SCAN_GAPS
{
public:
    // Before scan k: the idle run between two scans (k > 0) and its time,
    // then the idle clock of leaving Run-Test/Idle.
    virtual void before_scan(size_t k) = 0;
    // After scan k: the time its clocks took.
    virtual void after_scan(size_t k) = 0;

protected:
    ~SIM_SCAN_GAPS() = default;
};

// The gaps of a batch for whatever counts a device's idle clocks and time:
// `target.on_idle(clocks)` and `target.on_time(microseconds)` as the chain
// and the client call them scan by scan (a device model, or the debug hub
// of one whose idle clocks and time are only the hub's).
template <class TARGET>
class SIM_TIMED_GAPS final : public SIM_SCAN_GAPS
{
public:
    // Run-Test/Idle to Shift-DR, the shift, back: 3 + bits + 2 clocks.
    SIM_TIMED_GAPS(TARGET& target, uint64_t idle, size_t bits, SIM_TCK_TIME& time)
        : m_target(target), m_idle(idle), m_idle_time(idle, time.hz), m_scan_time(3 + bits + 2, time.hz), m_time(time)
    {
    }
    void before_scan(size_t k) override
    {
        if (k != 0 && m_idle != 0)
        {
            m_target.on_idle(m_idle);
            if (const uint64_t us = m_idle_time.pass(m_time))
                m_target.on_time(us);
        }
        m_target.on_idle(1);
    }
    void after_scan(size_t) override
    {
        if (const uint64_t us = m_scan_time.pass(m_time))
            m_target.on_time(us);
    }

private:
    TARGET& m_target;
    const uint64_t m_idle;
    const SIM_TCK_STEP m_idle_time;
    const SIM_TCK_STEP m_scan_time;
    SIM_TCK_TIME& m_time;
};

// `count` data scans of `bits` bits (1 to 64) from Run-Test/Idle, `idle`
// Run-Test/Idle clocks between each two: scan k shifts in[k] in and puts
// what came out in out[k].
struct SIM_DR_BATCH
{
    size_t count = 0;
    size_t bits = 0;
    uint64_t idle = 0;
    const uint64_t* in = nullptr;
    uint64_t* out = nullptr;
    // The time of each scan and idle run, from the client's remainder on;
    // after the batch its remainder and what passed.
    SIM_TCK_TIME time;
};
