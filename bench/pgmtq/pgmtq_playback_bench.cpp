// Session-log playback of a 15 MB file: 200,000 "SDR 32 TDI TDO MASK" lines,
// a RUNTEST after every tenth. Goals: the parser reads at least 20 MB/s
// (bytes_per_second of BM_ParseSessionLog); the whole playback into the
// simulated "sample" board, parser and engine on their threads, gives the
// time per 16,383-bit batch (batch_us: the engine's software time and the
// simulated board's together; goal for the engine alone under 0.2 ms, a
// batch lasts about 2 ms at 8 MHz). BM_ParseSessionLog includes the
// counting pass that sizes the stream, as the window does it (on a thread
// of its own; BM_WindowThreadAtStart times what stays on the window's).
// BM_EngineSoftwareTime isolates the engine: it plays a stream released
// whole beforehand, then sends as many raw batches of 16,383 bits with TDO
// through the same chain; engine_us is the difference per batch (goal under
// 200), raw_batch_us the board's and cable layer's share.
#include "bench_sim_board.h"
#include "guisettings.h"
#include "jtaglink.h"
#include "pgmtq_bench_session_log.h"
#include "pgmtq_frame_wnd.h"
#include "pgmtq_manager.h"
#include "pgmtq_svf_engine.h"
#include "pgmtq_svf_parsing.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int k_scans = k_pgmtq_bench_scans;
// Clocks a scan line costs: the move to Shift-DR, 32 bits, the move back.
constexpr double k_scan_clocks = 4 + 32 + 2;

struct PLAYBACK_FILE
{
    BENCH_SIM_BOARD board{"pgmtq", "sample"};
    std::string path = board.path("bench.svf");
    uint64_t bytes = pgmtq_bench_write_session_log(path);
};

struct STREAM
{
    explicit STREAM(const std::string& path)
    {
        unsigned int size = 0;
        lines = PGMTQ_FRAME_WND::file_total_line(FIO_PATH(path), size);
        capacity = uint32_t(PGMTQ_SVF_PARSING::stream_capacity(FIO_PATH(path), lines, size));
        buffer.reset(new unsigned char[capacity]());
        pointer = buffer.get();
        parser.set_file(FIO_PATH(path));
        parser.set_stream(&pointer, &produced, capacity);
        parser.set_total_lines(lines);
    }
    unsigned int lines = 0;
    uint32_t capacity = 0;
    std::unique_ptr<unsigned char[]> buffer;
    unsigned char* pointer = nullptr;
    QSemaphore produced{0};
    QSemaphore frequency{1};
    PGMTQ_SVF_PARSING parser;
};

// The whole chain opened as the window opens it, the file's stream, and an
// engine on both.
struct PLAYBACK
{
    explicit PLAYBACK(const std::string& path) : stream(path)
    {
        opened = manager.initialize_chain(0) == VJI_NO_ERROR;
        engine.set_chain(manager.get_opened_chain());
        engine.set_stream(stream.pointer, &stream.produced, &stream.frequency);
        QObject::connect(&engine, &PGMTQ_SVF_ENGINE::emit_executor_done, [this] { done = true; });
    }
    ~PLAYBACK() { manager.close_chain(); }
    PGMTQ_MANAGER manager{nullptr, nullptr};
    STREAM stream;
    PGMTQ_SVF_ENGINE engine;
    bool opened = false;
    bool done = false;
};

void BM_ParseSessionLog(benchmark::State& state)
{
    // A board and file of the benchmark's own, gone before the cable layer's statics.
    PLAYBACK_FILE bench;
    for (auto _ : state)
    {
        STREAM stream(bench.path);
        if (!stream.parser.parse_session_log())
            state.SkipWithError("the file did not parse");
    }
    state.SetBytesProcessed(int64_t(bench.bytes) * int64_t(state.iterations()));
}
BENCHMARK(BM_ParseSessionLog)->Unit(benchmark::kMillisecond);

// The application and the cable choice the manager needs.
void prepare_manager()
{
    static int argc = 1;
    static char name[] = "pgmtq_playback_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it would go after the board's cables at exit.
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_VJI_PID, QVariant(1u));
}

