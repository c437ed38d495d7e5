// Adding user-defined devices to the device index, each under a fresh name
// (what auto-detect, the device dialog and fault injection do), at 10,000
// and 40,000 devices: the time per add stays flat when the cost is linear.
#include "pgm_device.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives the freed records back to the system between rounds, so that each
// round allocates as the first one in a process does: without it a round
// after 40,000 frees spends most of its time sorting the allocator's free
// lists, which no program that adds devices once meets.
void start_like_a_fresh_process()
{
    malloc_trim(0);
}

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
        start_like_a_fresh_process();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

// The same records made and kept without the index: what the count costs
// in memory alone, beside which the adds' growth is read.
void BM_make_records_alone(benchmark::State& state)
{
    const int count = int(state.range(0));
    const PGM_JTAG_INFO info(10, 0x0EFDu, 0xFFFFFFFFu, 0, 0, 0);
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<PGM_DEVICE>> records;
        for (int i = 0; i < count; ++i)
            records.push_back(std::make_unique<PGM_DEVICE>("BENCH_DEVICE_" + std::to_string(i), info));
        state.PauseTiming();
        records.clear();
        start_like_a_fresh_process();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

}  // namespace

BENCHMARK(BM_add_user_devices)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_make_records_alone)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
