#include "threads.h"

#include <mutex>
#include <new>

struct THR_MUTEX_STRUCT
{
    std::recursive_mutex mutex;
};

THR_MUTEX_STRUCT* thr_mutex_create()
{
    return new (std::nothrow) THR_MUTEX_STRUCT;
}

void thr_mutex_lock(THR_MUTEX_STRUCT* mutex)
{
    if (mutex)
        mutex->mutex.lock();
}

void thr_mutex_unlock(THR_MUTEX_STRUCT* mutex)
{
    if (mutex)
        mutex->mutex.unlock();
}

void thr_mutex_destroy(THR_MUTEX_STRUCT* mutex)
{
    delete mutex;
}
