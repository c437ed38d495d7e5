#include "genutil.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using steady = std::chrono::steady_clock;

// The real clock counts from the first use; the virtual clock from the
// moment it is switched on, keeping the real tick count of that moment so
// the ticks never run backwards. A process that starts on the virtual clock
// starts it at 0, so that its times do not depend on how long the machine
// took to start it.
struct CLOCK_STATE
{
    std::atomic<bool> virtual_on{false};
    std::atomic<uint64_t> virtual_us{0};
    steady::time_point start = steady::now();
    time_t virtual_epoch_start = 0;
    uint64_t virtual_us_at_start = 0;

    CLOCK_STATE()
    {
        const char* wanted = std::getenv("ZENTREL_VIRTUAL_CLOCK");
        if (wanted && std::strcmp(wanted, "1") == 0)
        {
            virtual_epoch_start = std::time(nullptr);
            virtual_on = true;
        }
    }

    uint64_t real_us() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - start).count();
    }

    void switch_virtual(bool on)
    {
        if (on == virtual_on.load())
            return;
        if (on)
        {
            virtual_us = real_us();
            virtual_us_at_start = virtual_us;
            virtual_epoch_start = std::time(nullptr);
        }
        virtual_on = on;
    }
};

CLOCK_STATE& clock_state()
{
    static CLOCK_STATE state;
    return state;
}

}  // namespace

uint64_t gen_get_tick_count_us()
{
    CLOCK_STATE& state = clock_state();
    return state.virtual_on ? state.virtual_us.load() : state.real_us();
}

unsigned long gen_get_tick_count()
{
    return static_cast<unsigned long>(gen_get_tick_count_us() / 1000);
}

time_t gen_get_seconds()
{
    CLOCK_STATE& state = clock_state();
    if (!state.virtual_on)
        return std::time(nullptr);
    uint64_t advanced = state.virtual_us - state.virtual_us_at_start;
    return state.virtual_epoch_start + static_cast<time_t>(advanced / 1000000);
}

uint64_t gen_get_wall_time_ns()
{
    CLOCK_STATE& state = clock_state();
    if (!state.virtual_on)
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count());
    uint64_t advanced = state.virtual_us - state.virtual_us_at_start;
    return static_cast<uint64_t>(state.virtual_epoch_start) * 1000000000ull + advanced * 1000ull;
}

void gen_sleep_us(uint64_t microseconds)
{
    CLOCK_STATE& state = clock_state();
    if (state.virtual_on)
        state.virtual_us += microseconds;
    else
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void gen_sleep_ms(unsigned long milliseconds)
{
    gen_sleep_us(static_cast<uint64_t>(milliseconds) * 1000);
}

void gen_clock_use_virtual(bool on)
{
    clock_state().switch_virtual(on);
}

bool gen_clock_is_virtual()
{
    return clock_state().virtual_on;
}

void gen_clock_advance_us(uint64_t microseconds)
{
    CLOCK_STATE& state = clock_state();
    if (state.virtual_on)
        state.virtual_us += microseconds;
}

std::string gen_get_current_date_and_time()
{
    time_t now = gen_get_seconds();
    struct tm local;
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof(text), "%a %b %d %H:%M:%S %Y", &local);
    return text;
}

GEN_STOPWATCH::GEN_STOPWATCH() : m_start_us(0), m_accumulated_us(0), m_running(false) {}

void GEN_STOPWATCH::reset()
{
    m_accumulated_us = 0;
    m_start_us = gen_get_tick_count_us();
}

void GEN_STOPWATCH::start()
{
    if (m_running)
        return;
    m_start_us = gen_get_tick_count_us();
    m_running = true;
}

void GEN_STOPWATCH::stop()
{
    if (!m_running)
        return;
    m_accumulated_us += gen_get_tick_count_us() - m_start_us;
    m_running = false;
}

bool GEN_STOPWATCH::is_running() const
{
    return m_running;
}

uint64_t GEN_STOPWATCH::lap_ms() const
{
    uint64_t total = m_accumulated_us;
    if (m_running)
        total += gen_get_tick_count_us() - m_start_us;
    return total / 1000;
}

unsigned long GEN_STOPWATCH::lap_sec() const
{
    return static_cast<unsigned long>(lap_ms() / 1000);
}
