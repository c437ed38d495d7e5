// Speed of one PGM_AES call per cipher, as the programming-data library
// makes it (an object per call), over payloads from one block to 64 KiB.
// The same payload under the same key and IV is encrypted each time.
#include "pgmio_non_vol_encryption.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

namespace {

struct CIPHER
{
    AES_DWORD key_bits;
    std::size_t key_bytes;
    AES_DWORD iv_bits;
    AES_FLAGS flags;
};

constexpr CIPHER COUNTER_128 = {128, 32, 64, 0x4};
constexpr CIPHER COUNTER_256 = {256, 64, 64, 0x7};
constexpr CIPHER CBC_256 = {256, 32, 128, 0x8};

class PAYLOAD
{
public:
    explicit PAYLOAD(std::size_t bytes) : m_in(bytes, 0x5A), m_out(bytes + 16), m_iv(16, 0x3C) {}

    // One call as the library makes it; false when the cipher refused.
    bool encrypt(const CIPHER& cipher)
    {
        std::vector<AES_BYTE> key(cipher.key_bytes);
        for (std::size_t i = 0; i < key.size(); ++i) {
            key[i] = static_cast<AES_BYTE>(i * 37 + 11);
        }
        AES_DWORD out_bits = 0;
        PGM_AES aes;
        const bool done = aes.do_something(m_in.data(), m_out.data(), static_cast<AES_DWORD>(m_in.size() * 8), &out_bits,
                                           key.data(), cipher.key_bits, m_iv.data(), cipher.iv_bits,
                                           cipher.flags) == PGM_AES_SUCCESS;
        benchmark::DoNotOptimize(m_out.data());
        return done;
    }

private:
    std::vector<AES_BYTE> m_in;
    std::vector<AES_BYTE> m_out;
    std::vector<AES_BYTE> m_iv;
};

void encrypt_payload(benchmark::State& state, const CIPHER& cipher)
{
    PAYLOAD payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        if (!payload.encrypt(cipher)) {
            state.SkipWithError("encryption failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// This thread's CPU time in nanoseconds: on a shared machine the wall clock
// also counts the time other processes took the core.
std::int64_t thread_cpu_ns()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The 256-bit counter mode with its register counters beside the 128-bit
// one on the same payload, call for call: ratio_to_ctr128 is the CPU time
// of the first over the second (goal: at most 2).
void BM_counter_mode_256_against_128(benchmark::State& state)
{
    PAYLOAD payload(static_cast<std::size_t>(state.range(0)));
    std::int64_t time_128 = 0;
    std::int64_t time_256 = 0;
    for (auto _ : state) {
        const std::int64_t start = thread_cpu_ns();
        const bool done_128 = payload.encrypt(COUNTER_128);
        const std::int64_t middle = thread_cpu_ns();
        const bool done_256 = payload.encrypt(COUNTER_256);
        time_256 += thread_cpu_ns() - middle;
        time_128 += middle - start;
        if (!done_128 || !done_256) {
            state.SkipWithError("encryption failed");
            break;
        }
    }
    state.counters["ratio_to_ctr128"] = double(time_256) / double(time_128 > 0 ? time_128 : 1);
}

void BM_counter_mode_128(benchmark::State& state)
{
    encrypt_payload(state, COUNTER_128);
}

void BM_counter_mode_256(benchmark::State& state)
{
    encrypt_payload(state, COUNTER_256);
}

void BM_cbc_mode_256(benchmark::State& state)
{
    encrypt_payload(state, CBC_256);
}

} // namespace

BENCHMARK(BM_counter_mode_128)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_counter_mode_256)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_cbc_mode_256)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_counter_mode_256_against_128)->Arg(1024)->Arg(65536);
