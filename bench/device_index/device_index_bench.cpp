// Adding user-defined devices to the device index, each under a fresh name
// (what auto-detect, the device dialog and fault injection do), at 10,000
// and 40,000 devices: the time per add stays flat when the cost is linear.
#include "pgm_device.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_add_user_devices(benchmark::State& state)
{
    const int count = int(state.range(0));
    const PGM_JTAG_INFO info(10, 0x0EFDu, 0xFFFFFFFFu, 0, 0, 0);
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            if (!PGM_DEVICE_INDEX::add_user_device("BENCH_DEVICE_" + std::to_string(i), info))
                state.SkipWithError("a fresh name was refused");
        state.PauseTiming();
        PGM_DEVICE_INDEX::clear_user_devices();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

}  // namespace

BENCHMARK(BM_add_user_devices)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
