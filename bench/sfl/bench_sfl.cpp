// The serial flash behind a loader through the engine: one engage that
// identifies, bulk-erases and programs a simulated 128 Mbit flash page by
// page behind a version-1 loader (and the same with a flash slower than its
// table's page time, each page waited for by its status); one that programs
// it in speed mode behind a version-3 loader and verifies it by the loader's
// CRCs. Goal: under 3 s of host time a run each (the slow flash's row shows
// the cost of its waits, without a goal). And the page CRC itself over
// 16 MiB: at least 800 MB/s.
#include "bench_sim_board.h"
#include "bench_temp_folder.h"
#include "genutil.h"
#include "pgme_programmer.h"
#include "pgme_sfl_algorithm.h"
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
constexpr unsigned FLASH_BYTES = 0x1000000;
const char* const FPGA = "ZT1A";
const char* const FLASH = "ZS128";

struct BENCH_RUN
{
    BENCH_TEMP_FOLDER scratch{"bench-sfl"};  // removed last, after the engine let the cable go
    std::string folder = scratch.folder().string();
    PGME_PROGRAMMER engine;
    PGM_CHAIN_ELEMENT element{PGM_DEVICE_INDEX::lookup_device(FPGA)};
    std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
    bool ready = false;

    explicit BENCH_RUN(int version, uint32_t operations, unsigned busy_us = 0)
    {
        const std::string board = folder + "/loader.json";
        write_board(board, version, busy_us);
        setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("ZENTREL_SIM_STATE", (folder + "/state").c_str(), 1);
        gen_clock_use_virtual(true);
        const std::string file = folder + "/flash.jic";
        ready = write_image(file) && engine.set_hardware(CABLE_ID) &&
                PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &file, true, PGMIO_PS_X1, false, false);
        element.set_child_operation_mask(operations, 0);
    }
    ~BENCH_RUN()
    {
        vji_test_reset();
    }

    // An FPGA running the loader design, a 128 Mbit flash behind it (each
    // write keeping it busy `busy_us` when not 0).
    static void write_board(const std::string& path, int version, unsigned busy_us)
    {
        std::ofstream(path) << R"({"name": "bench_sfl", "cable": {"name": "ByteLancer II", "port": "USB-57",
            "id": 57, "jtag_clock": 24000000},
            "devices": [{"name": "ZT1A", "model": "hub", "idcode": "0x020B1EFD", "ir_length": 10,
                         "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
                         "hub": {"nodes": [{"kind": "sfl", "version": )"
                            << version << R"(, "flash": {"size": "0x1000000", "signature": "0x18", "busy_us": )"
                            << busy_us << "}}]}}]}";
    }

    // A .jic whose flash image fills the flash with seeded bytes.
    static std::vector<uint8_t> seeded()
    {
        std::vector<uint8_t> bytes(FLASH_BYTES);
        std::mt19937 random(7);
        for (uint8_t& byte : bytes)
            byte = uint8_t(random());
        return bytes;
    }
    static bool write_image(const std::string& path)
    {
        const std::vector<uint8_t> bytes = seeded();
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_JIC);
        data.set_device_name(FPGA);
        data.set_flash_device_name(FLASH);
        data.set_text("bench_sfl");
        data.add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(bytes.data(), FLASH_BYTES * 8));
        return PGMIO_CONTAINER::write_file(path, data);
    }
};

void engage(benchmark::State& state, int version, uint32_t operations, unsigned busy_us = 0)
{
    BENCH_RUN run(version, operations, busy_us);
    bench_engage_rounds(state, run.engine, run.chain, run.ready, int64_t(FLASH_BYTES), "programming failed");
}

void BM_ProgramA128MbitFlashBehindAVersion1Loader(benchmark::State& state)
{
    engage(state, 1, PGM_OP_PROGRAM);
}
BENCHMARK(BM_ProgramA128MbitFlashBehindAVersion1Loader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A flash whose writes take 3 ms, twice the table's page time: each page
// is confirmed by status reads until it is ready (about 15 more a page).
void BM_ProgramA128MbitFlashOfSlowPagesBehindAVersion1Loader(benchmark::State& state)
{
    engage(state, 1, PGM_OP_PROGRAM, 3000);
}
BENCHMARK(BM_ProgramA128MbitFlashOfSlowPagesBehindAVersion1Loader)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Speed mode (the default for version 3) and the CRC verify (per-user
// setting 81).
void BM_ProgramAndCrcVerifyA128MbitFlashBehindAVersion3Loader(benchmark::State& state)
{
    cfg_set_user_ini_int_value(81, 1);
    engage(state, 3, PGM_OP_PROGRAM | PGM_OP_VERIFY);
    cfg_set_user_ini_int_value(81, 0);
}
BENCHMARK(BM_ProgramAndCrcVerifyA128MbitFlashBehindAVersion3Loader)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_PageCrcOver16MiB(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = BENCH_RUN::seeded();
    for (auto _ : state)
    {
        unsigned sum = 0;
        for (size_t at = 0; at < bytes.size(); at += 256)
            sum += PGME_SFL_ALGORITHM::page_crc(bytes.data() + at, 256);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PageCrcOver16MiB)->Unit(benchmark::kMillisecond);

}  // namespace
