// Speed of one PGM_AES call per cipher, as the programming-data library
// makes it (an object per call), over payloads from one block to 64 KiB.
// The same payload under the same key and IV is encrypted each time.
#include "pgmio_non_vol_encryption.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

void encrypt_payload(benchmark::State& state, AES_DWORD key_bits, std::size_t key_bytes,
                     AES_DWORD iv_bits, AES_FLAGS flags)
{
    const AES_DWORD n_bits = static_cast<AES_DWORD>(state.range(0)) * 8;
    std::vector<AES_BYTE> in(state.range(0), 0x5A);
    std::vector<AES_BYTE> out(in.size() + 16);
    std::vector<AES_BYTE> key(key_bytes);
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<AES_BYTE>(i * 37 + 11);
    }
    const std::vector<AES_BYTE> iv(16, 0x3C);
    AES_DWORD out_bits = 0;
    for (auto _ : state) {
        PGM_AES aes;
        const PGM_AES_ERROR_CODE result = aes.do_something(
            in.data(), out.data(), n_bits, &out_bits, key.data(), key_bits, iv.data(), iv_bits, flags);
        if (result != PGM_AES_SUCCESS) {
            state.SkipWithError("encryption failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_counter_mode_128(benchmark::State& state)
{
    encrypt_payload(state, 128, 32, 64, 0x4);
}

void BM_counter_mode_256(benchmark::State& state)
{
    encrypt_payload(state, 256, 64, 64, 0x7);
}

void BM_cbc_mode_256(benchmark::State& state)
{
    encrypt_payload(state, 256, 32, 128, 0x8);
}

} // namespace

BENCHMARK(BM_counter_mode_128)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_counter_mode_256)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_cbc_mode_256)->Arg(16)->Arg(1024)->Arg(65536);
