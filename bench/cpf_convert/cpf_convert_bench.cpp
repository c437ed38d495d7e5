// The SRAM object conversions of zentrel_cpf on a 128 Mbit SRAM object file
// (ZT9B128): to a raw binary file (goal under 0.2 s a run) and to
// hexadecimal records, whose CPU time is put beside objcopy's turning the
// same 16 MiB from binary into hexadecimal records in the same run (goal:
// at most 1.0x); and its SVF file (about 34 MB of hexadecimal text; goal
// under 0.3 s a run), with OpenOCD playing it into the sram_network_nolimit
// board beside it. The folder of the files is removed at the end.
#include "pgmio_ccf.h"
#include "pgmio_files.h"
#include "pgmio_svf.h"
#include "progdata.h"

#include "bench_temp_folder.h"
#include "threads.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path folder()
{
    return bench_program_folder("cpf_convert_bench");
}

// CPU seconds of this process or of its waited-for children so far.
double cpu_seconds(int who)
{
    struct rusage usage = {};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// objcopy's CPU time a conversion, measured before the hexadecimal records'.
double g_objcopy_cpu = 0;

// The input once per process: seeded data framed as the device checks it.
const std::string& input()
{
    static const std::string path = [] {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(std::string("ZT9B128"));
        PGM_BIT_ARRAY stream(unsigned(device->get_configuration_bit_count()));
        std::mt19937 random(11);
        for (unsigned i = 0; i < stream.n_bytes(); ++i)
            stream.get_data()[i] = uint8_t(random());
        std::string error;
        if (!PGMIO_CONFIG_STREAM::frame(*device, stream, 0, error))
            return std::string();
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_SOF);
        data.set_device_name("ZT9B128");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, stream);
        const std::string file = (folder() / "in.sof").string();
        return PGMIO_CONTAINER::write_file(file, data) ? file : std::string();
    }();
    return path;
}

void convert(benchmark::State& state, bool hexout)
{
    if (input().empty())
    {
        state.SkipWithError("the input could not be made");
        return;
    }
    const double cpu_before = cpu_seconds(RUSAGE_SELF);
    for (auto _ : state)
    {
        PGMIO_FILE_OPTIONS options;
        options.m_rbf_output = !hexout;
        options.m_hexout_output = hexout;
        PGMIO_CCF setup(FIO_PATH((folder() / (hexout ? "out.hexout" : "out.rbf")).string()), "", &options, 1, 0,
                        false, 10.0, 1.0, false, true);
        FIO_PATH in(input());
        if (!setup.add_sof_file(&in, 0, 0, 0, nullptr) || !PGMIO_F2P::convert_sram_files(setup))
            state.SkipWithError("the conversion failed");
    }
    const double cpu = (cpu_seconds(RUSAGE_SELF) - cpu_before) / double(state.iterations());
    state.counters["cpu_ms"] = cpu * 1e3;
    if (hexout && g_objcopy_cpu > 0)
        state.counters["x_objcopy_cpu"] = cpu / g_objcopy_cpu;
}

void BM_sof_to_rbf(benchmark::State& state)
{
    convert(state, false);
}

void BM_sof_to_hexout(benchmark::State& state)
{
    convert(state, true);
}

// A peer program run once an iteration on the raw binary file (made by the
// first benchmark); its CPU time an iteration, also given as cpu_ms.
double run_peer(benchmark::State& state, const std::vector<std::string>& command)
{
    const double cpu_before = cpu_seconds(RUSAGE_CHILDREN);
    for (auto _ : state)
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        if (!thr_run_process(command, options, result) || result.status != 0)
            state.SkipWithError((command[0] + " did not run").c_str());
    }
    const double cpu = (cpu_seconds(RUSAGE_CHILDREN) - cpu_before) / double(state.iterations());
    state.counters["cpu_ms"] = cpu * 1e3;
    return cpu;
}

std::string rbf_path()
{
    return (folder() / "out.rbf").string();
}

// The records' peer: objcopy turning the raw binary file into hexadecimal
// records.
void BM_objcopy_binary_to_ihex(benchmark::State& state)
{
    g_objcopy_cpu = run_peer(state, {"objcopy", "-I", "binary", "-O", "ihex", rbf_path(), rbf_path() + ".hex"});
}

// The SVF file's peer: xxd writing the same bytes as plain hexadecimal text
// (about the SVF file's size).
double g_xxd_cpu = 0;

void BM_xxd_plain_hex(benchmark::State& state)
{
    g_xxd_cpu = run_peer(state, {"xxd", "-p", "-c", "120", rbf_path(), rbf_path() + ".txt"});
}

std::string svf_path()
{
    return (folder() / "out.svf").string();
}

