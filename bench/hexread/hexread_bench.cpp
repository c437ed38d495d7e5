// Reading a 64 MiB image from a hexadecimal record file (16 data bytes a
// record, an extended linear address record every 64 KiB: about 176 MB of
// text), side by side with srec_cat converting the same file to binary.
// Bytes per second count the file's text.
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

constexpr DWORD IMAGE_SIZE = DWORD(64) << 20;

// The record file, written once per run into the temporary folder and
// removed at exit.
class HEX_FILE
{
public:
    HEX_FILE() : m_path(gen_get_temp_path() + "/hexread_bench_" + std::to_string(getpid()) + ".hex")
    {
        std::mt19937_64 generator(7);
        std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(m_path.c_str(), "w"), std::fclose);
        static const char digits[] = "0123456789ABCDEF";
        char line[64];
        for (DWORD address = 0; address < IMAGE_SIZE; address += 16)
        {
            if (address % 0x10000 == 0)
                std::fprintf(file.get(), ":02000004%04X%02X\n", address >> 16,
                             (0x100 - ((6 + (address >> 24) + (address >> 16)) & 0xFF)) & 0xFF);
            uint64_t words[2] = {generator(), generator()};
            unsigned sum = 16 + ((address >> 8) & 0xFF) + (address & 0xFF);
            int n = std::snprintf(line, sizeof(line), ":10%04X00", address & 0xFFFF);
            for (int i = 0; i < 16; ++i)
            {
                BYTE b = BYTE(words[i / 8] >> (8 * (i % 8)));
                sum += b;
                line[n++] = digits[b >> 4];
                line[n++] = digits[b & 0xF];
            }
            n += std::snprintf(line + n, sizeof(line) - n, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
            std::fwrite(line, 1, size_t(n), file.get());
        }
        std::fputs(":00000001FF\n", file.get());
        m_size = std::ftell(file.get());
    }
    ~HEX_FILE()
    {
        std::remove(m_path.c_str());
        std::remove((m_path + ".bin").c_str());
    }
    const std::string& path() const { return m_path; }
    long size() const { return m_size; }

private:
    std::string m_path;
    long m_size = 0;
};

const HEX_FILE& hex_file()
{
    static const HEX_FILE file;
    return file;
}

void BM_read_hex_data(benchmark::State& state)
{
    const HEX_FILE& file = hex_file();
    for (auto _ : state)
    {
        DWORD size = 0, base = 0;
        std::unique_ptr<BYTE[]> data(PGM_COMMON::read_hex_data(file.path(), size, base));
        if (size != IMAGE_SIZE)
            state.SkipWithError("the image did not read back whole");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

void BM_srec_cat_to_binary(benchmark::State& state)
{
    const HEX_FILE& file = hex_file();
    for (auto _ : state)
    {
        THR_PROCESS_OPTIONS options;
        THR_PROCESS_RESULT result;
        if (!thr_run_process({"srec_cat", file.path(), "-I", "-o", file.path() + ".bin", "-binary"}, options, result))
            state.SkipWithError("srec_cat did not run");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

}  // namespace

BENCHMARK(BM_read_hex_data)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// The work runs in a child process: only the wall-clock time counts.
BENCHMARK(BM_srec_cat_to_binary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
