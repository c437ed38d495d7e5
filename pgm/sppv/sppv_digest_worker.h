// Runs a message digest's updates on a thread of its own, in the order they
// were handed over, so hashing a file overlaps with parsing it. The caller's
// bytes are copied; a bounded queue holds the producer back when the digest
// falls behind. Like every helper thread it is stopped before the process
// exits (sppv_stop_helper_threads).
#pragma once

#include "sppv_stoppable_thread.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class SPPV_DIGEST_WORKER : public SPPV_STOPPABLE_THREAD {
public:
    // update runs on the worker thread; false marks the digest failed.
    using UPDATE = std::function<bool(const unsigned char* bytes, size_t count)>;

    explicit SPPV_DIGEST_WORKER(UPDATE update);
    ~SPPV_DIGEST_WORKER() override;
    SPPV_DIGEST_WORKER(const SPPV_DIGEST_WORKER&) = delete;
    SPPV_DIGEST_WORKER& operator=(const SPPV_DIGEST_WORKER&) = delete;

    void add(const unsigned char* bytes, size_t count);
    // Waits until every handed-over byte went through update; false when an
    // update failed or the worker was stopped.
    bool wait();
    // Drops what is queued and ends the thread.
    void stop() override;

private:
    void run();

    UPDATE m_update;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<unsigned char>> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_failed = false;
    std::thread m_thread;
};
