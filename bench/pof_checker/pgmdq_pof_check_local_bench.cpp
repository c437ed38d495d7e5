// The cross-checker's local steps of one SOF file whose bitstream is about
// 32 MB, with the emulator's DAT file of about 80 MB of text (the remote
// jobs stubbed: the DAT file is made once beforehand): the DAT file read
// into the ICD RBF, the programmer RBF written from the SOF file, the
// frames corrected and compared. Bytes per second count the bitstream.
#include "bench_temp_folder.h"
#include "messaging.h"
#include "pgm_chain_element.h"
#include "pgmdq_pof_checker.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Core frames of the Brannock die (144 bytes each) for about 32 MB.
constexpr unsigned CORE_FRAMES = 233000;
constexpr unsigned OPTION_BYTES = 55, EXTRA_BYTES = 24;

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_dat(const std::string& path, const std::string& stream)
{
    std::string text;
    text.reserve(stream.size() / 2 * 5 + 64);
    text += "// control-block stream\n";
    static const char* digits = "0123456789ABCDEF";
    for (size_t i = 0; i + 1 < stream.size(); i += 2)
    {
        const unsigned char low = static_cast<unsigned char>(stream[i]), high = static_cast<unsigned char>(stream[i + 1]);
        text += {digits[high >> 4], digits[high & 15], digits[low >> 4], digits[low & 15], '\n'};
    }
    std::ofstream(path, std::ios::binary) << text;
}

// The local steps; true when the SOF file passed.
bool check_locally(PGMDQ_POF_CHECKER& page, const std::string& sof)
{
    page.on_clear_msg();
    page.create_icd_rbf(PGMDQ_POF_CHECKER::sof_companion(sof, "dat"));
    std::unique_ptr<PGM_CHAIN_ELEMENT> element(page.create_pgm_rbf(sof));
    if (!element)
        return false;
    page.modify_crc_pgm_rbf(element.get(), sof);
    return page.m_msg_list->count() == 1 &&
           page.m_msg_list->item(0)->text().toStdString() == "Info: POF checking passed - " + sof;
}

void BM_pof_check_local_steps(benchmark::State& state)
{
    // Removed however the run ends, a refused file included.
    const BENCH_TEMP_FOLDER temp("pgmdq-pof-bench");
    const fs::path& folder = temp.folder();
    const std::string sof = (folder / "design.sof").string();
    const std::string make = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device BR1PA --seed 5 --frames " +
                             std::to_string(CORE_FRAMES) + " -o " + sof + " > /dev/null";
    if (std::system(make.c_str()) != 0)
        return state.SkipWithError("pgmfile made no SOF file");

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "pgmdq_pof_check_local_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    MSG_CAPTURE quiet;
    PGMDQ_POF_CHECKER page(nullptr);
    page.m_family_index = 3;  // Brannock

    // The emulator's stream, stubbed: the programmer's option section with
    // 24 bytes more and its frames; one comparison corrects the frames as
    // the emulator loads them, and that stream is the DAT file.
    std::unique_ptr<PGM_CHAIN_ELEMENT> element(page.create_pgm_rbf(sof));
    if (!element)
        return state.SkipWithError("the SOF file gave no programmer RBF");
    const std::string rbf = read_file(PGMDQ_POF_CHECKER::sof_companion(sof, "rbf"));
    // The closing sections follow, as the emulator writes them.
    write_dat(PGMDQ_POF_CHECKER::sof_companion(sof, "dat"),
              rbf.substr(0, OPTION_BYTES) + std::string(EXTRA_BYTES, '\x5A') + rbf.substr(OPTION_BYTES));
    check_locally(page, sof);
    write_dat(PGMDQ_POF_CHECKER::sof_companion(sof, "dat"),
              read_file(PGMDQ_POF_CHECKER::sof_companion(sof, "pgm.icd.rbf")));
    const uintmax_t dat_bytes = fs::file_size(PGMDQ_POF_CHECKER::sof_companion(sof, "dat"));

    for (auto _ : state)
        if (!check_locally(page, sof))
        {
            const std::string first = page.m_msg_list->count() ? page.m_msg_list->item(0)->text().toStdString() : "";
            return state.SkipWithError(("the SOF file did not pass: " + first).c_str());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rbf.size()));
    state.counters["bitstream_MB"] = double(rbf.size()) / 1e6;
    state.counters["dat_MB"] = double(dat_bytes) / 1e6;
}

BENCHMARK(BM_pof_check_local_steps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
