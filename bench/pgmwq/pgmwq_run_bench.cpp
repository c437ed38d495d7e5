// A 128-Mbit configuration (the ZT9B128 of the board sram_network_ii) from
// the programmer window's Start against the engine's engage called
// directly on the same file: what the window adds around a run (Start's
// checks, the device-list read, the worker thread, progress, the result
// and the merge of the final chain). Goal: the window under 5 % more
// (x_engage at most 1.05).
#include "bench_sim_board.h"

#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq_manager.h"
#include "zui_gui_test.h"
#include "zui_gui_test_app.h"

#include <QPushButton>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr unsigned k_cable_id = 24;
const char* const k_device = "ZT9B128";

bool write_design(const std::string& path)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(k_device);
    const uint64_t bits = device->get_configuration_bit_count();
    std::vector<uint8_t> bytes = bench_random_bytes(size_t(bits / 8), 7);
    PGM_BIT_ARRAY stream(bytes.data(), unsigned(bits));
    std::string error;
    if (!PGMIO_CONFIG_STREAM::frame(*device, stream, 0, error))
        return false;
    PGMIO_BITFIELD data = bench_programming_data(PGMIO_FILE_SOF, k_device, "pgmwq_run_bench");
    data.add_section(PGM_POF_BLOCK_CONFIG, 0, stream);
    return PGMIO_CONTAINER::write_file(path, data);
}

int64_t bytes_a_run()
{
    return int64_t(PGM_DEVICE_INDEX::lookup_device(k_device)->get_configuration_bit_count() / 8);
}

// The engine's real time a run, measured first, for the window's ratio.
double g_engage_seconds = 0;

double seconds_since(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_EngageDirect(benchmark::State& state)
{
    BENCH_SIM_BOARD board("pgmwq_run", "sram_network_ii");
    const std::string file = board.path("design.sof");
    PGME_PROGRAMMER engine;
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device(k_device));
    std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
    const bool ready = write_design(file) && engine.set_hardware(k_cable_id) &&
                       PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &file, true, PGMIO_PS_X1, false, false);
    element.set_operation_mask(PGM_OP_PROGRAM);
    const auto begin = std::chrono::steady_clock::now();
    bench_engage_rounds(state, engine, chain, ready, bytes_a_run(), "configuration failed");
    g_engage_seconds = seconds_since(begin) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_EngageDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowStart(benchmark::State& state)
{
    BENCH_SIM_BOARD board("pgmwq_run", "sram_network_ii");
    const std::string file = board.path("design.sof");
    auto* frame = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
    if (!frame || !write_design(file) || !frame->get_manager()->set_vji_hardware(k_cable_id) ||
        !frame->get_device_tree()->add_item(QString::fromStdString(file), PGM_OP_PROGRAM, nullptr))
    {
        state.SkipWithError("no window with the design and the cable");
        zui_test_reset();
        return;
    }
    PGMWQ_DEVICE_TREE_MODEL* model = frame->get_device_tree_model();
    model->get_device_chain()[0]->set_operation_mask(PGM_OP_PROGRAM);
    pgmwq_manager_set_device_chain(frame->get_manager(), model->get_device_chain());
    frame->update_action();
    auto* start = frame->findChild<QPushButton*>(QStringLiteral("Start"));
    // The end of a run comes through the worker's queued signal, so always
    // once the loop runs.
    QEventLoop loop;
    bool result = false;
    QObject::connect(frame, &PGMWQ_FRAME_WND::programming_done, &loop, [&](bool ok) {
        result = ok;
        loop.quit();
    });
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        if (!start || !start->isEnabled())
        {
            state.SkipWithError("Start is disabled");
            break;
        }
        start->click();
        loop.exec();
        if (!result)
        {
            state.SkipWithError("the window's run failed");
            break;
        }
    }
    const double window_seconds =
        seconds_since(begin) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (g_engage_seconds > 0)
        state.counters["x_engage"] = window_seconds / g_engage_seconds;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes_a_run());
    zui_test_reset();
}
BENCHMARK(BM_WindowStart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
