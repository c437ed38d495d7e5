// One click on a box of the programmer window's device tree, offscreen: the
// click and the two full refreshes that follow it (every row's texts and
// eight boxes, each asking its legal mask again) over 32 devices with 4 CFI
// flashes of 8 pages behind each (1,184 rows). Goal: under 50 ms a click.
#include "pgm_device.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_manager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int k_devices = 32;
constexpr int k_flashes = 4;
constexpr int k_pages = 8;
constexpr double k_goal_ms = 50;

PGM_CHAIN_ELEMENT* loader_with_flashes()
{
    auto* element = new PGM_CHAIN_ELEMENT(PGM_DEVICE_INDEX::lookup_device("ZT1A", nullptr));
    for (int flash = 0; flash < k_flashes; ++flash)
    {
        element->setup_cfi_child_device("CFI_512Mb", 0, flash == 0);
        element->set_child_filename(element->get_n_children(PGM_POF_BLOCK_FLASH) - 1, "pages.pof");
        for (int page = 0; page < k_pages; ++page)
            element->setup_child_device("ZT16", 0, false);
    }
    return element;
}

void BM_DeviceTreeBoxClick(benchmark::State& state)
{
    PGMWQ_MANAGER manager(nullptr);
    PGMWQ_DEVICE_TREE_MODEL model;
    PGMWQ_DEVICE_TREE tree(&manager, &model, nullptr);
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    for (int device = 0; device < k_devices; ++device)
        chain.push_back(loader_with_flashes());
    tree.add_device_chain(chain);
    const QModelIndex flash = model.index(0, 0, model.index(0, 0));
    const QModelIndex program = flash.sibling(flash.row(), PGMWQ_DEVICE_TREE::FIRST_CHECKBOX_COLUMN);
    for (auto _ : state)
        tree.on_update_device_tree_mask(program);
    state.counters["rows"] = model.get_total_count();
    state.counters["goal_ms"] = k_goal_ms;
    model.remove_all_items(false);
}
BENCHMARK(BM_DeviceTreeBoxClick)->Unit(benchmark::kMillisecond);

}  // namespace
