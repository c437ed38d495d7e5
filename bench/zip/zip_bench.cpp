// Writing and reading a stored archive of one 256 MiB file, side by side
// with zip -0 and unzip -t on the same data. The library writes with
// PGM_COMMON_ZIP::add_files by name (reading the file, CRC, one write) and
// reads with get_files (the whole archive, CRC check, the entry handed out).
#include "pgm_common_export.h"

#include "genutil.h"
#include "threads.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t DATA_SIZE = size_t(256) << 20;

// The data file and the archives, in the temporary folder, removed at exit.
class FILES
{
public:
    FILES() : m_folder(gen_get_temp_path() + "/zip_bench_" + std::to_string(getpid()))
    {
        thr_run(std::vector<std::string>{"mkdir", "-p", m_folder});
        std::vector<BYTE> bytes(DATA_SIZE);
        std::mt19937_64 generator(3);
        for (size_t i = 0; i < DATA_SIZE; i += 8)
        {
            uint64_t value = generator();
            for (int k = 0; k < 8; ++k)
                bytes[i + k] = BYTE(value >> (8 * k));
        }
        std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(data().c_str(), "wb"), std::fclose);
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    }
    ~FILES() { thr_run(std::vector<std::string>{"rm", "-rf", m_folder}); }
    std::string data() const { return m_folder + "/data.bin"; }
    std::string ours() const { return m_folder + "/ours.zip"; }
    std::string theirs() const { return m_folder + "/theirs.zip"; }

private:
    std::string m_folder;
};

const FILES& files()
{
    static const FILES f;
    return f;
}

bool run(const std::vector<std::string>& arguments)
{
    THR_PROCESS_OPTIONS options;
    THR_PROCESS_RESULT result;
    return thr_run_process(arguments, options, result);
}

void BM_add_files(benchmark::State& state)
{
    const FILES& f = files();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::remove(f.ours().c_str());
        state.ResumeTiming();
        if (!PGM_COMMON_ZIP::add_files(PGM_STRING_LIST{f.data()}, f.ours(), false).empty())
            state.SkipWithError("the archive was not written");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DATA_SIZE));
}

void BM_zip_0(benchmark::State& state)
{
    const FILES& f = files();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::remove(f.theirs().c_str());
        state.ResumeTiming();
        if (!run({"zip", "-q", "-0", f.theirs(), f.data()}))
            state.SkipWithError("zip did not run");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DATA_SIZE));
}

void BM_get_files(benchmark::State& state)
{
    const FILES& f = files();
    if (PGM_COMMON_ZIP::add_files(PGM_STRING_LIST{f.data()}, f.ours(), false) != "")
        state.SkipWithError("the archive was not written");
    for (auto _ : state)
    {
        PGM_COMMON_ZIP_FILE_LIST entries;
        if (!PGM_COMMON_ZIP::get_files(f.ours(), entries).empty() || entries.size() != 1)
            state.SkipWithError("the archive did not read back");
        PGM_COMMON_ZIP::delete_files(entries);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DATA_SIZE));
}

void BM_unzip_t(benchmark::State& state)
{
    const FILES& f = files();
    if (PGM_COMMON_ZIP::add_files(PGM_STRING_LIST{f.data()}, f.ours(), false) != "")
        state.SkipWithError("the archive was not written");
    for (auto _ : state)
        if (!run({"unzip", "-tqq", f.ours()}))
            state.SkipWithError("unzip -t failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DATA_SIZE));
}

}  // namespace

// zip and unzip run in child processes: every benchmark counts wall-clock time.
BENCHMARK(BM_add_files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_zip_0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_get_files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_unzip_t)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
