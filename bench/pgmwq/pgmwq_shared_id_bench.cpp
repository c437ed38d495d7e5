// The shared-JTAG-id device choice in compute-only mode, as the programmer
// window runs it for each scanned device whose id several records share,
// over a device index grown by 10,000 sample records with two id pairs
// each. Goal: under 1 ms per scanned device. BM_ScanTwoMatch scans an id two
// of the records answer to (the usual case); BM_ScanAllMatch one that every
// record answers to by its second pair (10,000 candidates, each name once),
// and BM_ScanAllMatchNames the same with the candidates' names asked for.
#include "pgm_sample_database.h"
#include "pgmwq_virtual_device_dlg.h"


#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr unsigned k_records = 10000;
constexpr uint32_t k_shared_by_all = 0x0BFFF0DD;

std::vector<PGM_SAMPLE_RECORD> records()
{
    std::vector<PGM_SAMPLE_RECORD> list;
    list.reserve(k_records);
    for (unsigned i = 0; i < k_records; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "ZWB%05u", i);
        // Records 2n and 2n + 1 share their first id.
        const uint32_t own = 0x0B000000u | ((i / 2) << 12) | 0xDDu;
        list.push_back({name, DEV_FAMILY_BRELK9000, {{own, 0xFFFFFFFF}, {k_shared_by_all, 0xFFFFFFFF}}});
    }
    return list;
}

// names: the caller asks for the candidates' names too (a listing), not
// only for their count (a quiet auto-detect).
void run(benchmark::State& state, uint32_t id, const char* name, bool names = false)
{
    PGM_SAMPLE_DATABASE::install(records());
    for (auto _ : state)
    {
        PGMWQ_VIRTUAL_DEVICE_DLG dialog(name, id, 1, true, true, false, nullptr);
        benchmark::DoNotOptimize(names ? dialog.candidates().size() : dialog.candidate_count());
    }
    PGM_SAMPLE_DATABASE::remove();
}

void BM_ScanTwoMatch(benchmark::State& state)
{
    run(state, 0x0B0010DDu, "ZWB00002/..");
}
BENCHMARK(BM_ScanTwoMatch)->Unit(benchmark::kMicrosecond);

void BM_ScanAllMatch(benchmark::State& state)
{
    run(state, k_shared_by_all, "ZWB00000/..");
}
BENCHMARK(BM_ScanAllMatch)->Unit(benchmark::kMicrosecond);

void BM_ScanAllMatchNames(benchmark::State& state)
{
    run(state, k_shared_by_all, "ZWB00000/..", true);
}
BENCHMARK(BM_ScanAllMatchNames)->Unit(benchmark::kMicrosecond);

}  // namespace
