#include "internal_error.h"
#include "pgm_common_export.h"

#include "genutil.h"
#include "threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A worker that runs until its release flag is set.
int hold(void* argument)
{
    auto* release = static_cast<std::atomic<bool>*>(argument);
    while (!release->load())
        std::this_thread::yield();
    return 0;
}

int quick(void*)
{
    return 7;
}

class ThreadSlots : public ::testing::Test
{
protected:
    void SetUp() override { gen_clock_use_virtual(true); }
    void TearDown() override
    {
        for (auto& r : m_release)
            r = true;
        gen_clock_use_virtual(false);
    }

    std::atomic<bool> m_release[3] = {false, false, false};
};

TEST_F(ThreadSlots, FreeSlotsComeFirstThenEndedThreads)
{
    THR_THREAD_STRUCT** threads = PGM_COMMON_THREAD::create_threads(3);
    EXPECT_EQ(PGM_COMMON_THREAD::get_active_thread(threads, 3, 10), 0u);
    threads[0] = thr_thread_create(hold, &m_release[0]);
    threads[1] = thr_thread_create(hold, &m_release[1]);
    EXPECT_EQ(PGM_COMMON_THREAD::get_active_thread(threads, 3, 10), 2u);
    threads[2] = thr_thread_create(hold, &m_release[2]);

    // Every thread runs: the call polls until the thread of slot 1 ends.
    m_release[1] = true;
    EXPECT_EQ(PGM_COMMON_THREAD::get_active_thread(threads, 3, 10), 1u);
    EXPECT_EQ(threads[1], nullptr);

    threads[1] = thr_thread_create(quick, nullptr);
    m_release[0] = m_release[2] = true;
    PGM_COMMON_THREAD::wait_and_terminate_threads(threads, 3, false);
    ASSERT_NE(threads, nullptr);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(threads[i], nullptr);
    PGM_COMMON_THREAD::wait_and_terminate_threads(threads, 3, true);
    EXPECT_EQ(threads, nullptr);
}

TEST_F(ThreadSlots, PollingSleepsOnTheUtilitiesClock)
{
    THR_THREAD_STRUCT** threads = PGM_COMMON_THREAD::create_threads(1);
    threads[0] = thr_thread_create(hold, &m_release[0]);
    unsigned long before = gen_get_tick_count();
    std::thread releaser([&] {
        while (gen_get_tick_count() - before < 500)
            std::this_thread::yield();
        m_release[0] = true;
    });
    EXPECT_EQ(PGM_COMMON_THREAD::get_active_thread(threads, 1, 50), 0u);
    releaser.join();
    EXPECT_GE(gen_get_tick_count() - before, 500u);
    PGM_COMMON_THREAD::wait_and_terminate_threads(threads, 1, true);
}

TEST_F(ThreadSlots, InternalErrors)
{
    THR_THREAD_STRUCT** none = nullptr;
    EXPECT_EQ(internal_error_of([] { delete[] PGM_COMMON_THREAD::create_threads(0); }), "MAX_THREAD > 0");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_THREAD::get_active_thread(none, 3, 0); }),
              "threads != NULL && MAX_THREAD > 0");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_THREAD::wait_and_terminate_threads(none, 3, true); }),
              "threads != NULL && MAX_THREAD > 0");
    THR_THREAD_STRUCT** threads = PGM_COMMON_THREAD::create_threads(2);
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_THREAD::get_active_thread(threads, 0, 0); }),
              "threads != NULL && MAX_THREAD > 0");
    delete[] threads;
}

}  // namespace
