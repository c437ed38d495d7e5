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
#include <map>
#include <memory>
#include <string>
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

void load(benchmark::State& state, const std::string& xsd)
{
    const DOCUMENT_FILE& file = document_file(int(state.range(0)));
    for (auto _ : state)
    {
        std::unique_ptr<PGM_COMMON_XML_ELEMENT> root(
            PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_FBGEN_ASSEMBLER, file.path(), xsd, false, "", "ODD", ""));
        DWORD kept = 0;
        for (PGM_COMMON_XML_ELEMENT* section : root->childs.at(0)->childs)
            kept += DWORD(section->childs.size());
        if (kept != DWORD(state.range(0) / 2))
            state.SkipWithError("the skip condition did not remove every second action");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

void BM_parse_xml_with_skip_condition(benchmark::State& state)
{
    load(state, "");
}

// The loader's own schema check after the load: the kept tree written out
// and validated again.
void BM_parse_xml_with_skip_condition_and_schema(benchmark::State& state)
{
    load(state, FBGEN_ASSEMBLER_XSD);
}

void BM_xmllint_schema(benchmark::State& state)
{
    const DOCUMENT_FILE& file = document_file(int(state.range(0)));
    for (auto _ : state)
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        if (!thr_run_process({"xmllint", "--noout", "--nonet", "--schema", FBGEN_ASSEMBLER_XSD, file.path()}, options,
                             result))
            state.SkipWithError("xmllint refused the document or did not run");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

}  // namespace

BENCHMARK(BM_parse_xml_with_skip_condition)
    ->Arg(FULL_SIZE / 4)->Arg(FULL_SIZE / 2)->Arg(FULL_SIZE)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_parse_xml_with_skip_condition_and_schema)
    ->Arg(FULL_SIZE)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The work runs in a child process: only the wall-clock time counts.
BENCHMARK(BM_xmllint_schema)
    ->Arg(FULL_SIZE / 4)->Arg(FULL_SIZE / 2)->Arg(FULL_SIZE)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
