// The start address of a HEX data row whose file holds 64 MiB of data
// (16 data bytes a record: about 180 MB of text), written once by srec_cat
// from seeded bytes: the window reads the file and takes its lowest record
// address. Goal: under 1 s.
#include "bench_temp_folder.h"
#include "cpfq_frame_wnd.h"

#include "genutil.h"
#include "threads.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t k_data_bytes = size_t(64) << 20;

void BM_HexStartAddress(benchmark::State& state)
{
    const std::string base = (bench_program_folder("cpfq_hex_start_bench") / "data").string();
    {
        std::mt19937 random(7);
        std::string bytes(k_data_bytes, '\0');
        for (char& byte : bytes)
            byte = char(random());
        std::ofstream(base + ".bin", std::ios::binary) << bytes;
    }
    THR_PROCESS_OPTIONS options;
    THR_PROCESS_RESULT result;
    if (!thr_run_process({"srec_cat", base + ".bin", "-binary", "-offset", "0x200", "-o", base + ".hex", "-i",
                          "-obs=16"},
                         options, result) ||
        result.status != 0)
    {
        state.SkipWithError("srec_cat could not write the file");
        return;
    }
    ZUI_FRAME_INFO info{VFC_CLSID_PGMW_COF_DOC, QString(), false};
    CPFQ_FRAME_WND frame(&info, ZUI_FW_STATE_NEW, nullptr, Qt::WindowFlags());
    for (auto _ : state)
    {
        CPFQ_FRAME_WND::TREE_ITEM item(CPFQ_FRAME_WND::HEX_FILE_TT, FIO_PATH(base + ".hex"), "", 1,
                                       CPFQ_FRAME_WND::HEX_ADDR_RELATIVE_START);
        item.hex_start_address = 0x1000;
        if (!frame.get_hex_start_address(&item) || item.start_address != 0x1200)
            state.SkipWithError("the start address is wrong");
    }
}
BENCHMARK(BM_HexStartAddress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peer: srec_info reading the same file for its address range (the
// file is the one the benchmark above wrote).
void BM_SrecInfo(benchmark::State& state)
{
    const std::string hex = (bench_program_folder("cpfq_hex_start_bench") / "data.hex").string();
    for (auto _ : state)
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        if (!thr_run_process({"srec_info", hex, "-I"}, options, result) || result.status != 0)
            state.SkipWithError("srec_info did not read the file");
    }
}
BENCHMARK(BM_SrecInfo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
