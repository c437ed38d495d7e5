// The chain debugging tab's longest scans: the hexadecimal text of a TDO
// capture, from 2^16 to 2^24 bits (the tab's bound). Goal: linear in the
// scan's length (the complexity line), a 2^24-bit capture under 50 ms, so
// the GUI thread shows a long scan's TDO at once.
#include "pgmtq_manager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_TdoText(benchmark::State& state)
{
    const int bits = int(state.range(0));
    std::vector<unsigned char> capture(size_t(bits) / 8 + 1);
    for (size_t i = 0; i < capture.size(); ++i)
        capture[i] = (unsigned char)(i * 37);
    for (auto _ : state)
        benchmark::DoNotOptimize(PGMTQ_MANAGER::convert_byte_to_string(capture.data(), bits));
    state.SetComplexityN(bits);
}
BENCHMARK(BM_TdoText)->RangeMultiplier(4)->Range(1 << 16, PGMTQ_MAX_PATTERN_BITS)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
