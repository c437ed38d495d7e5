#include "bench_sim_board.h"

#include "genutil.h"
#include "jtaglink.h"
#include "messaging.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

// The settings the engine and the windows write while a benchmark runs, in
// a folder of the process's own that goes at exit: never the user's own
// settings, and a setting written after a board's folder went lands here.
const std::string& settings_folder()
{
    static const BENCH_TEMP_FOLDER folder("bench-settings");
    static const std::string path = folder.folder().string();
    return path;
}

}  // namespace

BENCH_SIM_BOARD::BENCH_SIM_BOARD(const std::string& name, const std::string& boards)
    : m_folder("bench-" + name)
{
    setenv("XDG_CONFIG_HOME", settings_folder().c_str(), 1);
    std::string list = boards;
    if (!boards.empty() && boards.front() == '{')
    {
        list = path(name + ".json");
        std::ofstream(list) << boards;
    }
    setenv("ZENTREL_SIM_BOARDS", list.c_str(), 1);
    setenv("ZENTREL_SIM_STATE", path("state").c_str(), 1);
    gen_clock_use_virtual(true);
}

BENCH_SIM_BOARD::~BENCH_SIM_BOARD()
{
    vji_test_reset();
}

std::vector<uint8_t> bench_random_bytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    std::mt19937 random(seed);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

PGMIO_BITFIELD bench_programming_data(PGMIO_FILE_KIND kind, const char* device, const char* text)
{
    PGMIO_BITFIELD data;
    data.set_file_kind(kind);
    data.set_device_name(device);
    data.set_text(text);
    return data;
}

void bench_engage_rounds(benchmark::State& state, PGME_PROGRAMMER& engine, std::vector<PGM_CHAIN_ELEMENT*>& chain,
                         bool ready, int64_t bytes, const char* failure, PGM_PROGRAMMING_MODE mode)
{
    if (!ready)
    {
        state.SkipWithError("the board or the files could not be prepared");
        return;
    }
    MSG_CAPTURE quiet;
    for (auto _ : state)
        if (!engine.engage(mode, &chain, false, nullptr))
        {
            state.SkipWithError(failure);
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
