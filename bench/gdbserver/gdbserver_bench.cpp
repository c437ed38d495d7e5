// The GDB server's hot paths: the simulated soft CPU executing a loop (the
// rate that lets tests run programs of many instructions), and a GDB
// client reading memory through the server over 127.0.0.1 with "m" packets
// of 512 bytes from the simulated board (what "x/4096x" or a download check
// costs).
#include "bench_temp_folder.h"
#include "debughub.h"
#include "memarea.h"
#include "threads.h"
#include "gdbserver.h"
#include "genutil.h"
#include "softcpu_system.h"
#include "tova2debug.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace softcpu_isa;

// Times the simulated soft CPU at three levels: the core called directly, a server thread
// answering a client socket in the same process, and the server program run as a child process.
// The benchmarks share process-wide settings, namely the virtual clock and the environment
// variables that choose the board and its state folder. Each one therefore sets what it needs
// before it creates the objects or the process that depend on it.
void BM_CoreExecutes(benchmark::State& state)
{
    gen_clock_use_virtual(true);
    SOFTCPU_SYSTEM system(512, false);
    system.add_slave(0, 0x10000, std::make_shared<SOFTCPU_RAM>(0x10000));
    system.set_rate(1000000);
    // Stores register 2 at 0x800, adds one to it and jumps back. Counted from the word after the
    // jump, at 0x10C, -3 words leads to 0x100, the store. Address 0x800 lies clear of the
    // program's 12 bytes.
    const uint32_t program[] = {imm(OP_STW, 2, 0, 0x800), imm(OP_ADDI, 2, 2, 1), jump(OP_JMP, -3)};
    system.bus_write(0x100, reinterpret_cast<const unsigned char*>(program), sizeof(program));
    // Register 32 receives the address the program was written to, before go() starts the core.
    system.reg_write(32, 0x100);
    system.go();
    for (auto _ : state)
    {
        // Virtual time moves only by this call, so the work in a pass does not depend on the speed
        // of the host.
        gen_clock_advance_us(1000);  // one million instructions due
        system.catch_up();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000000);
}
BENCHMARK(BM_CoreExecutes)->Unit(benchmark::kMillisecond);

// Wraps a payload as a GDB remote packet, whose checksum is the byte sum modulo 256. For "m0,200"
// the sum is 347, or 0x5B after the mask, giving "$m0,200#5b". The payload must not hold
// characters that the protocol escapes, as none are escaped here.
std::string frame(const std::string& payload)
{
    unsigned sum = 0;
    for (char c : payload)
        sum += static_cast<unsigned char>(c);
    // Room for "#", two digits and the terminator; the mask keeps the sum to two digits.
    char digits[4];
    std::snprintf(digits, sizeof(digits), "#%02x", sum & 0xFF);
    return "$" + payload + digits;
}

void BM_MemoryReadsThroughTheServer(benchmark::State& state)
{
    gen_clock_use_virtual(true);
    // Declared before the debug object, so it is destroyed after it and the state folder outlives
    // its user.
    const BENCH_TEMP_FOLDER scratch("gdbserver-bench");
    const std::filesystem::path& dir = scratch.folder();
    ::setenv("ZENTREL_SIM_STATE", (dir / "state").c_str(), 1);
    ::setenv("ZENTREL_SIM_BOARDS", "softcpu", 1);
    TOVA2DEBUG debug("", -1, -1);
    int error = 0;
    if (debug.open_internal("gdbserver_bench", &error, true) != 0 || debug.reset_and_enter_debug_mode() != 0)
    {
        state.SkipWithError("no simulated soft CPU");
        return;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener, 1);
    // The port was left at 0, so the system picked a free one. getsockname puts it into the
    // address that the client then connects to.
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // The connection completes in the listener's backlog, so the client can connect before the
    // server thread exists.
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    GDBSERVER server(&debug, listener, false, -1);
    // The server needs its own thread because this one blocks in recv waiting for the replies.
    std::thread serving([&] { server.protocol(); });
    const std::string request = frame("m0,200");
    char reply[2048];
    for (auto _ : state)
    {
        ::send(client, request.data(), request.size(), 0);
        size_t got = 0;
        // "+$" 1024 digits "#xx"
        while (got < 1029)
        {
            // TCP may deliver a reply in pieces, so they are gathered until 2 + 1024 + 3 = 1029
            // bytes have come.
            const ssize_t n = ::recv(client, reply + got, sizeof(reply) - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 512);
    // The kill packet ends the session so that protocol() returns; without it the join below would
    // keep waiting.
    const std::string kill = frame("k");
    ::send(client, kill.data(), kill.size(), 0);
    serving.join();
    ::close(client);
    ::close(listener);
}
BENCHMARK(BM_MemoryReadsThroughTheServer)->Unit(benchmark::kMillisecond);

// tova2-gdb-server, as a user runs it, downloading and verifying a 4 MiB
// S-record image into the RAM of the board softcpu_big (one process a run,
// its start-up included).
void BM_DownloadAndVerify4MiB(benchmark::State& state)
{
    const BENCH_TEMP_FOLDER scratch("gdbserver-download-bench");
    const std::filesystem::path& dir = scratch.folder();
    ::setenv("ZENTREL_SIM_STATE", (dir / "state").c_str(), 1);
    ::setenv("ZENTREL_SIM_BOARDS", "softcpu_big", 1);
    ::setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);
    constexpr uint32_t SIZE = 4u << 20;
    std::vector<unsigned char> bytes(SIZE);
    uint32_t seed = 1;
    // The generator wraps modulo 2^32, and the top byte is taken because the low bits of such a
    // generator repeat quickly. The first byte is 0x41.
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 24);
    MEMAREA image;
    image.insert_data(0x100000, bytes.data(), SIZE);
    image.set_entry(0x100000);
    const std::string file = (dir / "image.srec").string();
    image.write_file(file.c_str());
    const std::vector<std::string> command = {std::string(ZENTREL_BINARY_DIR) + "/bin/tova2-gdb-server", file};
    THR_PROCESS_OPTIONS options;
    // The check below searches the program's output, so it has to be captured.
    options.capture_output = true;
    for (auto _ : state)
    {
        THR_PROCESS_RESULT result;
        thr_run_process(command, options, result);
        if (result.status != 0 || result.output.find("Verified OK") == std::string::npos)
        {
            state.SkipWithError("the download failed");
            break;
        }
    }
    // Each byte counts twice, once for the download and once for the verification.
    state.SetBytesProcessed(int64_t(state.iterations()) * SIZE * 2);
}
// The work happens in a child process, so this process's own CPU time would miss it; wall time is
// used instead.
BENCHMARK(BM_DownloadAndVerify4MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
