// The lock of one board's chain between processes: an flock() on a file in
// the board's state folder, so the kernel drops it when the holder dies.
//
// acquire() polls every 5 ms until the lock is free or the time-out has
// passed. On the virtual clock it sleeps for no real time: a lock another
// process holds makes the whole time-out pass on the clock at once, and a
// last look decides (what the other process does in our virtual time is not
// known, so a held lock stays held for the wait).
//
// A lock without a file (empty path) is always free: a board kept in memory
// belongs to its process alone.
#pragma once

#include <string>

class SIM_BOARD_LOCK
{
public:
    explicit SIM_BOARD_LOCK(std::string path);
    ~SIM_BOARD_LOCK();
    SIM_BOARD_LOCK(const SIM_BOARD_LOCK&) = delete;
    SIM_BOARD_LOCK& operator=(const SIM_BOARD_LOCK&) = delete;

    bool acquire(unsigned timeout_ms);
    void release();
    bool held() const { return m_held; }
    // Why the last acquire() failed when no one holds the lock (its file
    // cannot be made or opened); empty when it was held by another.
    const std::string& failure() const { return m_failure; }

    // A line naming the holder ("<pid> <application>"), kept beside the lock
    // while it is held, for the message of a waiter that gives up.
    void set_owner(const std::string& text);
    std::string owner() const;

private:
    bool try_lock();

    std::string m_path;
    int m_fd = -1;
    bool m_held = false;
    std::string m_failure;
};
