// CPLD in-system programming through the engine: one engage that erases,
// programs and verifies the three ZM2P32 of the board marrel2 at once (the
// FPGA behind them in BYPASS), on the virtual clock (goal: under 0.3 s of
// host time a run); and one that does the same for the two flash CPLDs of
// the board brelkii, a small ZB2C240 and a larger ZBV570, configuration and
// user flash.
#include "bench_sim_board.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 71;
const char* const DEVICE = "ZM2P32";
constexpr unsigned DEVICES = 3;

struct BENCH_RUN
{
    BENCH_SIM_BOARD board{"cpld", "marrel2"};
    PGME_PROGRAMMER engine;
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    bool ready = false;

    BENCH_RUN()
    {
        const std::string file = board.path("m2.pof");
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
    static bool write_image(const std::string& path)
    {
        const uint64_t bytes = PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_memory_size_bytes();
        std::vector<uint8_t> image = bench_random_bytes(size_t(bytes), 7);
        image[3] |= 0x40;  // not finalised until the end
        PGMIO_BITFIELD data = bench_programming_data(PGMIO_FILE_POF, DEVICE, "bench_cpld");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(image.data(), unsigned(bytes * 8)));
        return PGMIO_CONTAINER::write_file(path, data);
    }
};

void BM_ProgramThreeMarrel2Devices(benchmark::State& state)
{
    BENCH_RUN run;
    bench_engage_rounds(state, run.engine, run.chain, run.ready,
                        DEVICES * int64_t(PGM_DEVICE_INDEX::lookup_device(DEVICE)->get_memory_size_bytes()),
                        "programming failed");
}
BENCHMARK(BM_ProgramThreeMarrel2Devices)->Unit(benchmark::kMillisecond)->UseRealTime();

// The brelkii board's two devices, each with a seeded image of its flash.
struct BRELK_RUN
{
    static constexpr unsigned CABLE = 61;
    BENCH_SIM_BOARD board{"brelk", "brelkii"};
    PGME_PROGRAMMER engine;
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    uint64_t bytes = 0;
    bool ready = false;

    BRELK_RUN()
    {
        ready = engine.set_hardware(CABLE);
        unsigned position = 0;
        for (const char* name : {"ZB2C240", "ZBV570"})
        {
            const std::string file = board.path(std::string(name) + ".pof");
            owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(name)));
            PGM_CHAIN_ELEMENT* element = owned.back().get();
            ready = ready && write_image(name, file) &&
                    PGM_CHAIN_ELEMENT::create_chain_element(element, true, &file, true, PGMIO_PS_X1, false, false);
            element->set_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY);
            element->set_position(position++);
            chain.push_back(element);
        }
    }
    // Random configuration and user flash, the done and security bits
    // unprogrammed (bits 5, 20 and 54 of the configuration flash).
    bool write_image(const char* name, const std::string& path)
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
        const auto* pcf = PGM_PCF_CONTAINER::get_pcf_file_info(device->get_pcf());
        if (pcf == nullptr || pcf->front().get_flash_constants() == nullptr)
            return false;
        PGMIO_BITFIELD data = bench_programming_data(PGMIO_FILE_POF, name, "bench_cpld");
        const uint64_t sizes[] = {pcf->front().get_device_bit_count(), pcf->front().get_flash_constants()->ufm_bits};
        const uint32_t kinds[] = {PGM_POF_BLOCK_CONFIG, PGM_POF_BLOCK_UFM0};
        for (unsigned k = 0; k < 2; ++k)
        {
            std::vector<uint8_t> image = bench_random_bytes(size_t(sizes[k] / 8), 11 + k);
            if (k == 0)
                for (unsigned bit : {5u, 20u, 54u})
                    image[bit / 8] |= uint8_t(1u << (bit % 8));
            data.add_section(kinds[k], 0, PGM_BIT_ARRAY(image.data(), unsigned(sizes[k])));
            bytes += image.size();
        }
        return PGMIO_CONTAINER::write_file(path, data);
    }
};

void BM_ProgramTwoBrelkDevices(benchmark::State& state)
{
    BRELK_RUN run;
    bench_engage_rounds(state, run.engine, run.chain, run.ready, int64_t(run.bytes), "programming failed");
}
BENCHMARK(BM_ProgramTwoBrelkDevices)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
