#include "bench_sim_board.h"

#include "genutil.h"
#include "jtaglink.h"
#include "messaging.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

BENCH_SIM_BOARD::BENCH_SIM_BOARD(const std::string& name, const std::string& boards)
    : m_folder((std::filesystem::temp_directory_path() / ("bench-" + name + "-" + std::to_string(getpid()))).string())
{
    std::filesystem::create_directories(m_folder);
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
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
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
