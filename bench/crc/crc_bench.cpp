// Throughput of the library's CRCs over 256 MiB in memory: the zip CRC-32,
// the polynomials of the frame CRCs and CRC-32C, CRC-16 on byte-aligned
// ranges and on a range that starts mid-byte, a polynomial without built-in
// tables, and CRC-16/XMODEM; beside them zlib's own crc32 over the same
// bytes, the rate each polynomial is to reach.
// And the time of one call on frame-sized buffers (64 B, 400 B, 4 KiB) for
// every polynomial the system names; goal: a 400-byte frame under 0.3 us.
#include "pgm_common_export.h"

#include "gen_crc.h"

#include <zlib.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr size_t SIZE = size_t(256) << 20;

const std::vector<BYTE>& data()
{
    static const std::vector<BYTE> bytes = [] {
        std::vector<BYTE> b(SIZE);
        std::mt19937_64 generator(42);
        for (size_t i = 0; i < SIZE; i += 8)
        {
            uint64_t value = generator();
            for (int k = 0; k < 8; ++k)
                b[i + k] = BYTE(value >> (8 * k));
        }
        return b;
    }();
    return bytes;
}

void crc32(benchmark::State& state, DWORD polynomial, DWORD start_bit, DWORD bit_count)
{
    const BYTE* p = data().data();
    for (auto _ : state)
        benchmark::DoNotOptimize(PGM_COMMON::lsb_calculate_crc32(p, start_bit, bit_count, 0xFFFFFFFF, polynomial, false, true));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bit_count / 8));
}

void crc16(benchmark::State& state, unsigned short polynomial, DWORD start_bit, DWORD bit_count)
{
    const BYTE* p = data().data();
    for (auto _ : state)
        benchmark::DoNotOptimize(PGM_COMMON::calculate_crc16(p, start_bit, bit_count, 0xFFFF, polynomial));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bit_count / 8));
}

// 256 MiB is 2^31 bits, which a DWORD bit count holds.
constexpr DWORD ALL_BITS = DWORD(SIZE * 8 - 8);

void BM_zlib_crc32(benchmark::State& state)
{
    const BYTE* p = data().data();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32_z(0, p, ALL_BITS / 8));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ALL_BITS / 8));
}

void BM_gen_crc16_xmodem(benchmark::State& state)
{
    const BYTE* p = data().data();
    for (auto _ : state)
        benchmark::DoNotOptimize(gen_crc16_xmodem(p, ALL_BITS / 8));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ALL_BITS / 8));
}

void BM_lsb_calculate_crc32_zip(benchmark::State& state) { crc32(state, 0xEDB88320, 0, ALL_BITS); }
void BM_lsb_calculate_crc32_88010000(benchmark::State& state) { crc32(state, 0x88010000, 0, ALL_BITS); }
void BM_lsb_calculate_crc32_E2AD894C(benchmark::State& state) { crc32(state, 0xE2AD894C, 0, ALL_BITS); }
void BM_lsb_calculate_crc32_82F63B78(benchmark::State& state) { crc32(state, 0x82F63B78, 0, ALL_BITS); }
void BM_lsb_calculate_crc32_zip_bit_offset(benchmark::State& state) { crc32(state, 0xEDB88320, 3, ALL_BITS - 5); }
void BM_calculate_crc16_A001(benchmark::State& state) { crc16(state, 0xA001, 0, ALL_BITS); }
void BM_calculate_crc16_8408(benchmark::State& state) { crc16(state, 0x8408, 0, ALL_BITS); }
void BM_calculate_crc16_C002(benchmark::State& state) { crc16(state, 0xC002, 0, ALL_BITS); }
void BM_calculate_crc16_A001_bit_offset(benchmark::State& state) { crc16(state, 0xA001, 5, ALL_BITS - 7); }

// One call over state.range(0) bytes, as the frame checks make them.
void BM_crc32_call(benchmark::State& state, DWORD polynomial)
{
    const BYTE* p = data().data();
    const DWORD bits = DWORD(state.range(0) * 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(PGM_COMMON::lsb_calculate_crc32(p, 0, bits, 0xFFFFFFFF, polynomial, false, true));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_crc16_call(benchmark::State& state, unsigned short polynomial)
{
    const BYTE* p = data().data();
    const DWORD bits = DWORD(state.range(0) * 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(PGM_COMMON::calculate_crc16(p, 0, bits, 0xFFFF, polynomial));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK_CAPTURE(BM_crc32_call, zip_EDB88320, 0xEDB88320)->Arg(64)->Arg(400)->Arg(4096);
BENCHMARK_CAPTURE(BM_crc32_call, frames_88010000, 0x88010000)->Arg(64)->Arg(400)->Arg(4096);
BENCHMARK_CAPTURE(BM_crc32_call, fault_injection_E2AD894C, 0xE2AD894C)->Arg(64)->Arg(400)->Arg(4096);
BENCHMARK_CAPTURE(BM_crc32_call, crc32c_82F63B78, 0x82F63B78)->Arg(64)->Arg(400)->Arg(4096);
BENCHMARK_CAPTURE(BM_crc16_call, recorder_A001, 0xA001)->Arg(64)->Arg(400)->Arg(4096);
BENCHMARK_CAPTURE(BM_crc16_call, sof_8408, 0x8408)->Arg(64)->Arg(400)->Arg(4096);
BENCHMARK_CAPTURE(BM_crc16_call, access_codes_A6BC, 0xA6BC)->Arg(64)->Arg(400)->Arg(4096);

BENCHMARK(BM_zlib_crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lsb_calculate_crc32_zip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lsb_calculate_crc32_88010000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lsb_calculate_crc32_E2AD894C)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lsb_calculate_crc32_82F63B78)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lsb_calculate_crc32_zip_bit_offset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calculate_crc16_A001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calculate_crc16_8408)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calculate_crc16_C002)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calculate_crc16_A001_bit_offset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gen_crc16_xmodem)->Unit(benchmark::kMillisecond);
