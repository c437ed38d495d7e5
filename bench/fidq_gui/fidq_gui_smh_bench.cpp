// The overview of a 256 x 256 mini map drawn at zoom 6 (cells with outlines
// and tooltips), from the zoom the dialog opens with (goal: under 0.5 s).
// The device: 2048 frames of 4096 EDCRC bits, tiles of 8 frames by 16 bits,
// a region in every eleventh tile.
#include "bench_temp_folder.h"
#include "fidassist.h"
#include "fidq_manager.h"
#include "fidq_smh_scene.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>

namespace {

const uint32_t FRAMES = 2048;
const uint32_t BITS = 4096;

void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void BM_OverviewAtZoomSix(benchmark::State& state)
{
    const BENCH_TEMP_FOLDER scratch("fidq-gui-bench");
    const std::filesystem::path& root = scratch.folder();
    std::filesystem::create_directories(root / "programmer/fid");
    setenv("ZENTREL_DEVICE_DB", root.c_str(), 1);
    FIDQ_FID fid;
    FIDQ_FID_TYPE1 type1{FRAMES, BITS, FRAMES + 1, BITS + 256, FRAMES, BITS, 1, 192, {}};
    fid.name = "ZGUIBENCH";
    fid.algo_type = 1;
    fid.config_bits = FRAMES * BITS;
    fid.type1 = &type1;
    write_file((root / "programmer/fid/ZGUIBENCH.fid").string(), FIDQ_FILES::build_fid(fid, ""));
    FIDQ_SMH map;
    map.name = fid.name;
    map.region_count = 4;
    for (uint32_t tile = 0; tile < 256 * 256; tile += 11)
        map.entries.push_back({0, tile / 256 * 8, tile % 256 * 16, 1u << (tile % 4)});
    std::sort(map.entries.begin(), map.entries.end(), [](const FIDQ_SMH_ENTRY& a, const FIDQ_SMH_ENTRY& b) {
        return std::tie(a.frame, a.bit) < std::tie(b.frame, b.bit);
    });
    const std::string smh = (root / "design.smh").string();
    write_file(smh, FIDQ_FILES::build_smh(map, ""));
    FIDQ_ASSISTANT reader(fid.name, nullptr, fid.config_bits, true, 0);
    if (reader.set_smh(smh, 0) != FIDQ_SMH_OK || reader.m_smh_mini_map_col_size != 256)
    {
        state.SkipWithError(("the map was not read: " + reader.get_error()).c_str());
        return;
    }
    FIDQ_MANAGER manager;
    FIDQ_SMH_SCENE scene(&manager, &reader, nullptr);
    QCoreApplication::processEvents();
    for (auto _ : state)
    {
        scene.update_scene(6);
        state.PauseTiming();
        // The window's event loop polishes new items between redraws; a
        // scene left with tens of thousands unpolished removes each slowly.
        QCoreApplication::processEvents();
        scene.update_scene(1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    unsetenv("ZENTREL_DEVICE_DB");
}

}  // namespace

BENCHMARK(BM_OverviewAtZoomSix)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
