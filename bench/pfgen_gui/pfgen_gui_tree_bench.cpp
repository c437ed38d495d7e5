// The generator window's input-file tree over eight SRAM object files of
// 50 MB (made by pgmfile and grown by a text packet) and four raw files:
// one refresh of the tree and one full paint of it an iteration. The display
// check of each file row is kept per path, size and time, so neither reads a
// file again once it was added. Goal: under 50 ms.
#include "pfg_frame_wnd_cache.h"
#include "pfg_tree_input_files.h"

#include "appframe.h"
#include "pgm_programming_data.h"
#include "threads.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr int k_sofs = 8;
constexpr int k_raws = 4;
constexpr size_t k_sof_bytes = 50u << 20;

fs::path make_folder()
{
    const fs::path folder = fs::temp_directory_path() / ("pfgen_gui_tree_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string sof = (folder / "base.sof").string();
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    thr_run_process({ZENTREL_BINARY_DIR "/bin/pgmfile", "make", "--device", "ZD10L16", "--seed", "7", "-o", sof},
                    options, result);
    PGMIO_BITFIELD data;
    if (!PGMIO_CONTAINER::read_file(sof, data))
        return folder;
    data.set_text(std::string(k_sof_bytes, 'x'));
    const std::vector<uint8_t> bytes = PGMIO_CONTAINER::build(data);
    for (int i = 0; i < k_sofs; ++i)
        std::ofstream(folder / ("in" + std::to_string(i) + ".sof"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    for (int i = 0; i < k_raws; ++i)
        std::ofstream(folder / ("raw" + std::to_string(i) + ".rbf"), std::ios::binary) << std::string(4096, '\x5A');
    return folder;
}

void BM_RefreshAndPaint(benchmark::State& state)
{
    const fs::path folder = make_folder();
    auto pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
    auto cache = std::make_shared<PFG_FRAME_WND_CACHE>();
    PFG_TREE_INPUT_FILES tree(pfg, cache, nullptr);
    tree.resize(900, 600);
    PFG_MODEL_INPUT_FILES* model = tree.get_model();
    for (int i = 0; i < k_sofs; ++i)
        model->add_bitstream(FIO_PATH((folder / ("in" + std::to_string(i) + ".sof")).string()));
    for (int i = 0; i < k_raws; ++i)
        model->add_raw_data(FIO_PATH((folder / ("raw" + std::to_string(i) + ".rbf")).string()));
    QImage canvas(tree.size(), QImage::Format_ARGB32);
    for (auto _ : state)
    {
        tree.refresh();
        tree.render(&canvas);
        benchmark::DoNotOptimize(canvas.bits());
    }
    state.counters["rows"] = model->rowCount();
    fs::remove_all(folder);
}
BENCHMARK(BM_RefreshAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ZUI_APP app(argc, argv);
    // The application with its project manager and the generator window,
    // which the tree's background work looks up.
    app.m_clsid = VFC_CLSID_PFG_DEFAULT_DOC;
    const char* words[] = {argv[0], "--regtest"};
    if (!app.init_instance(2, words))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
