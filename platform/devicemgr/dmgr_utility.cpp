#include "dmgr_utility.h"

#include <atomic>

namespace {

std::atomic<uint64_t> g_destroyed{0};

}  // namespace

void DMGR_UTILITY::destroy_device()
{
    ++g_destroyed;
}

uint64_t DMGR_UTILITY::destroy_count()
{
    return g_destroyed;
}
