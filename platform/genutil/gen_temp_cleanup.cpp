// Temporary files removed when a signal ends the process.
//
// The handler may run at any moment on any thread, so the paths live in a
// fixed table of slots it can read without a lock: a slot is filled before
// it is marked used and marked free before it is emptied. Registration takes
// a mutex only against other registrations. After removing the files the
// handler gives the signal back its earlier disposition and raises it again,
// so the process still ends by that signal (its parent sees the same status).

#include "gen_temp_cleanup.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace {

constexpr size_t SLOTS = 32;
constexpr size_t PATH_BYTES = 4096;
constexpr std::array<int, 3> SIGNALS = {SIGINT, SIGTERM, SIGHUP};

struct SLOT
{
    std::atomic<bool> used{false};
    char path[PATH_BYTES] = {};
};

SLOT g_slots[SLOTS];
struct sigaction g_previous[SIGNALS.size()];
std::mutex g_mutex;
bool g_installed = false;

void remove_registered(int signal_number)
{
    for (SLOT& slot : g_slots)
        if (slot.used.load(std::memory_order_acquire))
            ::unlink(slot.path);
    for (size_t i = 0; i < SIGNALS.size(); ++i)
        if (SIGNALS[i] == signal_number)
            ::sigaction(signal_number, &g_previous[i], nullptr);
    ::raise(signal_number);
}

// Called with the mutex held.
void install_once()
{
    if (g_installed)
        return;
    g_installed = true;
    struct sigaction action = {};
    action.sa_handler = remove_registered;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < SIGNALS.size(); ++i)
    {
        ::sigaction(SIGNALS[i], nullptr, &g_previous[i]);
        // A signal the process ignores stays ignored.
        if (g_previous[i].sa_handler != SIG_IGN)
            ::sigaction(SIGNALS[i], &action, nullptr);
    }
}

}  // namespace

bool gen_remove_on_signal(const std::string& path)
{
    if (path.empty() || path.size() >= PATH_BYTES)
        return false;
    const std::lock_guard<std::mutex> lock(g_mutex);
    install_once();
    for (SLOT& slot : g_slots)
        if (!slot.used.load(std::memory_order_relaxed))
        {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.used.store(true, std::memory_order_release);
            return true;
        }
    return false;
}

void gen_keep_after_signal(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    for (SLOT& slot : g_slots)
        if (slot.used.load(std::memory_order_relaxed) && path == slot.path)
        {
            slot.used.store(false, std::memory_order_release);
            return;
        }
}
