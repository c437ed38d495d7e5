// The parallel flash behind a loader through the engine: one engage that
// identifies a simulated 512 Mbit 16-bit flash behind a version-6 loader and
// examines all of it. Goal: under 5 s of host time a run.
#include "genutil.h"
#include "messaging.h"
#include "pgme_programmer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 58;
constexpr uint64_t FLASH_BYTES = 0x4000000;

// ZENTREL_BENCH_PFL_SMALL=1 takes a 2 Mbit flash in its place, for a
// profiler's run (callgrind): the examine reads what the flash holds.
bool small_flash()
{
    const char* small = std::getenv("ZENTREL_BENCH_PFL_SMALL");
    return small != nullptr && std::string(small) == "1";
}
uint64_t flash_bytes() { return small_flash() ? 0x40000 : FLASH_BYTES; }

struct BENCH_RUN
{
    std::string folder;
    PGME_PROGRAMMER engine;
    PGM_CHAIN_ELEMENT element{PGM_DEVICE_INDEX::lookup_device("ZT1A")};
    std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
    bool ready = false;

    BENCH_RUN()
    {
        folder = (std::filesystem::temp_directory_path() / ("bench-pfl-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        const std::string board = folder + "/loader.json";
        std::ofstream(board) << R"({"name": "bench_pfl", "cable": {"name": "ByteLancer II", "port": "USB-58",
            "id": 58, "jtag_clock": 24000000},
            "devices": [{"name": "ZT1A", "model": "hub", "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
                         "hub": {"nodes": [{"kind": "pfl", "version": 6, "address_bits": 25,
                                            "flashes": [{"width": 16, "size": )" + std::to_string(flash_bytes()) + R"(, "block_size": )" + (small_flash() ? "65536" : "131072") + R"(,
                                                         "device": ")" + (small_flash() ? "0x8912" : "0x8961") + R"(", "seed": 7}]}]}}]})";
        setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        setenv("ZENTREL_SIM_STATE", (folder + "/state").c_str(), 1);
        gen_clock_use_virtual(true);
        ready = engine.set_hardware(CABLE_ID) && element.setup_cfi_child_device(small_flash() ? "CFI_2Mb" : "CFI_512Mb", PGM_OP_EXAMINE, false);
    }
    ~BENCH_RUN()
    {
        vji_test_reset();
        std::filesystem::remove_all(folder);
    }
};

void BM_ExamineA512MbitFlashBehindTheLoader(benchmark::State& state)
{
    BENCH_RUN run;
    if (!run.ready)
    {
        state.SkipWithError("the board could not be prepared");
        return;
    }
    MSG_CAPTURE quiet;
    for (auto _ : state)
        if (!run.engine.engage(PGM_JTAG, &run.chain, false, nullptr))
        {
            state.SkipWithError("examine failed");
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(flash_bytes()));
}
BENCHMARK(BM_ExamineA512MbitFlashBehindTheLoader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
