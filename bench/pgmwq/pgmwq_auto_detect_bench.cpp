// Auto-detect's rebuild of the programmer window's chain from a scan of 64
// devices against a device index grown by 10,000 user-defined devices: each
// scanned id is checked for being shared, its name looked up, its row made
// and the rows put in scan order (quiet, so no flash probes). Goal: under
// 200 ms a rebuild.
#include "pgm_device.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_frame_wnd.h"
#include "zui_gui_test.h"
#include "zui_gui_test_app.h"

#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int k_user_devices = 10000;
constexpr unsigned k_scanned = 64;
constexpr double k_goal_ms = 200;

std::string user_device_name(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "BENCH%05d", i);
    return name;
}

unsigned user_device_id(int i)
{
    return 0x10000001u + 2u * unsigned(i);
}

void BM_AutoDetectRebuild(benchmark::State& state)
{
    PGM_DEVICE_INDEX::clear_user_devices();
    for (int i = 0; i < k_user_devices; ++i)
        PGM_DEVICE_INDEX::add_user_device(user_device_name(i), PGM_JTAG_INFO(10, user_device_id(i), 0xFFFFFFFF, 0, 0, 0));
    auto* frame = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
    if (!frame)
    {
        state.SkipWithError("no programmer window");
        return;
    }
    // Scanned devices spread over the index, nearest TDI first.
    std::vector<std::string> names;
    std::vector<VJI_DEVICE> devices(k_scanned);
    for (unsigned i = 0; i < k_scanned; ++i)
        names.push_back(user_device_name(int(i * (k_user_devices / k_scanned))));
    for (unsigned i = 0; i < k_scanned; ++i)
        devices[i] = {user_device_id(int(i * (k_user_devices / k_scanned))), 0xFFFFFFFF, 10, 0, names[i].c_str()};
    bool ok = true;
    for (auto _ : state)
        ok = frame->add_device_list(k_scanned, devices.data(), true, nullptr, false, true) && ok;
    if (!ok || frame->get_device_tree_model()->rowCount() != int(k_scanned))
        state.SkipWithError("the scan did not resolve to one row per device");
    state.counters["goal_ms"] = k_goal_ms;
    zui_test_reset();
    PGM_DEVICE_INDEX::clear_user_devices();
}
BENCHMARK(BM_AutoDetectRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
