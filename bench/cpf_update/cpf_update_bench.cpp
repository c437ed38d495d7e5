// The memory-content updater of zentrel_cpf on a 1-Mbit memory (DEPTH
// 32768, WIDTH 32; about 9 MB of AMIF) in a 100 MB SRAM object file, plain
// and compressed. Goals: under 1 s plain and 3 s compressed a run, peak
// memory under twice the file plus the mapping (the counters give the
// process's peak resident size next to that bound).
#include "zcpg_update_file.h"

#include "bench_temp_folder.h"

#include "messaging.h"
#include "pgm_common_export.h"
#include "templates.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

constexpr unsigned DEPTH = 32768;
constexpr unsigned WIDTH = 32;
constexpr size_t DATA_BYTES = size_t(100) << 20;

fs::path folder()
{
    return bench_program_folder("cpf_update_bench");
}

void put(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * i)));
}

// The files once per process: the MIF, the AMIF (every bit mapped to its
// own address, spread over the data) and the input, plain and compressed.
void make_files()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    std::mt19937 random(7);
    {
        std::ofstream mif(folder() / "mem.mif");
        mif << "DEPTH = " << DEPTH << ";\nWIDTH = " << WIDTH << ";\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\n"
            << "CONTENT BEGIN\n";
        char line[32];
        for (unsigned w = 0; w < DEPTH; ++w)
        {
            std::snprintf(line, sizeof line, "%X : %08X;\n", w, unsigned(random()));
            mif << line;
        }
        mif << "END;\n";
    }
    {
        std::ofstream amif(folder() / "mem.amif");
        amif << "DEVICE = ZD5A20;\nDEPTH = " << DEPTH << ";\nWIDTH = " << WIDTH << ";\nCONTENT\nBEGIN\n";
        const uint64_t stride = (DATA_BYTES * 8) / (uint64_t(DEPTH) * WIDTH);
        std::string line;
        char field[16];
        for (unsigned w = 0; w < DEPTH; ++w)
        {
            std::snprintf(field, sizeof field, "%X:", w);
            line = field;
            for (unsigned i = WIDTH; i-- > 0;)
            {
                std::snprintf(field, sizeof field, i > 0 ? "%X|" : "%X\n",
                              unsigned((uint64_t(w) * WIDTH + i) * stride));
                line += field;
            }
            amif << line;
        }
        amif << "END;\n";
    }
    // The input is written as it is made, so making it costs no memory the
    // peak would count: configuration data of mostly clear bits.
    std::string head = std::string("SOF", 4);
    put(head, 1, 4);
    put(head, 3, 4);
    const std::string text = std::string("bench", 6);
    put(head, 1, 2);
    put(head, text.size(), 4);
    head += text;
    put(head, 17, 2);
    put(head, 12 + DATA_BYTES, 4);
    head.append(12, '\0');
    std::ofstream plain(folder() / "in.sof", std::ios::binary);
    ZTL_ZOFSTREAM packed((folder() / "packed.sof").c_str(), std::ios::out | std::ios::binary, true);
    unsigned short crc = 0xFFFF;
    auto write = [&](const std::string& bytes) {
        plain.write(bytes.data(), std::streamsize(bytes.size()));
        packed.write(bytes.data(), std::streamsize(bytes.size()));
        crc = PGM_COMMON::calculate_sof_crc16(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), crc,
                                              false);
    };
    write(head);
    std::string chunk(1 << 20, '\0');
    for (size_t done = 0; done < DATA_BYTES; done += chunk.size())
    {
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = (random() & 15) == 0 ? char(random()) : '\0';
        write(chunk);
    }
    std::string tail;
    put(tail, 8, 2);
    put(tail, 2, 4);
    write(tail);
    const unsigned short value = uint16_t(~crc);
    const char bytes[2] = {char(value), char(value >> 8)};
    plain.write(bytes, 2);
    packed.write(bytes, 2);
}

void update(benchmark::State& state, const char* input)
{
    make_files();
    MSG_CAPTURE quiet;
    for (auto _ : state)
    {
        ZCPG_UPDATE_FILE updater;
        for (const char* name : {"mem.mif", "mem.amif", input, "out.sof"})
            updater.add_file((folder() / name).c_str());
        if (!updater.update_file())
            state.SkipWithError("the update failed");
    }
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const double file_mb = double(fs::file_size(folder() / "in.sof")) / (1 << 20);
    const double mapping_mb = double(DEPTH) * WIDTH * 4 / (1 << 20);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
    state.counters["bound_MB"] = 2 * file_mb + mapping_mb;
}

void BM_UpdatePlain(benchmark::State& state)
{
    update(state, "in.sof");
}

void BM_UpdateCompressed(benchmark::State& state)
{
    update(state, "packed.sof");
}

BENCHMARK(BM_UpdatePlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateCompressed)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
