// Reading a 64 MiB image from a hexadecimal record file (16 data bytes a
// record, an extended linear address record every 64 KiB: about 176 MB of
// text), side by side with objcopy converting the same file to binary. The
// times are processor time (objcopy's as a child process), and the last
// line prints the ratio of the two medians. Bytes per second count the
// file's text.
#include "pgm_common_export.h"

#include "genutil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr DWORD IMAGE_SIZE = DWORD(64) << 20;
// The argument that makes the program one read of the named file.
constexpr const char* READ_ONCE = "--read-once";

// The record file, written once per run into the temporary folder and
// removed at exit.
class HEX_FILE
{
public:
    HEX_FILE() : m_path(gen_get_temp_path() + "/hexread_bench_" + std::to_string(getpid()) + ".hex")
    {
        std::mt19937_64 generator(7);
        std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(m_path.c_str(), "w"), std::fclose);
        static const char digits[] = "0123456789ABCDEF";
        char line[64];
        for (DWORD address = 0; address < IMAGE_SIZE; address += 16)
        {
            if (address % 0x10000 == 0)
                std::fprintf(file.get(), ":02000004%04X%02X\n", address >> 16,
                             (0x100 - ((6 + (address >> 24) + (address >> 16)) & 0xFF)) & 0xFF);
            uint64_t words[2] = {generator(), generator()};
            unsigned sum = 16 + ((address >> 8) & 0xFF) + (address & 0xFF);
            int n = std::snprintf(line, sizeof(line), ":10%04X00", address & 0xFFFF);
            for (int i = 0; i < 16; ++i)
            {
                BYTE b = BYTE(words[i / 8] >> (8 * (i % 8)));
                sum += b;
                line[n++] = digits[b >> 4];
                line[n++] = digits[b & 0xF];
            }
            n += std::snprintf(line + n, sizeof(line) - n, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
            std::fwrite(line, 1, size_t(n), file.get());
        }
        std::fputs(":00000001FF\n", file.get());
        m_size = std::ftell(file.get());
    }
    ~HEX_FILE()
    {
        std::remove(m_path.c_str());
        std::remove((m_path + ".bin").c_str());
    }
    const std::string& path() const { return m_path; }
    long size() const { return m_size; }

private:
    std::string m_path;
    long m_size = 0;
};

const HEX_FILE& hex_file()
{
    static const HEX_FILE file;
    return file;
}

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double own_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double children_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<double> g_ours, g_objcopy;

void BM_read_hex_data(benchmark::State& state)
{
    const HEX_FILE& file = hex_file();
    for (auto _ : state)
    {
        const double before = own_cpu_seconds();
        DWORD size = 0, base = 0;
        std::unique_ptr<BYTE[]> data(PGM_COMMON::read_hex_data(file.path(), size, base));
        if (size != IMAGE_SIZE)
            state.SkipWithError("the image did not read back whole");
        const double spent = own_cpu_seconds() - before;
        g_ours.push_back(spent);
        state.SetIterationTime(spent);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

void BM_objcopy_to_binary(benchmark::State& state)
{
    const HEX_FILE& file = hex_file();
    const std::string command = "objcopy -I ihex -O binary " + file.path() + " " + file.path() + ".bin";
    for (auto _ : state)
    {
        const double before = children_cpu_seconds();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("objcopy did not run");
        const double spent = children_cpu_seconds() - before;
        g_objcopy.push_back(spent);
        state.SetIterationTime(spent);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

// The peak resident size in KiB of one run of the program, a process of
// its own, as the system counted it; 0 when it did not run or failed.
long peak_kib_of_run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return usage.ru_maxrss;
}

// The whole-process peak of one read beside objcopy's conversion.
void print_peaks(const char* self)
{
    const HEX_FILE& file = hex_file();
    const long ours = peak_kib_of_run({self, READ_ONCE, file.path()});
    const long objcopy =
        peak_kib_of_run({"objcopy", "-I", "ihex", "-O", "binary", file.path(), file.path() + ".bin"});
    const double image_kib = double(IMAGE_SIZE) / 1024;
    std::printf("peak of a whole process: read_hex_data %ld KiB (%.2fx the image; goal: at most 1.20x), "
                "objcopy %ld KiB (%.2fx)\n",
                ours, double(ours) / image_kib, objcopy, double(objcopy) / image_kib);
}

// One read in a process of its own, for its peak.
int read_once(const char* path)
{
    DWORD size = 0, base = 0;
    std::unique_ptr<BYTE[]> data(PGM_COMMON::read_hex_data(path, size, base));
    return size == IMAGE_SIZE ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_read_hex_data)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_objcopy_to_binary)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == READ_ONCE)
        return read_once(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_ours.empty() && !g_objcopy.empty())
        std::printf("processor time, read_hex_data / objcopy: %.2f (goal: at most 0.50)\n",
                    median(g_ours) / median(g_objcopy));
    print_peaks("/proc/self/exe");
    return 0;
}