// As zentrel_cpf -c in.sof out.svf -n p -g 3.3 -q 10MHz: the element read
// from the file, then the file written.
void BM_write_svf(benchmark::State& state)
{
    if (input().empty())
    {
        state.SkipWithError("the input could not be made");
        return;
    }
    const double cpu_before = cpu_seconds(RUSAGE_SELF);
    for (auto _ : state)
    {
        auto element = std::make_unique<PGM_CHAIN_ELEMENT>(nullptr);
        element->set_filename(input());
        if (!PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, nullptr, true, PGMIO_CONFIG_SCHEME(0),
                                                     false, false))
        {
            state.SkipWithError("the input could not be read");
            return;
        }
        element->set_operation_mask(PGMIO_SVF::convert_svfe_op_to_pgm_op_mask(SVFE_PROGRAM, false));
        std::vector<PGM_CHAIN_ELEMENT*> chain = {element.get()};
        PGMIO_SVF writer(SVFE_PROGRAM, false, 10000, 3, false);
        if (!writer.create_output_file(&chain, "10MHz", FIO_PATH(svf_path())))
            state.SkipWithError("the file could not be written");
    }
    const double cpu = (cpu_seconds(RUSAGE_SELF) - cpu_before) / double(state.iterations());
    state.counters["cpu_ms"] = cpu * 1e3;
    if (g_xxd_cpu > 0)
        state.counters["x_xxd_cpu"] = cpu / g_xxd_cpu;
    std::error_code ignored;
    state.counters["MB"] = double(fs::file_size(svf_path(), ignored)) / 1e6;
}

// A program started beside the benchmark with more variables in its
// environment, its standard output and error to a file; -1 when it could
// not start.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& variables,
            const fs::path& output)
{
    std::vector<std::string> environment = variables;  // the first of a name is the one read
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.emplace_back(*variable);
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& text : texts)
            list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<std::string> words = arguments;
    std::vector<char*> argv = pointers(words), envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the program; its CPU seconds, or -1 when it did not end well.
double wait_cpu_seconds(pid_t pid)
{
    int status = 0;
    struct rusage usage = {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The port simbitbang wrote to its port file, waited for 10 s at most.
std::string port_of(const fs::path& port_file)
{
    for (int look = 0; look < 200; ++look)
    {
        std::ifstream file(port_file);
        std::string port;
        if (file >> port)
            return port;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

std::string text_of(const fs::path& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The peer: OpenOCD plays the file through simbitbang (one session; the
// board's state in the benchmark's folder). The counters give each
// program's CPU time and the server's beside OpenOCD's.
void BM_openocd_plays_svf(benchmark::State& state)
{
    const std::string server = std::string(ZENTREL_BINARY_DIR) + "/bin/simbitbang";
    if (!fs::exists(server))
    {
        state.SkipWithError("simbitbang is not built");
        return;
    }
    const fs::path port_file = folder() / "port", server_log = folder() / "server.log",
                   openocd_log = folder() / "openocd.log";
    const std::vector<std::string> variables = {"ZENTREL_SIM_STATE=" + (folder() / "state").string(),
                                                "ZENTREL_VIRTUAL_CLOCK=1"};
    double server_cpu = 0, openocd_cpu = 0;
    for (auto _ : state)
    {
        std::error_code ignored;
        fs::remove(port_file, ignored);
        const pid_t board = spawn({server, "--board", "sram_network_nolimit", "--port", "0", "--once", "--port-file",
                                   port_file.string()},
                                  variables, server_log);
        const std::string port = board < 0 ? std::string() : port_of(port_file);
        const pid_t player =
            port.empty() ? -1
                         : spawn({"openocd", "-d1", "-c", "adapter driver remote_bitbang", "-c",
                                  "remote_bitbang host 127.0.0.1", "-c", "remote_bitbang port " + port, "-c",
                                  "transport select jtag", "-c", "init", "-c", "svf " + svf_path() + " quiet", "-c",
                                  "shutdown"},
                                 {}, openocd_log);
        if (player < 0 && board >= 0)
            ::kill(board, SIGTERM);
        const double played = wait_cpu_seconds(player);
        const double served = wait_cpu_seconds(board);
        if (played < 0 || served < 0 ||
            text_of(openocd_log).find("svf file programmed successfully") == std::string::npos)
        {
            state.SkipWithError("OpenOCD did not play the file");
            return;
        }
        openocd_cpu += played;
        server_cpu += served;
    }
    const double runs = double(state.iterations());
    state.counters["openocd_cpu_ms"] = openocd_cpu / runs * 1e3;
    state.counters["server_cpu_ms"] = server_cpu / runs * 1e3;
    state.counters["x_openocd_cpu"] = server_cpu / openocd_cpu;
}

}  // namespace

// objcopy reads the raw binary file of the first and runs before the
// records it is put beside.
BENCHMARK(BM_sof_to_rbf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_objcopy_binary_to_ihex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_sof_to_hexout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_xxd_plain_hex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_write_svf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_openocd_plays_svf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
