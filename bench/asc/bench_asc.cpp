// Programming and verifying a 128 Mbit serial configuration flash on the
// cable's active-serial port through the engine, on the virtual clock: the
// flash identified, erased sector by sector, 65,536 pages programmed and
// 8,192 reads of 2 KiB compared (goal: under 3 s of host time a run).
#include "bench_sim_board.h"
#include "messaging.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 401;
const char* const DEVICE = "ZS128";

struct BENCH_RUN
{
    BENCH_SIM_BOARD board{"asc", "asc"};
    PGME_PROGRAMMER engine;
    std::unique_ptr<PGM_CHAIN_ELEMENT> element;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    bool ready = false;

    BENCH_RUN()
    {
        const std::string file = board.path("f.pof");
        element = std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(DEVICE));
        ready = write_image(file) && engine.set_hardware(CABLE_ID) &&
                PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, &file, true, PGMIO_PS_X1, false, false);
        element->set_position(0);
        element->set_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY);
        chain.push_back(element.get());
    }
    static bool write_image(const std::string& path)
    {
        const uint64_t bytes = PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_memory_size_bytes();
        const std::vector<uint8_t> image = bench_random_bytes(size_t(bytes), 7);
        PGMIO_BITFIELD data = bench_programming_data(PGMIO_FILE_POF, DEVICE, "bench_asc");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(image.data(), unsigned(bytes * 8)));
        return PGMIO_CONTAINER::write_file(path, data);
    }
};

void BM_ProgramAndVerifyA128MbitActiveSerialFlash(benchmark::State& state)
{
    BENCH_RUN run;
    bench_engage_rounds(state, run.engine, run.chain, run.ready,
                        int64_t(PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_memory_size_bytes()),
                        "programming failed", PGM_ACTIVE_SERIAL);
}
BENCHMARK(BM_ProgramAndVerifyA128MbitActiveSerialFlash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
