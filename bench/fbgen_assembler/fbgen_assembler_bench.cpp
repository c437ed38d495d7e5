// Loading a large firmware-assembler document whose main sections hold
// 100 000 actions (about 20 MB of text), every second one removed by a skip
// condition, side by side with xmllint validating the same file against the
// document's schema. The smaller sizes show how the load grows with the
// number of children. Bytes per second count the file's text.
#include "pgm_common_xml_export.h"

#include "genutil.h"
#include "threads.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int SECTIONS = 4;
constexpr int FULL_SIZE = 100000;

// The document with the given number of actions, written once per size into
// the temporary folder and removed at exit.
class DOCUMENT_FILE
{
public:
    explicit DOCUMENT_FILE(int actions)
        : m_path(gen_get_temp_path() + "/fbgen_assembler_bench_" + std::to_string(getpid()) + "_" +
                 std::to_string(actions) + ".xml")
    {
        std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(m_path.c_str(), "w"), std::fclose);
        std::fputs("<fbgen>\n    <bitstream>\n", file.get());
        for (int section = 0; section < SECTIONS; ++section)
        {
            std::fputs("        <fpga_main_section hash=\"SHA_384\">\n", file.get());
            for (int i = section; i < actions; i += SECTIONS)
                std::fprintf(file.get(),
                             "            <cnoc_send_action sync_after=\"%d\" __if_skip__=\"%s\">\n"
                             "                <ipc_hdr1 addr_reg=\"0x%08X\" tlen=\"4\" format=\"WRINC\"/>\n"
                             "                <ipc_data>0x%08X</ipc_data>\n"
                             "            </cnoc_send_action>\n",
                             i, i % 2 ? "ODD" : "EVEN", unsigned(i) * 4u, unsigned(i) * 2654435761u);
            std::fputs("        </fpga_main_section>\n", file.get());
        }
        std::fputs("    </bitstream>\n</fbgen>\n", file.get());
        m_size = std::ftell(file.get());
    }
    ~DOCUMENT_FILE() { std::remove(m_path.c_str()); }
    const std::string& path() const { return m_path; }
    long size() const { return m_size; }

private:
    std::string m_path;
    long m_size = 0;
};

const DOCUMENT_FILE& document_file(int actions)
{
    static std::map<int, std::unique_ptr<DOCUMENT_FILE>> files;
    std::unique_ptr<DOCUMENT_FILE>& file = files[actions];
    if (!file)
        file.reset(new DOCUMENT_FILE(actions));
    return *file;
}

// One load of the document; false when the skip condition did not remove
// every second action.
bool load_once(const DOCUMENT_FILE& file, int actions, const std::string& xsd)
{
    std::unique_ptr<PGM_COMMON_XML_ELEMENT> root(
        PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_FBGEN_ASSEMBLER, file.path(), xsd, false, "", "ODD", ""));
    DWORD kept = 0;
    for (PGM_COMMON_XML_ELEMENT* section : root->childs.at(0)->childs)
        kept += DWORD(section->childs.size());
    return kept == DWORD(actions / 2);
}

bool xmllint_once(const DOCUMENT_FILE& file)
{
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    return thr_run_process({"xmllint", "--noout", "--nonet", "--schema", FBGEN_ASSEMBLER_XSD, file.path()}, options,
                           result) &&
           result.status == 0;
}

void load(benchmark::State& state, const std::string& xsd)
{
    const DOCUMENT_FILE& file = document_file(int(state.range(0)));
    for (auto _ : state)
        if (!load_once(file, int(state.range(0)), xsd))
            state.SkipWithError("the skip condition did not remove every second action");
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

void BM_parse_xml_with_skip_condition(benchmark::State& state)
{
    load(state, "");
}

// The load with the loader's own schema check of the kept tree.
void BM_parse_xml_with_skip_condition_and_schema(benchmark::State& state)
{
    load(state, FBGEN_ASSEMBLER_XSD);
}

void BM_xmllint_schema(benchmark::State& state)
{
    const DOCUMENT_FILE& file = document_file(int(state.range(0)));
    for (auto _ : state)
        if (!xmllint_once(file))
            state.SkipWithError("xmllint refused the document or did not run");
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

// CPU time in nanoseconds of this thread, and of the children waited for.
int64_t thread_cpu_ns()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t children_cpu_ns()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ns = [](const timeval& t) { return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_usec) * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// The load with its schema check and xmllint on the same file, one after
// the other in each round: ratio_to_xmllint is the load's CPU time over
// xmllint's (goal: at most 2). CPU time, because on a shared machine the
// wall clock also counts the time other processes took the core.
void BM_schema_load_against_xmllint(benchmark::State& state)
{
    const DOCUMENT_FILE& file = document_file(int(state.range(0)));
    int64_t ours = 0;
    int64_t peer = 0;
    for (auto _ : state)
    {
        const int64_t start = thread_cpu_ns();
        const bool loaded = load_once(file, int(state.range(0)), FBGEN_ASSEMBLER_XSD);
        ours += thread_cpu_ns() - start;
        const int64_t children = children_cpu_ns();
        const bool checked = xmllint_once(file);
        peer += children_cpu_ns() - children;
        if (!loaded || !checked)
        {
            state.SkipWithError("the load or xmllint failed");
            break;
        }
    }
    state.counters["ratio_to_xmllint"] = double(ours) / double(peer > 0 ? peer : 1);
}

}  // namespace

BENCHMARK(BM_parse_xml_with_skip_condition)
    ->Arg(FULL_SIZE / 4)->Arg(FULL_SIZE / 2)->Arg(FULL_SIZE)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_parse_xml_with_skip_condition_and_schema)
    ->Arg(FULL_SIZE)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_schema_load_against_xmllint)
    ->Arg(FULL_SIZE)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// The work runs in a child process: only the wall-clock time counts.
BENCHMARK(BM_xmllint_schema)
    ->Arg(FULL_SIZE / 4)->Arg(FULL_SIZE / 2)->Arg(FULL_SIZE)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
