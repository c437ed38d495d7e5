// SRAM configuration through the engine: one engage that configures a
// simulated FPGA with a 128 Mbit bitstream (the ZT9B128 of the board
// sram_network_ii), from building the stream to the start-up. Goal: under
// 0.5 s of host time a run.
#include "bench_sim_board.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 24;
const char* const DEVICE = "ZT9B128";

struct BENCH_RUN
{
    BENCH_SIM_BOARD board{"sram", "sram_network_ii"};
    PGME_PROGRAMMER engine;
    PGM_CHAIN_ELEMENT element{PGM_DEVICE_INDEX::lookup_device(DEVICE)};
    std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
    bool ready = false;

    BENCH_RUN()
    {
        const std::string file = board.path("design.sof");
        ready = write_design(file) && engine.set_hardware(CABLE_ID) &&
                PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &file, true, PGMIO_PS_X1, false, false);
        element.set_operation_mask(PGM_OP_PROGRAM);
    }
    // An SRAM object file of a seeded stream for the device.
    static bool write_design(const std::string& path)
    {
        const uint64_t bits = PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_configuration_bit_count();
        std::vector<uint8_t> bytes = bench_random_bytes(size_t(bits / 8), 7);
        PGM_BIT_ARRAY stream(bytes.data(), unsigned(bits));
        std::string error;
        if (!PGMIO_CONFIG_STREAM::frame(*PGM_DEVICE_INDEX::lookup_device(DEVICE), stream, 0, error))
            return false;
        PGMIO_BITFIELD data = bench_programming_data(PGMIO_FILE_SOF, DEVICE, "bench_sram_config");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, stream);
        return PGMIO_CONTAINER::write_file(path, data);
    }
};

void BM_ConfigureA128MbitFpga(benchmark::State& state)
{
    BENCH_RUN run;
    bench_engage_rounds(state, run.engine, run.chain, run.ready,
                        int64_t(PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_configuration_bit_count() / 8),
                        "configuration failed");
}
BENCHMARK(BM_ConfigureA128MbitFpga)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
