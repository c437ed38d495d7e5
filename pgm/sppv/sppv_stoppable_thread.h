// A helper thread of part verification that must end before the process
// exits: no helper may touch the digest library or the C library's streams
// while exit processing tears them down. Every live helper is listed, and
// sppv_stop_helper_threads() stops them all on the way to exit.
#pragma once

class SPPV_STOPPABLE_THREAD {
public:
    SPPV_STOPPABLE_THREAD(const SPPV_STOPPABLE_THREAD&) = delete;
    SPPV_STOPPABLE_THREAD& operator=(const SPPV_STOPPABLE_THREAD&) = delete;

    // Ends the thread; the object stays usable for reading its state.
    virtual void stop() = 0;

protected:
    SPPV_STOPPABLE_THREAD() = default;
    virtual ~SPPV_STOPPABLE_THREAD();
    // Derived constructors call list() last, once stop() can run; derived
    // destructors call unlist() first, before they stop their thread, so the
    // exit path never reaches a half-built or half-destroyed helper.
    void list();
    void unlist();
};

// Stops every helper of the process; called on the way to exit.
void sppv_stop_helper_threads();
