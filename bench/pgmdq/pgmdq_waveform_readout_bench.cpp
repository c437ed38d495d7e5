// The debug waveform viewer's Start on the simulated FPGA of sfl_debug,
// configured with a design that holds the debug-capture loader: the
// hardware locked, the loader found, the information word and 1024 samples
// read one data scan each, the capture drawn. Items per second count the
// samples; a real cable at 24 MHz needs about 0.1 s for the read-out.
#include "bench_sim_board.h"
#include "messaging.h"
#include "pgmd_pltv_engine.h"
#include "pgmdq_debug_waveform_viewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>

#include <cstdlib>

namespace {

constexpr unsigned DEBUG_CABLE = 95;

void BM_waveform_readout(benchmark::State& state)
{
    BENCH_SIM_BOARD board("pgmdq_wvf", "sfl_debug");
    const std::string design = board.path("design.sof");
    const std::string bin = std::string(ZENTREL_BINARY_DIR) + "/bin/";
    const std::string make = bin + "pgmfile make --device ZT1A --seed 3 --hub 1 -o " + design + " > /dev/null";
    const std::string configure =
        bin + "zentrel_pgm -c \"ByteLancer II [USB-95]\" -m JTAG -o \"p;" + design + "@1\" > /dev/null";
    if (std::system(make.c_str()) != 0 || std::system(configure.c_str()) != 0)
        return state.SkipWithError("the FPGA did not take the loader's design");

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "pgmdq_waveform_readout_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    MSG_CAPTURE quiet;
    PGMDQ_DEBUG_WAVEFORM_VIEWER viewer(nullptr);
    if (!viewer.m_engine->set_vji_hardware(true, DEBUG_CABLE))
        return state.SkipWithError("the debug board's cable is missing");
    viewer.on_device();
    if (!viewer.m_start_button->isEnabled())
        return state.SkipWithError("the chain scan listed no device");
    for (auto _ : state)
    {
        viewer.on_start();
        if (viewer.m_waveform_widget->m_waveform_depth != 1024 || !quiet.texts(MSG_KIND_INFO).empty())
            return state.SkipWithError("the read-out failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}

BENCHMARK(BM_waveform_readout)->Unit(benchmark::kMillisecond);

}  // namespace
