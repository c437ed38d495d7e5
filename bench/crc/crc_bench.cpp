// Throughput of the library's CRCs over 256 MiB in memory: the zip CRC-32,
// the table polynomial of the frame CRCs and a polynomial without built-in
// tables, CRC-16 on byte-aligned ranges and on a range that starts mid-byte.
#include "pgm_common_export.h"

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

void BM_lsb_calculate_crc32_zip(benchmark::State& state) { crc32(state, 0xEDB88320, 0, ALL_BITS); }
void BM_lsb_calculate_crc32_88010000(benchmark::State& state) { crc32(state, 0x88010000, 0, ALL_BITS); }
void BM_lsb_calculate_crc32_E2AD894C(benchmark::State& state) { crc32(state, 0xE2AD894C, 0, ALL_BITS); }
void BM_lsb_calculate_crc32_zip_bit_offset(benchmark::State& state) { crc32(state, 0xEDB88320, 3, ALL_BITS - 5); }
void BM_calculate_crc16_A001(benchmark::State& state) { crc16(state, 0xA001, 0, ALL_BITS); }
void BM_calculate_crc16_8408(benchmark::State& state) { crc16(state, 0x8408, 0, ALL_BITS); }
void BM_calculate_crc16_C002(benchmark::State& state) { crc16(state, 0xC002, 0, ALL_BITS); }
void BM_calculate_crc16_A001_bit_offset(benchmark::State& state) { crc16(state, 0xA001, 5, ALL_BITS - 7); }

}  // namespace

BENCHMARK(BM_lsb_calculate_crc32_zip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lsb_calculate_crc32_88010000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lsb_calculate_crc32_E2AD894C)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lsb_calculate_crc32_zip_bit_offset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calculate_crc16_A001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calculate_crc16_8408)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calculate_crc16_C002)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calculate_crc16_A001_bit_offset)->Unit(benchmark::kMillisecond);
