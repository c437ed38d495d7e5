// Generate of a 128-Mbit ZT9B128 design to a raw binary file through the
// converter window (the pre-generation check, the conversion and the result
// message), against zentrel_cpf converting the same input as a child
// process. Goal: the window within 10% of the command line.
#include "bench_temp_folder.h"
#include "cpfq_frame_wnd.h"

#include "genutil.h"
#include "messaging.h"
#include "threads.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The programs of the build, beside the benchmarks' folder.
std::string program(const std::string& name)
{
    // Resolves the running binary through its /proc link, so the current directory does not
    // matter. Two parent steps drop the file name and its folder: build/bench/x leads to
    // build/bin/name.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / name).string();
}

const std::string& folder()
{
    static const std::string path = bench_program_folder("cpfq_generate_bench").string();
    return path;
}

// The design, made once by pgmfile.
const std::string& input()
{
    // The lambda runs at the first call only, and a failure is kept as well: the empty string
    // stays for the whole process, so both benchmarks skip instead of trying again.
    static const std::string path = [] {
        const std::string sof = folder() + "/in.sof";
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        // The fixed seed keeps the design the same from run to run.
        const bool made = thr_run_process({program("pgmfile"), "make", "--device", "ZT9B128", "--seed", "9", "-o", sof},
                                          options, result) &&
                          result.status == 0;
        return made ? sof : std::string();
    }();
    return path;
}

void BM_window_generate_rbf(benchmark::State& state)
{
    // This first call may run pgmfile, so it stays ahead of the timed loop.
    if (input().empty())
        return state.SkipWithError("pgmfile could not make the design");
    ZUI_FRAME_INFO info{VFC_CLSID_PGMW_COF_DOC, QString(), false};
    CPFQ_FRAME_WND frame(&info, ZUI_FW_STATE_NEW, nullptr, Qt::WindowFlags());
    frame.m_pft_combo->setCurrentIndex(CPFQ_FRAME_WND::RBF_PFT);
    frame.on_selchange_file_type();
    const std::string output = folder() + "/window.rbf";
    frame.m_filename_edit->setText(QString::fromStdString(output));
    // Setting the text from code raises no focus event, so the handler is called directly.
    frame.on_kill_focus_filename();
    // Added once, before the loop, so each round converts the same single input.
    frame.add_child_row(frame.m_file_tree_model->index(0, 0),
                        new CPFQ_FRAME_WND::TREE_ITEM(CPFQ_FRAME_WND::SOF_FILE_TT, FIO_PATH(input()), "ZT9B128", 1,
                                                      CPFQ_FRAME_WND::HEX_ADDR_NONE),
                        "in.sof", "");
    for (auto _ : state)
    {
        std::remove(output.c_str());
        // A fresh capture each round, so a success message from an earlier round cannot satisfy
        // the check below.
        MSG_CAPTURE capture;
        frame.on_click_generate();
        if (!capture.contains(MSG_KIND_OUTPUT, 206015))
            return state.SkipWithError("Generate did not succeed");
    }
}
BENCHMARK(BM_window_generate_rbf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_command_line_rbf(benchmark::State& state)
{
    if (input().empty())
        return state.SkipWithError("pgmfile could not make the design");
    const std::string output = folder() + "/cli.rbf";
    for (auto _ : state)
    {
        std::remove(output.c_str());
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        // A round includes starting the process; a failed start and a nonzero exit status both end
        // the benchmark.
        if (!thr_run_process({program("zentrel_cpf"), "-c", input(), output}, options, result) || result.status != 0)
            return state.SkipWithError("zentrel_cpf failed");
    }
}
// The child's work shows in the wall time, not in this process's CPU time, so compare the wall
// times.
BENCHMARK(BM_command_line_rbf)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
