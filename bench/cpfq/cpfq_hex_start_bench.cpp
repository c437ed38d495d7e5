// The start address of a HEX data row whose file holds 64 MiB of data
// (16 data bytes a record: about 180 MB of text), written once by srec_cat
// from seeded bytes: the window reads the file and takes its lowest record
// address. Goal: under 1 s.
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
    const std::string base = gen_get_temp_path() + "/cpfq_hex_start_" + std::to_string(getpid());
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
    std::remove((base + ".bin").c_str());
    std::remove((base + ".hex").c_str());
}
BENCHMARK(BM_HexStartAddress)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
