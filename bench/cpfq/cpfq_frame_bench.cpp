// The converter window built offscreen over a device index of 3000 devices
// besides the built-in ones (serial configuration devices, enhanced
// configuration devices and SRAM FPGAs, which the list passes over), one
// window an iteration: construction walks the index for the device list and
// the families, fills the boxes and sets up the first file type. Goal:
// under 0.3 s a window.
#include "cpfq_frame_wnd.h"
#include "pgm_device_table.h"

#include <benchmark/benchmark.h>


#include <list>
#include <string>

namespace {

constexpr int k_devices = 3000;

void add_devices()
{
    static std::list<std::string> names;
    std::vector<PGM_DEVICE_TABLE_ROW> rows;
    const DEV_FAMILY_ENUM families[] = {DEV_FAMILY_ASC, DEV_FAMILY_TALLOW, DEV_FAMILY_DRAVELV};
    for (int i = 0; i < k_devices; ++i)
    {
        names.push_back("ZBENCH" + std::to_string(i));
        PGM_DEVICE_TABLE_ROW row{};
        row.name = names.back().c_str();
        row.device = DEV_DEVICE_ENUM(3000 + i);
        row.family = row.user_family = families[i % 3];
        row.soln_tallow = true;
        rows.push_back(row);
    }
    PGM_DEVICE_INDEX::add_test_records(rows);
}

void BM_BuildWindow(benchmark::State& state)
{
    add_devices();
    ZUI_FRAME_INFO info{VFC_CLSID_PGMW_COF_DOC, QString(), false};
    for (auto _ : state)
    {
        CPFQ_FRAME_WND frame(&info, ZUI_FW_STATE_NEW, nullptr, Qt::WindowFlags());
        benchmark::DoNotOptimize(frame.m_n_devices);
    }
    PGM_DEVICE_INDEX::clear_test_records();
}
BENCHMARK(BM_BuildWindow)->Unit(benchmark::kMillisecond);

}  // namespace
