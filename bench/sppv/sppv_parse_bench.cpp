// Parsing a bitstream: every byte passes the MD5, the nibble decompressor
// and the CRC, so this is the hot path of a verification.

#include "sppv_control.h"
#include "sppv_device.h"
#include "sppv_device_info.h"
#include "sppv_fio_path.h"
#include "sppv_hash_md5.h"
#include "sppv_sample_bitstream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// A sample bitstream of a description, in a temporary file removed at the end.
class BENCH_BITSTREAM {
public:
    BENCH_BITSTREAM(const SPPV_DEVICE_INFO& info, const char* tag, bool compressed = false)
        : m_size(0), m_path((std::filesystem::temp_directory_path() /
                             ("sppv_bench_" + std::string(tag) + "_" + std::to_string(::getpid()) + ".rbf"))
                                .string())
    {
        const std::vector<uint8_t> bytes = sppv_sample_bitstream(info, sppv_sample_image(info, 1, compressed));
        m_size = bytes.size();
        sppv_sample_write_file(m_path, bytes);
    }
    ~BENCH_BITSTREAM() { std::filesystem::remove(m_path); }
    BENCH_BITSTREAM(const BENCH_BITSTREAM&) = delete;
    BENCH_BITSTREAM& operator=(const BENCH_BITSTREAM&) = delete;

    const std::string& path() const { return m_path; }
    int64_t size() const { return static_cast<int64_t>(m_size); }

private:
    size_t m_size;
    std::string m_path;
};

// The load's own lines go nowhere while a benchmark runs.
class QUIET_STDOUT {
public:
    QUIET_STDOUT() : m_console(::dup(STDOUT_FILENO)), m_nowhere(::open("/dev/null", O_WRONLY))
    {
        std::fflush(stdout);
        ::dup2(m_nowhere, STDOUT_FILENO);
    }
    ~QUIET_STDOUT()
    {
        std::fflush(stdout);
        ::dup2(m_console, STDOUT_FILENO);
        ::close(m_console);
        ::close(m_nowhere);
    }
    QUIET_STDOUT(const QUIET_STDOUT&) = delete;
    QUIET_STDOUT& operator=(const QUIET_STDOUT&) = delete;

private:
    int m_console;
    int m_nowhere;
};

void parse(benchmark::State& state, const char* description, bool compressed)
{
    const std::unique_ptr<SPPV_DEVICE_INFO> info(SPPV_DEVICE_INFO::create_device_info(description));
    const BENCH_BITSTREAM file(*info, "parse", compressed);
    const QUIET_STDOUT quiet;
    for (auto _ : state) {
        SPPV_DEVICE device(*info);
        device.load_configuration_data(SPPV_FIO_PATH(file.path()), true);
        benchmark::DoNotOptimize(device.get_cram_data().get_bytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.size());
}

void md5(benchmark::State& state)
{
    const std::vector<char> data(1 << 20, 'x');
    for (auto _ : state) {
        SPPV_HASH_MD5 digest;
        digest.update(data.data(), static_cast<unsigned>(data.size()));
        digest.finalize();
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

// The plain test description grown to at least 64 MiB of bitstream: more core
// frames of the same layout, which is what a large device adds.
std::unique_ptr<SPPV_DEVICE_INFO> large_device_info()
{
    auto info = std::make_unique<SPPV_TEST_DEVICE_INFO_DRVV>();
    const unsigned sample_frames = info->m_die_info.m_cram_frame_count;
    const size_t sample_bytes = sppv_sample_bitstream(*info, sppv_sample_image(*info, 1, false)).size();
    const size_t goal = size_t{64} << 20;
    info->m_die_info.m_cram_frame_count =
        static_cast<unsigned>((goal * sample_frames + sample_bytes - 1) / sample_bytes);
    return info;
}

// The reference and the partial bitstream of one verification: the same
// bytes in two files, as a verification of an unchanged region reads them.
struct BENCH_PAIR {
    BENCH_PAIR(const SPPV_DEVICE_INFO& info, const char* tag)
        : reference(info, (std::string(tag) + "_reference").c_str()),
          partial(info, (std::string(tag) + "_partial").c_str())
    {
    }
    int64_t bytes() const { return reference.size() + partial.size(); }
    BENCH_BITSTREAM reference;
    BENCH_BITSTREAM partial;
};

// A whole verification: reference and partial loaded from their files and
// compared, as sppv_verify runs it (the partial read ahead while the
// reference is parsed); the rate counts the bytes of both files. Then
// md5sum over the same two files, for comparison in the same run.
void verify(benchmark::State& state, const SPPV_DEVICE_INFO& info, const BENCH_PAIR& files)
{
    const QUIET_STDOUT quiet;
    for (auto _ : state) {
        SPPV_DEVICE reference(info);
        SPPV_DEVICE partial(info);
        partial.read_ahead(SPPV_FIO_PATH(files.partial.path()));
        reference.read_ahead(SPPV_FIO_PATH(files.reference.path()));
        reference.hold_back_load_lines();
        reference.load_configuration_data(SPPV_FIO_PATH(files.reference.path()), true);
        partial.load_configuration_data(SPPV_FIO_PATH(files.partial.path()), false, &reference);
        benchmark::DoNotOptimize(partial.compare(reference));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * files.bytes());
}

void md5sum(benchmark::State& state, const BENCH_PAIR& files)
{
    const std::string command = "md5sum " + files.reference.path() + " " + files.partial.path() + " >/dev/null";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * files.bytes());
}

void register_verifications()
{
    static const std::unique_ptr<SPPV_DEVICE_INFO> sample(SPPV_DEVICE_INFO::create_device_info("test_drvv"));
    static const std::unique_ptr<SPPV_DEVICE_INFO> large = large_device_info();
    static const BENCH_PAIR sample_files(*sample, "sample");
    static const BENCH_PAIR large_files(*large, "64mb");
    benchmark::RegisterBenchmark("verify/drvv_plain", verify, std::cref(*sample), std::cref(sample_files))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("md5sum/drvv_plain", md5sum, std::cref(sample_files))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("verify/drvv_64mb", verify, std::cref(*large), std::cref(large_files))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("md5sum/drvv_64mb", md5sum, std::cref(large_files))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK_CAPTURE(parse, drvv_compressed, "test_drvv", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, drvv_plain, "test_drvv", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, qnby_compressed, "test_qnby", true)->Unit(benchmark::kMillisecond);
BENCHMARK(md5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    register_verifications();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
