// The hot paths of the simulated JTAG cable: one long data scan through
// vji_access_dr into a device that stores it (the shape of an FPGA
// configuration), short scans as polling loops make them, and raw clocking
// through vji_any_sequence, in a typical mix and in the worst case.
#include "bench_sim_board.h"
#include "jtaglink.h"
#include "sim_bits.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const size_t config_bits = size_t(64) << 20;  // 64 Mbit a scan

// A chain of three devices; the middle one takes a configuration stream of
// 16 MB into a memory mapped from its state folder.
const char* const board_text = R"({
  "name": "bench",
  "cable": {"name": "ByteLancer II", "port": "USB-0", "jtag_clock": 24000000},
  "devices": [
    {"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10, "boundary_length": 64,
     "instructions": {"IDCODE": "0x006", "USER0": {"code": "0x00C", "length": 32}}},
    {"name": "ZF2C", "idcode": "0x0A0B5EFD", "ir_length": 10,
     "instructions": {"IDCODE": "0x006", "CONFIG": {"code": "0x002", "stream": "config", "size": 16777216}}},
    {"name": "ZS3C", "idcode": "0x0C0D4EFD", "ir_length": 8, "instructions": {"IDCODE": "0x10"}}
  ]
})";

// One board in a state folder of its own, opened and locked once.
struct BENCH_BOARD
{
    BENCH_SIM_BOARD board{"jtag", board_text};
    VJI_CHAIN* chain = nullptr;
    VJI_OPEN* config = nullptr;  // ZF2C, CONFIG loaded
    VJI_OPEN* user = nullptr;    // ZT1A, USER0 loaded
    VJI_OPEN* whole = nullptr;

    BENCH_BOARD()
    {
        VJI_HARDWARE hardware{};
        vji_find_hardware("1", &hardware, 0);
        chain = hardware.chain_id;
        vji_lock_chain(chain, 0);
        vji_scan_device_chain(chain);
        vji_open_device(chain, 1, &config, nullptr, 0, "Bench");
        vji_open_device(chain, 0, &user, nullptr, 0, "Bench");
        vji_open_entire_device_chain(chain, &whole, VJI_CHAIN_JTAG, "Bench");
        vji_lock(config, 0, VJI_PACK_NONE);
    }
};

BENCH_BOARD& board()
{
    static BENCH_BOARD instance;
    return instance;
}

void BM_LongDataScanIntoAStoringDevice(benchmark::State& state)
{
    BENCH_BOARD& bench = board();
    std::vector<unsigned char> data(config_bits / 8);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 131 + 7);
    vji_access_ir(bench.config, 0x002, nullptr, 0);
    for (auto _ : state)
    {
        VJI_ERROR error = vji_access_dr(bench.config, unsigned(config_bits), 0, 0, unsigned(config_bits), data.data(),
                                        0, 0, nullptr);
        if (error)
            state.SkipWithError("scan failed");
    }
    state.counters["bits"] = benchmark::Counter(double(config_bits) * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LongDataScanIntoAStoringDevice)->Unit(benchmark::kMillisecond);

void BM_ShortDataScans(benchmark::State& state)
{
    BENCH_BOARD& bench = board();
    vji_access_ir(bench.user, 0x00C, nullptr, 0);
    unsigned char in[4] = {1, 2, 3, 4}, out[4];
    for (auto _ : state)
        vji_access_dr(bench.user, 32, 0, 0, 32, in, 0, 32, out);
    state.counters["scans"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShortDataScans);

// TMS and TDI of a player's typical stream: for each round an instruction
// scan, a 4096-bit data scan and 100 idle clocks.
void typical_stream(std::vector<unsigned char>& tms, std::vector<unsigned char>& tdi, size_t& clocks)
{
    std::vector<bool> bits;
    auto add = [&bits](uint32_t pattern, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            bits.push_back((pattern >> i) & 1);
    };
    while (bits.size() < (size_t(1) << 20))
    {
        add(0x3, 4);  // Run-Test/Idle to Shift-IR
        for (int i = 0; i < 27; ++i)
            bits.push_back(i == 27);
        add(0x1 | 0x2, 3);  // Exit1, Update, Idle
        add(0x1, 3);        // to Shift-DR
        for (int i = 0; i < 4095; ++i)
            bits.push_back(false);
        add(0x3, 3);  // last bit exits, Update, Idle
        for (int i = 0; i < 100; ++i)
            bits.push_back(false);
    }
    clocks = bits.size();
    tms.assign(clocks / 8 + 8, 0);
    tdi.assign(clocks / 8 + 8, 0);
    for (size_t i = 0; i < clocks; ++i)
    {
        sim_bits::set(tms.data(), i, bits[i]);
        sim_bits::set(tdi.data(), i, (i * 2654435761u) & 0x100);
    }
}

void run_sequence(benchmark::State& state, const std::vector<unsigned char>& tms,
                  const std::vector<unsigned char>& tdi, size_t clocks)
{
    BENCH_BOARD& bench = board();
    std::vector<unsigned char> tdo(tms.size());
    for (auto _ : state)
        vji_any_sequence(bench.whole, unsigned(clocks), tdi.data(), tms.data(), tdo.data());
    state.counters["clocks"] = benchmark::Counter(double(clocks) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_AnySequenceTypicalStream(benchmark::State& state)
{
    std::vector<unsigned char> tms, tdi;
    size_t clocks = 0;
    typical_stream(tms, tdi, clocks);
    run_sequence(state, tms, tdi, clocks);
}
BENCHMARK(BM_AnySequenceTypicalStream)->Unit(benchmark::kMillisecond);

// The worst case: the state changes on every clock (Idle, Select-DR,
// Capture-DR, Shift-DR for one bit, Exit1-DR, Update-DR, Idle, ...), so
// no run is longer than one clock.
void BM_AnySequenceStateChangeOnEveryClock(benchmark::State& state)
{
    size_t clocks = size_t(1) << 20;
    std::vector<unsigned char> tms(clocks / 8 + 8), tdi(clocks / 8 + 8, 0x5A);
    const bool cycle[6] = {true, false, false, true, true, false};
    for (size_t i = 0; i < clocks; ++i)
        sim_bits::set(tms.data(), i, cycle[i % 6]);
    run_sequence(state, tms, tdi, clocks);
}
BENCHMARK(BM_AnySequenceStateChangeOnEveryClock)->Unit(benchmark::kMillisecond);

}  // namespace
