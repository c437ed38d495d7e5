// Worker-thread slots (PGM_COMMON_THREAD) over the thread service.
#include "pgm_common_export.h"
#include "pgm_common_report.h"

#include "memtrack.h"
#include "threads.h"

// Keeps a fixed array of worker-thread slots in which a null entry means a free slot, hands out
// the first free or finished slot, and waits for the remaining threads at the end.
static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

THR_THREAD_STRUCT** PGM_COMMON_THREAD::create_threads(unsigned MAX_THREAD)
{
    PGM_COMMON_CHECK(MAX_THREAD > 0, "MAX_THREAD > 0");
    // The trailing () zeroes the array, so each slot starts out free.
    return new THR_THREAD_STRUCT*[MAX_THREAD]();
}

unsigned PGM_COMMON_THREAD::get_active_thread(THR_THREAD_STRUCT**& threads, unsigned MAX_THREAD, unsigned poll_ms)
{
    PGM_COMMON_CHECK(threads != nullptr && MAX_THREAD > 0, "threads != NULL && MAX_THREAD > 0");
    while (true)
    {
        for (unsigned active_thread = 0; active_thread < MAX_THREAD; ++active_thread)
        {
            PGM_COMMON_CHECK(active_thread < MAX_THREAD, "active_thread < MAX_THREAD");
            THR_THREAD_STRUCT*& slot = threads[active_thread];
            if (slot && thr_thread_is_running(slot))
                continue;
            // A finished thread is still waited for before its slot is cleared and reused.
            if (slot)
                thr_thread_wait(slot);
            slot = nullptr;
            return active_thread;
        }
        // With poll_ms 0 a full array is scanned again without a pause.
        if (poll_ms > 0)
            thr_msleep(poll_ms);
    }
}

void PGM_COMMON_THREAD::wait_and_terminate_threads(THR_THREAD_STRUCT**& threads, unsigned MAX_THREAD, bool free_array)
{
    PGM_COMMON_CHECK(threads != nullptr && MAX_THREAD > 0, "threads != NULL && MAX_THREAD > 0");
    for (unsigned i = 0; i < MAX_THREAD; ++i)
        if (threads[i])
        {
            thr_thread_wait(threads[i]);
            threads[i] = nullptr;
        }
    // Without free_array the emptied slots can be used again.
    if (free_array)
    {
        delete[] threads;
        threads = nullptr;
    }
}
