// The quad-SPI flash group behind a loader through the engine: one engage
// that identifies two simulated 128 Mbit Micron-type flashes side by side,
// erases them, programs a full 256-Mbit group file and verifies it on chip. Goal: under 4 s of host time a run.
#include "bench_sim_board.h"
#include "bench_temp_folder.h"
#include "genutil.h"
#include "pgme_programmer.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 57;
constexpr uint64_t GROUP_BYTES = 0x2000000;

struct BENCH_RUN
{
    BENCH_TEMP_FOLDER scratch{"bench-qpfl"};  // removed last, after the engine let the cable go
    std::string folder = scratch.folder().string();
    PGME_PROGRAMMER engine;
    PGM_CHAIN_ELEMENT element{PGM_DEVICE_INDEX::lookup_device("ZT1A")};
    std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
    bool ready = false;

    BENCH_RUN()
    {
        std::filesystem::create_directories(folder + "/config/zentrel");
        const std::string board = folder + "/loader.json";
        std::ofstream(board) << R"({"name": "bench_qpfl", "cable": {"name": "ByteLancer II", "port": "USB-57",
            "id": 57, "jtag_clock": 24000000},
            "devices": [{"name": "ZT1A", "model": "hub", "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
                         "hub": {"nodes": [{"kind": "qpfl", "device_count": 2,
                                            "flash": {"size": "0x1000000", "sector_size": "0x10000",
                                                      "id": "0x20BA18"}}]}}]})";
        setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        setenv("ZENTREL_SIM_STATE", (folder + "/state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        std::ofstream(folder + "/config/zentrel/user.ini") << "81=1\n";  // on-chip verify
        cfg_read_ini_file();
        gen_clock_use_virtual(true);
        std::vector<uint8_t> data(GROUP_BYTES);
        std::mt19937 random(7);
        for (uint8_t& b : data)
            b = uint8_t(random());
        ready = engine.set_hardware(CABLE_ID) &&
                element.setup_qspi_child_device("QSPI_256Mb", PGM_OP_PROGRAM | PGM_OP_VERIFY);
        element.init_sec_bitfield(data.data(), data.size(), 0);
    }
    ~BENCH_RUN()
    {
        vji_test_reset();
    }
};

void BM_ProgramAndVerifyA256MbitGroupOfTwoFlashes(benchmark::State& state)
{
    BENCH_RUN run;
    bench_engage_rounds(state, run.engine, run.chain, run.ready, int64_t(GROUP_BYTES), "program or verify failed");
}
BENCHMARK(BM_ProgramAndVerifyA256MbitGroupOfTwoFlashes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
