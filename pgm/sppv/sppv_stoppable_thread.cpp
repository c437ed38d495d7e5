#include "sppv_stoppable_thread.h"

#include <mutex>
#include <set>

namespace {

// Never destroyed: a helper may be stopped while static objects of the
// process are being destroyed.
struct REGISTRY {
    std::mutex mutex;
    std::set<SPPV_STOPPABLE_THREAD*> helpers;
};

REGISTRY& registry()
{
    static REGISTRY* const all = new REGISTRY;
    return *all;
}

} // namespace

void SPPV_STOPPABLE_THREAD::list()
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().helpers.insert(this);
}

SPPV_STOPPABLE_THREAD::~SPPV_STOPPABLE_THREAD()
{
    unlist();
}

void SPPV_STOPPABLE_THREAD::unlist()
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().helpers.erase(this);
}

void sppv_stop_helper_threads()
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    for (SPPV_STOPPABLE_THREAD* helper : registry().helpers)
        helper->stop();
}
