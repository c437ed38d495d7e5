// What the engine benchmarks share: a simulated board of their own for as
// long as a benchmark lives, seeded images, programming files and the
// round loop of one engage a round.
#pragma once

#include "bench_temp_folder.h"
#include "pgme_programmer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

// A scratch folder that holds the board file (or names a built-in board)
// and the board state, with the clock made virtual and the settings in a
// scratch folder of the process (XDG_CONFIG_HOME; a benchmark may point it
// elsewhere after); on the way out the cables are let go and the folder is
// removed.
class BENCH_SIM_BOARD
{
public:
    // boards: a built-in board's name, or a board file's text (it starts
    // with '{'), which is written into the folder.
    BENCH_SIM_BOARD(const std::string& name, const std::string& boards);
    ~BENCH_SIM_BOARD();
    BENCH_SIM_BOARD(const BENCH_SIM_BOARD&) = delete;
    BENCH_SIM_BOARD& operator=(const BENCH_SIM_BOARD&) = delete;

    std::string path(const std::string& file) const { return m_folder.path(file); }

private:
    BENCH_TEMP_FOLDER m_folder;
};

// count bytes from a seeded generator: the same image on every run.
std::vector<uint8_t> bench_random_bytes(size_t count, uint32_t seed);

// An empty programming file of the kind for the device; the caller adds
// the sections and writes it with PGMIO_CONTAINER::write_file.
PGMIO_BITFIELD bench_programming_data(PGMIO_FILE_KIND kind, const char* device, const char* text);

// One engage a round over the chain, quiet; bytes: the bytes one round
// moves (mode: the programming mode, JTAG unless given). A board that was not ready or a failed engage ends the benchmark
// with the reason.
void bench_engage_rounds(benchmark::State& state, PGME_PROGRAMMER& engine, std::vector<PGM_CHAIN_ELEMENT*>& chain,
                         bool ready, int64_t bytes, const char* failure, PGM_PROGRAMMING_MODE mode = PGM_JTAG);
