// The manager's passive flow from the rig board on the simulated rig, end
// to end: a caller's 16 MB raw file (the DUT's stream, then 0xFF padding,
// which the DUT ignores) read, the rig FPGA configured with its default
// image, the slot set up, the whole file streamed at width 32 in one scan,
// and the user-mode checks. Bytes per second count the raw file. A real
// cable needs about 5 s for it.
#include "bench_sim_board.h"
#include "messaging.h"
#include "pgmd_pltv_engine.h"
#include "pgmd_pltv_generator_tables.h"
#include "pgmd_pltv_manager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr size_t RAW_BYTES = 16u << 20;

void BM_passive_configure_dut(benchmark::State& state)
{
    BENCH_SIM_BOARD board("pltv", "pltv_rig:pltv_duts");
    const std::string stream = board.path("stream.rbf"), raw = board.path("dut.rbf");
    const std::string make = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device HLCVD410X2 --seed 5 "
                             "--design dut_test_page0 -o " + stream + " > /dev/null";
    if (std::system(make.c_str()) != 0)
        return state.SkipWithError("pgmfile did not make the DUT's stream");
    std::ifstream in(stream, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(RAW_BYTES, char(0xFF));
    std::ofstream(raw, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    MSG_CAPTURE quiet;
    PGMD_PLTV_MANAGER manager;
    if (!manager.m_engine->set_vji_hardware(false, 51u) || !manager.m_engine->set_vji_hardware(true, 52u))
        return state.SkipWithError("the rig's cables are missing");
    const PGMD_PLTV_DATABASE_INFO& dut = PGMD_PLTV_DATABASE_LIST[1];
    for (auto _ : state)
    {
        const bool passed = manager.passive_configure_dut(0, dut.jtag_id, 0, 32, (*dut.ratio)[7], (*dut.msel)[7],
                                                          (*dut.msel)[11], dut.preload, false, raw, 0, false,
                                                          nullptr, nullptr);
        if (!passed)
            return state.SkipWithError("the DUT did not configure");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(RAW_BYTES));
}

BENCHMARK(BM_passive_configure_dut)->Unit(benchmark::kMillisecond);

}  // namespace
