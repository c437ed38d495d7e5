// Marrel2 in-system programming through the engine: one engage that erases,
// programs and verifies the three ZM2P32 of the board marrel2 at once (the
// FPGA behind them in BYPASS), on the virtual clock. Goal: under 0.3 s of
// host time a run.
#include "genutil.h"
#include "messaging.h"
#include "pgme_programmer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 71;
const char* const DEVICE = "ZM2P32";
constexpr unsigned DEVICES = 3;

struct BENCH_RUN
{
    std::string folder;
    PGME_PROGRAMMER engine;
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    bool ready = false;

    BENCH_RUN()
    {
        folder = (std::filesystem::temp_directory_path() / ("bench-cpld-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        setenv("ZENTREL_SIM_BOARDS", "marrel2", 1);
        setenv("ZENTREL_SIM_STATE", (folder + "/state").c_str(), 1);
        gen_clock_use_virtual(true);
        const std::string file = folder + "/m2.pof";
        ready = write_image(file) && engine.set_hardware(CABLE_ID);
        for (unsigned n = 0; n <= DEVICES; ++n)
        {
            owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(
                PGM_DEVICE_INDEX::lookup_device(n < DEVICES ? DEVICE : "ZT1A")));
            PGM_CHAIN_ELEMENT* element = owned.back().get();
            if (n < DEVICES)
            {
                ready = ready && PGM_CHAIN_ELEMENT::create_chain_element(element, true, &file, true, PGMIO_PS_X1,
                                                                         false, false);
                element->set_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY);
            }
            element->set_position(n);
            chain.push_back(element);
        }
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
        image[3] |= 0x40;  // not finalised until the end
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_POF);
        data.set_device_name(DEVICE);
        data.set_text("bench_cpld");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(image.data(), unsigned(bytes * 8)));
        return PGMIO_CONTAINER::write_file(path, data);
    }
};

void BM_ProgramThreeMarrel2Devices(benchmark::State& state)
{
    BENCH_RUN run;
    if (!run.ready)
    {
        state.SkipWithError("the board or the image could not be prepared");
        return;
    }
    MSG_CAPTURE quiet;
    for (auto _ : state)
        if (!run.engine.engage(PGM_JTAG, &run.chain, false, nullptr))
        {
            state.SkipWithError("programming failed");
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * DEVICES *
                            int64_t(PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_memory_size_bytes()));
}
BENCHMARK(BM_ProgramThreeMarrel2Devices)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
