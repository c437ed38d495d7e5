#include "testhooks.h"

#include <atomic>

namespace {

std::atomic<bool> g_regtest_mode{false};

}  // namespace

bool tst_is_regtest_mode()
{
    return g_regtest_mode.load();
}

void tst_set_regtest_mode(bool on)
{
    g_regtest_mode.store(on);
}
