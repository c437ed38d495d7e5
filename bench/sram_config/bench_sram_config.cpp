// SRAM configuration through the engine: one engage that configures a
// simulated FPGA with a 128 Mbit bitstream (the ZT9B128 of the board
// sram_network_ii), from building the stream to the start-up. Goal: under
// 0.5 s of host time a run.
#include "genutil.h"
#include "messaging.h"
#include "pgme_programmer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 24;
const char* const DEVICE = "ZT9B128";

struct BENCH_RUN
{
    std::string folder;
    PGME_PROGRAMMER engine;
    PGM_CHAIN_ELEMENT element{PGM_DEVICE_INDEX::lookup_device(DEVICE)};
    std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
    bool ready = false;

    BENCH_RUN()
    {
        folder = (std::filesystem::temp_directory_path() / ("bench-sram-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        setenv("ZENTREL_SIM_BOARDS", "sram_network_ii", 1);
        setenv("ZENTREL_SIM_STATE", (folder + "/state").c_str(), 1);
        gen_clock_use_virtual(true);
        const std::string file = folder + "/design.sof";
        ready = write_design(file) && engine.set_hardware(CABLE_ID) &&
                PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &file, true, PGMIO_PS_X1, false, false);
        element.set_operation_mask(PGM_OP_PROGRAM);
    }
    ~BENCH_RUN()
    {
        vji_test_reset();
        std::filesystem::remove_all(folder);
    }

    // An SRAM object file of a seeded stream for the device.
    static bool write_design(const std::string& path)
    {
        const uint64_t bits = PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_configuration_bit_count();
        std::vector<uint8_t> bytes(size_t(bits / 8));
        std::mt19937 random(7);
        for (uint8_t& byte : bytes)
            byte = uint8_t(random());
        PGM_BIT_ARRAY stream(bytes.data(), unsigned(bits));
        std::string error;
        if (!PGMIO_CONFIG_STREAM::frame(*PGM_DEVICE_INDEX::lookup_device(DEVICE), stream, 0, error))
            return false;
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_SOF);
        data.set_device_name(DEVICE);
        data.set_text("bench_sram_config");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, stream);
        return PGMIO_CONTAINER::write_file(path, data);
    }
};

void BM_ConfigureA128MbitFpga(benchmark::State& state)
{
    BENCH_RUN run;
    if (!run.ready)
    {
        state.SkipWithError("the board or the design could not be prepared");
        return;
    }
    MSG_CAPTURE quiet;
    for (auto _ : state)
        if (!run.engine.engage(PGM_JTAG, &run.chain, false, nullptr))
        {
            state.SkipWithError("configuration failed");
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_configuration_bit_count() / 8));
}
BENCHMARK(BM_ConfigureA128MbitFpga)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
