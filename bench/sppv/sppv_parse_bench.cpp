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
#include <memory>
#include <unistd.h>

namespace {

void parse(benchmark::State& state, const char* description, bool compressed)
{
    const std::unique_ptr<SPPV_DEVICE_INFO> info(SPPV_DEVICE_INFO::create_device_info(description));
    const std::vector<uint8_t> bytes = sppv_sample_bitstream(*info, sppv_sample_image(*info, 1, compressed));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sppv_bench_" + std::to_string(::getpid()) + ".rbf")).string();
    sppv_sample_write_file(path, bytes);
    // The load's own lines go nowhere while it runs.
    std::fflush(stdout);
    const int console = ::dup(STDOUT_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    for (auto _ : state) {
        SPPV_DEVICE device(*info);
        device.load_configuration_data(SPPV_FIO_PATH(path), true);
        benchmark::DoNotOptimize(device.get_cram_data().get_bytes());
    }
    std::fflush(stdout);
    ::dup2(console, STDOUT_FILENO);
    ::close(console);
    ::close(nowhere);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    std::filesystem::remove(path);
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

// A whole verification of the device part: reference and partial loaded
// from their files (the same bitstream) and compared, as sppv_verify runs it.
void verify(benchmark::State& state, const char* description)
{
    const std::unique_ptr<SPPV_DEVICE_INFO> info(SPPV_DEVICE_INFO::create_device_info(description));
    const std::vector<uint8_t> bytes = sppv_sample_bitstream(*info, sppv_sample_image(*info, 1, false));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sppv_bench_verify_" + std::to_string(::getpid()) + ".rbf")).string();
    sppv_sample_write_file(path, bytes);
    std::fflush(stdout);
    const int console = ::dup(STDOUT_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    for (auto _ : state) {
        SPPV_DEVICE reference(*info);
        SPPV_DEVICE partial(*info);
        reference.load_configuration_data(SPPV_FIO_PATH(path), true);
        partial.load_configuration_data(SPPV_FIO_PATH(path), false);
        benchmark::DoNotOptimize(partial.compare(reference));
    }
    std::fflush(stdout);
    ::dup2(console, STDOUT_FILENO);
    ::close(console);
    ::close(nowhere);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    std::filesystem::remove(path);
}

// md5sum over the same plain bitstream, for comparison in the same run.
void md5sum(benchmark::State& state, const char* description)
{
    const std::unique_ptr<SPPV_DEVICE_INFO> info(SPPV_DEVICE_INFO::create_device_info(description));
    const std::vector<uint8_t> bytes = sppv_sample_bitstream(*info, sppv_sample_image(*info, 1, false));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sppv_bench_md5_" + std::to_string(::getpid()) + ".rbf")).string();
    sppv_sample_write_file(path, bytes);
    const std::string command = "md5sum " + path + " >/dev/null";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    std::filesystem::remove(path);
}

BENCHMARK_CAPTURE(parse, drvv_compressed, "test_drvv", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, drvv_plain, "test_drvv", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, qnby_compressed, "test_qnby", true)->Unit(benchmark::kMillisecond);
BENCHMARK(md5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(verify, drvv_plain, "test_drvv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(md5sum, drvv_plain, "test_drvv")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
