// The generator window's configuration-device tree over one flash device
// with 200 partitions, each assigned to a bit stream or a raw file: one full
// paint of the expanded tree an iteration. Every cell reads the project tree
// anew (the model keeps no copy). Goal: under 50 ms.
#include "pfg_file_assistant.h"
#include "pfg_frame_wnd_cache.h"
#include "pfg_tree_config_device.h"

#include "appframe.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

constexpr int k_partitions = 200;

void BM_PaintConfigDeviceTree(benchmark::State& state)
{
    auto pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
    auto cache = std::make_shared<PFG_FRAME_WND_CACHE>();
    PFG_FILE_ASSISTANT::set(pfg.get(), PFG_CMD_OPT_BITSTREAM,
                            {{PFG_CMD_PARAM_BITSTREAM_ID, "Bitstream_1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "/designs/a.sof"}});
    PFG_FILE_ASSISTANT::set(pfg.get(), PFG_CMD_OPT_RAW_FILE,
                            {{PFG_CMD_PARAM_RAW_FILE_ID, "Raw_File_1"}, {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, "/data/d.hex"}});
    PFG_TREE_CONFIG_DEVICE tree(pfg, cache, nullptr);
    tree.resize(900, 4000);
    tree.add_device("ZS256", false);
    for (int i = 0; i < k_partitions; ++i)
        tree.add_partition("P" + std::to_string(i), false, i % 2 ? "auto" : "0x" + std::to_string(i * 10000), "auto",
                           i % 2 ? "Bitstream_1" : "Raw_File_1", "Flash_Device_1", false, false, false, 0);
    tree.refresh();
    QImage canvas(tree.size(), QImage::Format_ARGB32);
    for (auto _ : state)
    {
        tree.render(&canvas);
        benchmark::DoNotOptimize(canvas.bits());
    }
    state.counters["rows"] = tree.get_model()->rowCount(tree.get_model()->index(0, 0));
}
BENCHMARK(BM_PaintConfigDeviceTree)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ZUI_APP app(argc, argv);
    const char* words[] = {argv[0], "--regtest"};
    if (!app.init_instance(2, words))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
