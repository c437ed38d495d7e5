// The NAND loader's software ECC on the host: the codes of a 512 Mbit
// image's 128-byte units, and the check of every unit against them (one
// unit in 64 with a flipped bit to correct). Goal: at least 200 MB/s each.
#include "pgme_npfl_ecc.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Times two passes over one shared pseudo-random image: making a 3-byte code for each unit, and
// recomputing those codes to compare with stored ones. Both passes walk the units in order, unit
// u's code sitting at byte 3 * u. The checking pass makes its stored codes before it damages any
// data.
constexpr size_t IMAGE_BYTES = 64u << 20;
constexpr size_t UNITS = IMAGE_BYTES / PGME_NPFL_ECC::UNIT_BYTES;

// Built on the first call and then shared; the fixed seed gives each run the same bytes.
const std::vector<uint8_t>& image()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> data(IMAGE_BYTES);
        std::mt19937 random(5);
        for (uint8_t& b : data)
            b = uint8_t(random());
        return data;
    }();
    return bytes;
}

void generation(benchmark::State& state)
{
    const std::vector<uint8_t>& data = image();
    std::vector<uint8_t> codes(3 * UNITS);
    for (auto _ : state)
    {
        for (size_t u = 0; u < UNITS; ++u)
            PGME_NPFL_ECC::generate(codes.data() + 3 * u, data.data() + u * PGME_NPFL_ECC::UNIT_BYTES);
        benchmark::DoNotOptimize(codes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(IMAGE_BYTES));
}

void checking(benchmark::State& state)
{
    // A copy, since the rounds flip bits in it and the shared image is const.
    std::vector<uint8_t> data = image();
    std::vector<uint8_t> codes(3 * UNITS);
    for (size_t u = 0; u < UNITS; ++u)
        PGME_NPFL_ECC::generate(codes.data() + 3 * u, data.data() + u * PGME_NPFL_ECC::UNIT_BYTES);
    for (auto _ : state)
    {
        // The damage is done off the clock, so only recomputing and correcting are timed.
        state.PauseTiming();
        // 524,288 units give 8,192 flips a round. XOR toggles, so a bit left unrepaired by the
        // previous round would be restored here, not damaged.
        for (size_t u = 0; u < UNITS; u += 64)
            data[u * PGME_NPFL_ECC::UNIT_BYTES + 5] ^= 0x04;
        state.ResumeTiming();
        unsigned corrected = 0;
        for (size_t u = 0; u < UNITS; ++u)
        {
            uint8_t* unit = data.data() + u * PGME_NPFL_ECC::UNIT_BYTES;
            uint8_t computed[3];
            PGME_NPFL_ECC::generate(computed, unit);
            unsigned offset = 0, bit = 0;
            corrected += PGME_NPFL_ECC::correct(computed, codes.data() + 3 * u, unit, offset, bit) ==
                         PGME_NPFL_ECC::CORRECTED;
        }
        benchmark::DoNotOptimize(corrected);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(IMAGE_BYTES));
}

BENCHMARK(generation)->Unit(benchmark::kMillisecond);
BENCHMARK(checking)->Unit(benchmark::kMillisecond);

}  // namespace
