// The JTAG trace extractor over a synthetic trace of 10 million samples
// (about 80 MB): idle clocks, 8-bit instruction scans and 32-bit data scans
// with changing data, every cycle a TCK-low and a TCK-high sample. The
// script goes to /dev/null. Bytes per second count the trace's text.
#include "pgmd_jtag_extractor.h"

#include "genutil.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t SAMPLES = 10'000'000;

class TRACE_FILE
{
public:
    TRACE_FILE() : m_path(gen_get_temp_path() + "/pgmd_jtag_bench_" + std::to_string(getpid()) + ".txt")
    {
        std::string text = "tms tck tdi tdo\n";
        text.reserve(SAMPLES * 8 + 64);
        std::mt19937 generator(3);
        auto cycle = [&](char tms, char tdi, char tdo) {
            text += {tms, ' ', '0', ' ', tdi, ' ', tdo, '\n', tms, ' ', '1', ' ', tdi, ' ', tdo, '\n'};
        };
        auto bits = [&](const std::string& tms) {
            for (char t : tms)
                cycle(t, char('0' + (generator() & 1)), char('0' + (generator() & 1)));
        };
        bits("11111" "0");
        while (text.size() / 8 < SAMPLES)
        {
            bits("1100" + std::string(7, '0') + "1" + "10");   // SIR 8
            bits("100" + std::string(31, '0') + "1" + "10");   // SDR 32
            bits("0000");                                       // idle
        }
        FILE* file = std::fopen(m_path.c_str(), "w");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        m_size = text.size();
    }
    ~TRACE_FILE() { std::remove(m_path.c_str()); }

    const std::string& path() const { return m_path; }
    size_t size() const { return m_size; }

private:
    std::string m_path;
    size_t m_size = 0;
};

void BM_ExtractJtagInfo(benchmark::State& state)
{
    static TRACE_FILE trace;
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    bool ok = true;
    for (auto _ : state)
    {
        PGMD_JTAG_EXTRACTOR extractor;
        ok = extractor.extract_jtag_info(trace.path(), "", "") && ok;
        std::fflush(stdout);
    }
    dup2(saved, 1);
    close(saved);
    close(null);
    if (!ok)
        state.SkipWithError("the trace was refused");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(trace.size()));
}
BENCHMARK(BM_ExtractJtagInfo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
