#include "threads.h"

#include "genutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct COUNTER
{
    THR_MUTEX_STRUCT* mutex;
    long value = 0;  // guarded by mutex only
};

int add_many(void* raw)
{
    COUNTER* counter = static_cast<COUNTER*>(raw);
    for (int i = 0; i < 100000; ++i)
    {
        thr_mutex_lock(counter->mutex);
        thr_mutex_lock(counter->mutex);  // the holder may lock again
        ++counter->value;
        thr_mutex_unlock(counter->mutex);
        thr_mutex_unlock(counter->mutex);
    }
    return 0;
}

TEST(ThrMutex, GuardsACounterAcrossThreadsAndLetsTheHolderLockAgain)
{
    COUNTER counter{thr_mutex_create()};
    ASSERT_NE(counter.mutex, nullptr);
    THR_THREAD_STRUCT* threads[4];
    for (THR_THREAD_STRUCT*& thread : threads)
        thread = thr_thread_create(add_many, &counter);
    for (THR_THREAD_STRUCT* thread : threads)
        EXPECT_EQ(thr_thread_wait(thread), 0);
    EXPECT_EQ(counter.value, 400000);
    thr_mutex_destroy(counter.mutex);
}

struct GATE
{
    std::atomic<bool> open{false};
    int result;
};

int wait_at_gate(void* raw)
{
    GATE* gate = static_cast<GATE*>(raw);
    while (!gate->open)
        std::this_thread::yield();
    return gate->result;
}

TEST(ThrThread, RunsUntilItsFunctionReturnsAndHandsBackTheResult)
{
    GATE gate;
    gate.result = 17;
    THR_THREAD_STRUCT* thread = thr_thread_create(wait_at_gate, &gate);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(thr_thread_is_running(thread), 0);

    gate.open = true;
    while (thr_thread_is_running(thread))
        std::this_thread::yield();
    EXPECT_EQ(thr_thread_wait(thread), 17);
}

TEST(ThrThread, StartsWithAStackSizeBelowTheSystemsLeast)
{
    GATE gate;
    gate.open = true;
    gate.result = 3;
    THR_THREAD_STRUCT* thread = thr_thread_create(wait_at_gate, &gate, 1024);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thr_thread_wait(thread), 3);
}

TEST(ThrThread, NullFunctionsAndHandlesAreRefusedOrHarmless)
{
    thr_mutex_lock(nullptr);
    thr_mutex_unlock(nullptr);
    thr_mutex_destroy(nullptr);
    EXPECT_EQ(thr_thread_create(nullptr, nullptr), nullptr);
    EXPECT_EQ(thr_thread_is_running(nullptr), 0);
    EXPECT_EQ(thr_thread_wait(nullptr), -1);
}

TEST(ThrSleep, PassesAtOnceOnTheVirtualClockWithTheTimeCounted)
{
    gen_clock_use_virtual(true);
    unsigned long before = gen_get_tick_count();
    thr_msleep(60000);
    EXPECT_EQ(gen_get_tick_count() - before, 60000u);
    thr_sleep(3);
    EXPECT_EQ(gen_get_tick_count() - before, 63000u);
    gen_clock_use_virtual(false);
}

}  // namespace
