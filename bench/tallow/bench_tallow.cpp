// Verifying a 16 Mbit Tallow configuration device (ZT16) through the engine
// on the virtual clock: 512 block reads of 2048 words, each one raw
// sequence of 47,104 clocks (goal: under 1.5 s of host time a run). The
// device is programmed once before the rounds, on a cable that waits after
// each word instead of polling.
#include "genutil.h"
#include "messaging.h"
#include "pgme_programmer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 91;
const char* const DEVICE = "ZT16";

struct BENCH_RUN
{
    std::string folder;
    PGME_PROGRAMMER engine;
    std::unique_ptr<PGM_CHAIN_ELEMENT> element;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    bool ready = false;

    BENCH_RUN()
    {
        folder = (std::filesystem::temp_directory_path() / ("bench-tallow-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        const std::string board = folder + "/one.json";
        std::ofstream(board) << R"({"name": "one", "cable": {"name": "ByteLancer II", "port": "USB-9", "id": 91, )"
                             << R"("features": "0x400", "jtag_clock": 24000000, "clocks": [24000000]}, )"
                             << R"("devices": [{"name": "ZT16", "model": "tallow", "mbit": 16}]})";
        setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        setenv("ZENTREL_SIM_STATE", (folder + "/state").c_str(), 1);
        gen_clock_use_virtual(true);
        const std::string file = folder + "/t16.pof";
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
    ~BENCH_RUN()
    {
        vji_test_reset();
        std::filesystem::remove_all(folder);
    }

    static bool write_image(const std::string& path)
    {
        const uint64_t bytes = PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_memory_size_bytes();
        std::vector<uint8_t> image(static_cast<size_t>(bytes));
        std::mt19937 random(7);
        for (uint8_t& byte : image)
            byte = uint8_t(random());
        image[0x10001] |= 0x20;  // the done bit, unprogrammed in the file
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_POF);
        data.set_device_name(DEVICE);
        data.set_text("bench_tallow");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(image.data(), unsigned(bytes * 8)));
        return PGMIO_CONTAINER::write_file(path, data);
    }
};

void BM_VerifyA16MbitTallowDevice(benchmark::State& state)
{
    BENCH_RUN run;
    if (!run.ready)
    {
        state.SkipWithError("the board or the device could not be prepared");
        return;
    }
    MSG_CAPTURE quiet;
    for (auto _ : state)
        if (!run.engine.engage(PGM_JTAG, &run.chain, false, nullptr))
        {
            state.SkipWithError("verify failed");
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_memory_size_bytes()));
}
BENCHMARK(BM_VerifyA16MbitTallowDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
