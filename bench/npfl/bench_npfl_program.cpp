// The NAND flash behind the loader through the engine, on the built-in
// npfl board (512 Mbit, small pages, 8 bits) with the ECC on: one engage
// that erases, programs and verifies the whole flash outside its reserved
// area (goal: under 10 s of host time).
//
// ZENTREL_BENCH_NPFL_MIB=N programs the first N MiB only, for a
// profiler's run.
#include "bench_sim_board.h"

#include "pgme_programmer.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr unsigned CABLE_ID = 151;
constexpr uint64_t RESERVED_START = 501ull * 0x20000;  // the board's loader

uint64_t image_bytes()
{
    const char* mib = std::getenv("ZENTREL_BENCH_NPFL_MIB");
    const uint64_t asked = mib != nullptr ? std::strtoull(mib, nullptr, 10) << 20 : 0;
    return asked != 0 && asked < RESERVED_START ? asked : RESERVED_START;
}

void BM_ProgramAndVerifyA512MbitNandWithEcc(benchmark::State& state)
{
    BENCH_SIM_BOARD board("npfl", "npfl");
    setenv("XDG_CONFIG_HOME", board.path("config").c_str(), 1);
    std::filesystem::create_directories(board.path("config/zentrel"));
    std::ofstream(board.path("config/zentrel/user.ini")) << "83=1\n";
    const std::string file = board.path("nand.pof");
    const std::vector<uint8_t> bytes = bench_random_bytes(image_bytes(), 7);
    PGMIO_BITFIELD data = bench_programming_data(PGMIO_FILE_POF, "ZT1A", "NAND flash benchmark");
    data.set_flash_device_name("NAND_512Mb");
    data.add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(bytes.data(), unsigned(bytes.size() * 8)));
    PGMIO_CONTAINER::write_file(file, data);
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    bool ready = PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, &file, true, PGMIO_PS_X1, false, false) &&
                 element->get_n_children(PGM_POF_BLOCK_FLASH) == 2;
    if (ready)
    {
        element->set_child_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY, 1);
        element->set_operation_mask(0);
        element->set_position(0);
    }
    std::vector<PGM_CHAIN_ELEMENT*> chain = {element.get()};
    PGME_PROGRAMMER engine;
    ready = ready && engine.set_hardware(CABLE_ID);
    bench_engage_rounds(state, engine, chain, ready, int64_t(bytes.size()), "program and verify failed");
}
BENCHMARK(BM_ProgramAndVerifyA512MbitNandWithEcc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
