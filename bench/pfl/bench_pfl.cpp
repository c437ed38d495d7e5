// The parallel flash behind a loader through the engine: one engage that
// identifies a simulated 512 Mbit 16-bit flash behind a version-6 loader and
// examines all of it (goal: under 5 s of host time a run); one that erases,
// programs and verifies it by read-back, one that verifies it by the IP's
// block CRC; and the host's CRC-16 (goal: at least 300 MB/s).
#include "bench_sim_board.h"
#include "bench_temp_folder.h"
#include "genutil.h"
#include "gen_crc.h"
#include "messaging.h"
#include "pgme_pfl_compare.h"
#include "pgme_programmer.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 58;
constexpr uint64_t FLASH_BYTES = 0x4000000;

// ZENTREL_BENCH_PFL_SMALL=1 takes a 2 Mbit flash in its place, for a
// profiler's run (callgrind): the examine reads what the flash holds.
bool small_flash()
{
    const char* small = std::getenv("ZENTREL_BENCH_PFL_SMALL");
    return small != nullptr && std::string(small) == "1";
}
uint64_t flash_bytes() { return small_flash() ? 0x40000 : FLASH_BYTES; }

struct BENCH_RUN
{
    BENCH_TEMP_FOLDER scratch{"bench-pfl"};  // removed last, after the engine let the cable go
    std::string folder = scratch.folder().string();
    PGME_PROGRAMMER engine;
    PGM_CHAIN_ELEMENT element{PGM_DEVICE_INDEX::lookup_device("ZT1A")};
    std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
    bool ready = false;

    // Version 8 programs through the IP's state machine on this fast cable.
    explicit BENCH_RUN(uint32_t mask = PGM_OP_EXAMINE, unsigned version = 6)
    {
        const std::string board = folder + "/loader.json";
        std::ofstream(board) << R"({"name": "bench_pfl", "cable": {"name": "ByteLancer II", "port": "USB-58",
            "id": 58, "jtag_clock": 24000000},
            "devices": [{"name": "ZT1A", "model": "hub", "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
                         "hub": {"nodes": [{"kind": "pfl", "version": )" + std::to_string(version) + R"(, "address_bits": 25,
                                            "flashes": [{"width": 16, "size": )" + std::to_string(flash_bytes()) + R"(, "block_size": )" + (small_flash() ? "65536" : "131072") + R"(,
                                                         "device": ")" + (small_flash() ? "0x8912" : "0x8961") + R"(", "seed": 7}]}]}}]})";
        setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        setenv("ZENTREL_SIM_STATE", (folder + "/state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        gen_clock_use_virtual(true);
        ready = engine.set_hardware(CABLE_ID) &&
                element.setup_cfi_child_device(small_flash() ? "CFI_2Mb" : "CFI_512Mb", mask, false);
    }
    // The whole flash's data for the element: bytes of a sequence of its own.
    void give_data()
    {
        std::vector<uint8_t> bytes(flash_bytes());
        uint32_t value = 12345;
        for (uint8_t& byte : bytes)
            byte = uint8_t((value = value * 1103515245u + 12345u) >> 24);
        auto data = new PGMIO_BITFIELD;
        data->set_file_kind(PGMIO_FILE_POF);
        data->set_device_name("ZT1A");
        data->set_flash_device_name(small_flash() ? "CFI_2Mb" : "CFI_512Mb");
        data->add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(bytes.data(), unsigned(bytes.size() * 8)));
        element.set_bitfield(data);
    }
    // The per-user setting that selects the verify by the IP's CRC.
    void verify_by_crc() const
    {
        std::filesystem::create_directories(folder + "/config/zentrel");
        std::ofstream(folder + "/config/zentrel/user.ini") << "81=1\n";
        // The per-user store, which the engage before read already.
        cfg_read_user_ini_file();
    }
    ~BENCH_RUN()
    {
        vji_test_reset();
    }
};

void BM_ExamineA512MbitFlashBehindTheLoader(benchmark::State& state)
{
    BENCH_RUN run;
    bench_engage_rounds(state, run.engine, run.chain, run.ready, int64_t(flash_bytes()), "examine failed");
}
BENCHMARK(BM_ExamineA512MbitFlashBehindTheLoader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Erase, program (through the state machine) and read-back verify of the
// whole flash; or, after an untimed engage that programs it, a verify by
// the IP's CRC.
void run_operations(benchmark::State& state, uint32_t mask, bool by_crc)
{
    BENCH_RUN run(mask, 8);
    run.give_data();
    if (!run.ready)
    {
        state.SkipWithError("the board could not be prepared");
        return;
    }
    MSG_CAPTURE quiet;
    if (by_crc)
    {
        // The flash must hold the data first; this engage is not timed.
        run.element.set_child_operation_mask(PGM_OP_PROGRAM | PGM_OP_ERASE, 0);
        const bool programmed = run.engine.engage(PGM_JTAG, &run.chain, false, nullptr);
        run.element.set_child_operation_mask(PGM_OP_VERIFY, 0);
        run.verify_by_crc();
        if (!programmed)
            return state.SkipWithError("programming failed");
    }
    for (auto _ : state)
        if (!run.engine.engage(PGM_JTAG, &run.chain, false, nullptr))
        {
            state.SkipWithError("the operations failed");
            break;
        }
    // A verify that fell back to the read-back would time the wrong thing.
    const std::vector<std::string> infos = quiet.texts(MSG_KIND_INFO);
    const bool crc_verify = std::any_of(infos.begin(), infos.end(),
                                        [](const std::string& text) { return text.find("CRC ") != std::string::npos; });
    if (by_crc && !crc_verify)
        state.SkipWithError("the verify did not go by the IP's CRC");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(flash_bytes()));
}

void BM_ProgramAndVerifyA512MbitFlash(benchmark::State& state)
{
    run_operations(state, PGM_OP_ERASE | PGM_OP_PROGRAM | PGM_OP_VERIFY, false);
}
BENCHMARK(BM_ProgramAndVerifyA512MbitFlash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CrcVerifyA512MbitFlash(benchmark::State& state)
{
    run_operations(state, PGM_OP_VERIFY, true);
}
BENCHMARK(BM_CrcVerifyA512MbitFlash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_HostCrc16(benchmark::State& state)
{
    std::vector<uint8_t> block(1 << 20, 0x5A);
    for (auto _ : state)
        benchmark::DoNotOptimize(gen_crc16_xmodem(block.data(), block.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_HostCrc16);

}  // namespace
