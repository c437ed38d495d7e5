// Verifying a 16 Mbit Tallow configuration device (ZT16) through the engine
// on the virtual clock: 512 block reads of 2048 words, each one raw
// sequence of 47,104 clocks (goal: under 1.5 s of host time a run). The
// device is programmed once before the rounds, on a cable that waits after
// each word instead of polling.
#include "bench_sim_board.h"
#include "messaging.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 91;
const char* const DEVICE = "ZT16";

const char* const board_text =
    R"({"name": "one", "cable": {"name": "ByteLancer II", "port": "USB-9", "id": 91, )"
    R"("features": "0x400", "jtag_clock": 24000000, "clocks": [24000000]}, )"
    R"("devices": [{"name": "ZT16", "model": "tallow", "mbit": 16}]})";

struct BENCH_RUN
{
    BENCH_SIM_BOARD board{"tallow", board_text};
    PGME_PROGRAMMER engine;
    std::unique_ptr<PGM_CHAIN_ELEMENT> element;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    bool ready = false;

    BENCH_RUN()
    {
        const std::string file = board.path("t16.pof");
        element = std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(DEVICE));
        ready = write_image(file) && engine.set_hardware(CABLE_ID) &&
                PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, &file, true, PGMIO_PS_X1, false, false);
        element->set_position(0);
        chain.push_back(element.get());
        MSG_CAPTURE quiet;
        element->set_operation_mask(PGM_OP_PROGRAM);
        ready = ready && engine.engage(PGM_JTAG, &chain, false, nullptr);
        element->set_operation_mask(PGM_OP_VERIFY);
    }

    static bool write_image(const std::string& path)
    {
        const uint64_t bytes = PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_memory_size_bytes();
        std::vector<uint8_t> image = bench_random_bytes(size_t(bytes), 7);
        image[0x10001] |= 0x20;  // the done bit, unprogrammed in the file
        PGMIO_BITFIELD data = bench_programming_data(PGMIO_FILE_POF, DEVICE, "bench_tallow");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(image.data(), unsigned(bytes * 8)));
        return PGMIO_CONTAINER::write_file(path, data);
    }
};

void BM_VerifyA16MbitTallowDevice(benchmark::State& state)
{
    BENCH_RUN run;
    bench_engage_rounds(state, run.engine, run.chain, run.ready,
                        int64_t(PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_memory_size_bytes()), "verify failed");
}
BENCHMARK(BM_VerifyA16MbitTallowDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
