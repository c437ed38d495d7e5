#include "threads.h"

#include "genutil.h"

#include <atomic>
#include <climits>
#include <new>
#include <pthread.h>

struct THR_THREAD_STRUCT
{
    pthread_t thread;
    THR_THREAD_FUNCTION function;
    void* argument;
    int result = -1;
    std::atomic<bool> running{true};
};

namespace {

void* thread_main(void* raw)
{
    THR_THREAD_STRUCT* thread = static_cast<THR_THREAD_STRUCT*>(raw);
    thread->result = thread->function(thread->argument);
    thread->running = false;
    return nullptr;
}

// Sets the stack size when one is asked for; a size below the system's
// least is raised to it so a small request never keeps the thread from
// starting.
bool set_stack_size(pthread_attr_t& attributes, unsigned stack_size)
{
    if (stack_size == 0)
        return true;
    size_t size = stack_size < PTHREAD_STACK_MIN ? PTHREAD_STACK_MIN : stack_size;
    return pthread_attr_setstacksize(&attributes, size) == 0;
}

}  // namespace

THR_THREAD_STRUCT* thr_thread_create(THR_THREAD_FUNCTION function, void* argument, unsigned stack_size)
{
    if (!function)
        return nullptr;
    THR_THREAD_STRUCT* thread = new (std::nothrow) THR_THREAD_STRUCT;
    if (!thread)
        return nullptr;
    thread->function = function;
    thread->argument = argument;

    pthread_attr_t attributes;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0)
    {
        started = set_stack_size(attributes, stack_size) &&
                  pthread_create(&thread->thread, &attributes, thread_main, thread) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started)
    {
        delete thread;
        return nullptr;
    }
    return thread;
}

int thr_thread_is_running(const THR_THREAD_STRUCT* thread)
{
    return thread && thread->running ? 1 : 0;
}

int thr_thread_wait(THR_THREAD_STRUCT* thread)
{
    if (!thread)
        return -1;
    pthread_join(thread->thread, nullptr);
    int result = thread->result;
    delete thread;
    return result;
}

void thr_msleep(unsigned long milliseconds)
{
    gen_sleep_ms(milliseconds);
}

void thr_sleep(unsigned long seconds)
{
    gen_sleep_us(static_cast<uint64_t>(seconds) * 1000000);
}
