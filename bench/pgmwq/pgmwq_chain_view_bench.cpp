// The programmer window's graphical chain, offscreen: a rebuild of the scene
// (with the tree's answer to its request for the selection) and a redraw of
// its operation marks over 64 devices, each with a stack of 4 CFI flashes
// behind its loader. Goal: under 50 ms each.
//
// Between two measured calls the window's posted events are handled, outside
// the time, as the event loop does between two changes of the chain: the
// scene queues work for every item it is given (a polish, the index, the
// view's update) and keeps its lists of that work until the loop runs, so
// calls back to back without a loop grow slower with every call.
#include "pgm_device.h"
#include "pgmwq_device_chain.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq_manager.h"
#include "zui_gui_test.h"
#include "zui_gui_test_app.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <vector>

namespace {

constexpr int k_devices = 64;
constexpr unsigned k_flashes = 4;
constexpr double k_goal_ms = 50;

PGMWQ_FRAME_WND* window_with_flash_stacks()
{
    auto* frame = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
    if (!frame)
        return nullptr;
    frame->get_manager()->m_mode = PGM_JTAG;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    for (int i = 0; i < k_devices; ++i)
    {
        auto* element = new PGM_CHAIN_ELEMENT(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        element->setup_cfi_child_devices(std::vector<std::string>(k_flashes, "CFI_512Mb"), 0x8E, k_flashes);
        element->has_pfl_child = true;
        element->set_operation_mask(PGM_OP_PROGRAM);
        chain.push_back(element);
    }
    frame->get_device_tree()->add_device_chain(chain);
    QCoreApplication::processEvents();
    return frame;
}

// The posted events of the last call, outside the measured time.
void run_event_loop(benchmark::State& state)
{
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

// Out of line, so that a profiler can single out the measured calls
// (valgrind --tool=callgrind --toggle-collect='*measured_rebuild*').
[[gnu::noinline]] void measured_rebuild(PGMWQ_DEVICE_CHAIN* scene, const PGM_DEVICE_CHAIN& chain)
{
    scene->on_update_device_chain(chain);
}

[[gnu::noinline]] void measured_marks(PGMWQ_DEVICE_CHAIN* scene)
{
    scene->on_update_device_chain_mask();
}

void BM_ChainRebuild(benchmark::State& state)
{
    PGMWQ_FRAME_WND* frame = window_with_flash_stacks();
    if (!frame)
        return state.SkipWithError("no programmer window");
    const PGM_DEVICE_CHAIN chain = frame->get_manager()->m_device_chain;
    for (auto _ : state)
    {
        measured_rebuild(frame->get_chain_scene(), chain);
        run_event_loop(state);
    }
    if (frame->get_chain_scene()->get_flash_items().size() != int(k_devices * k_flashes))
        state.SkipWithError("the scene does not hold every flash");
    state.counters["goal_ms"] = k_goal_ms;
    zui_test_reset();
}
BENCHMARK(BM_ChainRebuild)->Unit(benchmark::kMillisecond);

void BM_ChainMarks(benchmark::State& state)
{
    PGMWQ_FRAME_WND* frame = window_with_flash_stacks();
    if (!frame)
        return state.SkipWithError("no programmer window");
    for (auto _ : state)
    {
        measured_marks(frame->get_chain_scene());
        run_event_loop(state);
    }
    state.counters["goal_ms"] = k_goal_ms;
    zui_test_reset();
}
BENCHMARK(BM_ChainMarks)->Unit(benchmark::kMillisecond);

}  // namespace
