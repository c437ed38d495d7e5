// Partial reconfiguration through the PR algorithm: an 8 Mbit PR image
// (524,288 words, each its own 16-bit node data scan) streamed by program
// into the simulated PR controller of a board with the FPGA alone, on the
// virtual clock; init and end around it. Goal: under 1 s of host time a
// run.
#include "bench_sim_board.h"
#include "messaging.h"
#include "pgme_pr_algorithm.h"

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned CABLE_ID = 11;
constexpr size_t WORDS = 524288;

const char* const board_text = R"({"name": "bench_pr",
  "cable": {"name": "ByteLancer II", "port": "USB-1", "id": 11, "jtag_clock": 24000000, "clocks": [24000000]},
  "devices": [{"name": "ZN1F40", "model": "hub", "idcode": "0x02A01EFD", "ir_length": 10,
    "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USERCODE": "0x007", "USER0": "0x00C", "USER1": "0x00E"},
    "hub": {"nodes": [{"kind": "pr"}]}}]})";

struct BENCH_RUN
{
    BENCH_SIM_BOARD board{"pr", board_text};
    PGME_PROGRAMMER engine;
    std::unique_ptr<PGM_CHAIN_ELEMENT> element;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    bool ready = false;

    BENCH_RUN()
    {
        const std::string file = board.path("region.rbf");
        ready = write_image(file) && engine.set_hardware(CABLE_ID);
        element = std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device("ZN1F40"));
        element->set_position(0);
        element->set_pr_filename(file);
        element->set_pr_operation_mask(PGM_OP_PROGRAM);
        chain.push_back(element.get());
    }
    // Random words that hold no PR_DONE instruction, then the plain one
    // near the end.
    static bool write_image(const std::string& path)
    {
        std::vector<uint16_t> words(WORDS);
        std::mt19937 random(7);
        for (uint16_t& word : words)
            word = uint16_t(0x1000 + random() % 0x9000);
        const uint16_t done[6] = {0xFBAE, 0, 0, 0, 0, 0x4460};
        for (size_t k = 0; k < 14; ++k)
            words[WORDS - 20 + k] = k < 6 ? done[k] : 0;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * 2));
        return bool(out);
    }
};

void BM_StreamAnEightMbitPrImage(benchmark::State& state)
{
    BENCH_RUN run;
    if (!run.ready)
    {
        state.SkipWithError("the board or the image could not be prepared");
        return;
    }
    MSG_CAPTURE quiet;
    for (auto _ : state)
    {
        PGME_JTAG_CHAIN scan(run.chain);
        PGME_PR_ALGORITHM pr(&run.engine, &scan, run.engine.get_chain_id(), run.engine.get_vji_pid());
        const bool ok = pr.init(0) && pr.program(0) != 0;
        if (!pr.end(0) || !ok)
        {
            state.SkipWithError("partial reconfiguration failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(WORDS * 2));
}
BENCHMARK(BM_StreamAnEightMbitPrImage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
