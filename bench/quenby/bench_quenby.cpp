// Quenby flash FPGAs programmed through the scan queue: one engage that
// erases, programs and verifies two ZQ50SA (the family's largest, 1.3 MB of
// flash each) together, on the virtual clock (goal: under 1 s of host time
// a run).
#include "bench_sim_board.h"

#include "pgm_quenby_icb.h"

#include <algorithm>
#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 5050;
const char* const DEVICE = "ZQ50SA";
constexpr unsigned DEVICES = 2;

const char* const BOARD = R"({"name": "quenby_large", "cable": {"name": "ByteLancer II", "port": "USB-50", "id": 5050},
  "devices": [
    {"name": "ZQ50SA", "model": "quenby", "page_bytes": 8192, "ufm_pages": 16, "cfm_pages": 128,
     "flash_identity": "0x5A00035B", "boundary_length": 288, "config_bits": 12902400, "conf_done_cell": 79},
    {"name": "ZQ50SA", "model": "quenby", "page_bytes": 8192, "ufm_pages": 16, "cfm_pages": 128,
     "flash_identity": "0x5A00035B", "boundary_length": 288, "config_bits": 12902400, "conf_done_cell": 79}]})";

// The flash image's bytes: the end of the last row of the flash-constant table.
uint64_t image_bytes()
{
    uint64_t end = 0;
    for (const PGM_QUENBY_FLASH_ROW& row : pgm_quenby_flash_rows(DEVICE))
        end = std::max(end, row.start + row.bits / 8);
    return end;
}

struct BENCH_RUN
{
    BENCH_SIM_BOARD board{"quenby", BOARD};
    PGME_PROGRAMMER engine;
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    uint64_t bytes = image_bytes();
    bool ready = false;

    BENCH_RUN()
    {
        // A device database without helper images: the JTAG road through
        // the scan queue, not the fast mode.
        setenv("ZENTREL_DEVICE_DB", board.path("devdb").c_str(), 1);
        const std::string file = board.path("q.pof");
        std::vector<uint8_t> image = bench_random_bytes(size_t(bytes), 5);
        PGMIO_BITFIELD data = bench_programming_data(PGMIO_FILE_POF, DEVICE, "bench_quenby");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(image.data(), unsigned(bytes * 8)));
        ready = bytes != 0 && PGMIO_CONTAINER::write_file(file, data) && engine.set_hardware(CABLE_ID);
        for (unsigned n = 0; n < DEVICES; ++n)
        {
            owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(DEVICE)));
            PGM_CHAIN_ELEMENT* element = owned.back().get();
            ready = ready &&
                    PGM_CHAIN_ELEMENT::create_chain_element(element, true, &file, true, PGMIO_PS_X1, false, false);
            element->set_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY);
            element->set_position(n);
            chain.push_back(element);
        }
    }
};

void BM_ProgramTwoQuenbyDevices(benchmark::State& state)
{
    BENCH_RUN run;
    bench_engage_rounds(state, run.engine, run.chain, run.ready, DEVICES * int64_t(run.bytes), "programming failed");
}
BENCHMARK(BM_ProgramTwoQuenbyDevices)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