// The 16,383-bit batches the file's clocks fill.
double batches_per_play()
{
    const double clocks = k_scans * k_scan_clocks + (k_scans / 10) * 100.0;
    return clocks / PGMTQ_SVF_QUEUE_BITS;
}

void BM_PlaySessionLog(benchmark::State& state)
{
    // A board and file of the benchmark's own, gone before the cable layer's statics.
    PLAYBACK_FILE bench;
    prepare_manager();
    double engine_seconds = 0;
    for (auto _ : state)
    {
        PLAYBACK play(bench.path);
        if (!play.opened)
        {
            state.SkipWithError("no chain");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        play.stream.parser.start();
        play.engine.start(QThread::HighestPriority);
        play.stream.parser.wait();
        play.engine.set_total_command(play.stream.parser.get_total_command());
        play.engine.wait();
        engine_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!play.done)
            state.SkipWithError("the playback failed");
    }
    const double batches = batches_per_play() * double(state.iterations());
    state.counters["batch_us"] = engine_seconds / batches * 1e6;
    state.SetBytesProcessed(int64_t(bench.bytes) * int64_t(state.iterations()));
}
BENCHMARK(BM_PlaySessionLog)->Unit(benchmark::kMillisecond)->Iterations(2);

// What the window's thread still does before the playback's threads start,
// now that both counting passes run on a thread of their own: the stream
// buffer's allocation (gui_start_ms, goal under 50); count_ms is the
// counting that used to block it.
void BM_WindowThreadAtStart(benchmark::State& state)
{
    PLAYBACK_FILE bench;
    double count_seconds = 0;
    double gui_seconds = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        unsigned int size = 0;
        const unsigned int lines = PGMTQ_FRAME_WND::file_total_line(FIO_PATH(bench.path), size);
        const uint64_t capacity = PGMTQ_SVF_PARSING::stream_capacity(FIO_PATH(bench.path), lines, size);
        count_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity]());
        benchmark::DoNotOptimize(buffer.get());
        gui_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["count_ms"] = count_seconds / double(state.iterations()) * 1e3;
    state.counters["gui_start_ms"] = gui_seconds / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_WindowThreadAtStart)->Unit(benchmark::kMillisecond)->Iterations(3);

// Raw batches shaped as the file's scans are (a move to Shift-DR, 32 bits,
// the way back to Run-Test/Idle), with TDO captured.
double raw_batch_seconds(VJI_OPEN* chain, int batches)
{
    std::vector<unsigned char> tdi((PGMTQ_SVF_QUEUE_BITS + 7) / 8, 0x5A);
    std::vector<unsigned char> tms(tdi.size(), 0);
    std::vector<unsigned char> tdo(tdi.size() + 1, 0);
    for (uint32_t bit = 0; bit < PGMTQ_SVF_QUEUE_BITS; ++bit)
    {
        const uint32_t at = bit % uint32_t(k_scan_clocks);
        if (at == 0 || at == 34 || at == 35)
            tms[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batches; ++i)
        if (vji_any_sequence(chain, PGMTQ_SVF_QUEUE_BITS, tdi.data(), tms.data(), tdo.data()) != VJI_NO_ERROR)
            return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EngineSoftwareTime(benchmark::State& state)
{
    PLAYBACK_FILE bench;
    prepare_manager();
    const int batches = int(batches_per_play() + 1);
    double engine_seconds = 0;
    double raw_seconds = 0;
    for (auto _ : state)
    {
        PLAYBACK play(bench.path);
        if (!play.opened || !play.stream.parser.parse_session_log())
        {
            state.SkipWithError("no chain, or the file did not parse");
            break;
        }
        play.engine.set_total_command(play.stream.parser.get_total_command());
        const auto start = std::chrono::steady_clock::now();
        play.engine.start(QThread::HighestPriority);
        play.engine.wait();
        engine_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double raw = raw_batch_seconds(play.manager.get_opened_chain(), batches);
        if (!play.done || raw < 0)
            state.SkipWithError("the playback failed");
        raw_seconds += raw;
    }
    const double played = double(batches) * double(state.iterations());
    state.counters["engine_us"] = (engine_seconds - raw_seconds) / played * 1e6;
    state.counters["raw_batch_us"] = raw_seconds / played * 1e6;
}
BENCHMARK(BM_EngineSoftwareTime)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
