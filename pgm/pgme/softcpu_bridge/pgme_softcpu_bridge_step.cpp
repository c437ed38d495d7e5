#include "pgme_softcpu_bridge_step.h"

#include "pgme_algorithm.h"
#include "pgme_jtag_chain.h"
#include "pgme_softcpu_flash_bridge.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

std::atomic<PGME_UNIFIED_ALGORITHM_FACTORY> g_unified_factory{nullptr};

// The bridge of each run in progress, from its first step to its last.
std::mutex g_bridges_mutex;
std::map<const PGME_RUN_CONTEXT*, std::unique_ptr<PGME_UNIFIED_ALGORITHM>> g_bridges;

PGME_UNIFIED_ALGORITHM* bridge_of(const PGME_RUN_CONTEXT& run)
{
    std::lock_guard<std::mutex> lock(g_bridges_mutex);
    const auto found = g_bridges.find(&run);
    return found != g_bridges.end() ? found->second.get() : nullptr;
}

std::unique_ptr<PGME_UNIFIED_ALGORITHM> take_bridge(const PGME_RUN_CONTEXT& run)
{
    std::lock_guard<std::mutex> lock(g_bridges_mutex);
    std::unique_ptr<PGME_UNIFIED_ALGORITHM> bridge;
    const auto found = g_bridges.find(&run);
    if (found != g_bridges.end())
    {
        bridge = std::move(found->second);
        g_bridges.erase(found);
    }
    return bridge;
}

template <PGME_RUN_STEP STEP>
PGME_FAMILY_STEP* make_step(PGME_RUN_CONTEXT&)
{
    return new PGME_SOFTCPU_BRIDGE_STEP(STEP);
}

// Engine types of the final passes, in their order; the last one decides
// the run.
constexpr unsigned FINAL_TYPES[] = {6, 4, 8, 10, 7, 5, 9, 12, 3};

const struct REGISTRAR
{
    REGISTRAR() { PGME_SOFTCPU_BRIDGE_STEP::register_steps(); }
} g_registrar;

}  // namespace

PGME_UNIFIED_ALGORITHM_FACTORY pgme_set_unified_algorithm_factory(PGME_UNIFIED_ALGORITHM_FACTORY factory)
{
    return g_unified_factory.exchange(factory);
}

void PGME_SOFTCPU_BRIDGE_STEP::register_steps()
{
    PGME_FAMILY_REGISTRY::set(PGME_STEP_BRIDGE_INIT, &make_step<PGME_STEP_BRIDGE_INIT>);
    PGME_FAMILY_REGISTRY::set(PGME_STEP_BRIDGE_FIRST_PASS, &make_step<PGME_STEP_BRIDGE_FIRST_PASS>);
    PGME_FAMILY_REGISTRY::set(PGME_STEP_BRIDGE_UFP, &make_step<PGME_STEP_BRIDGE_UFP>);
    PGME_FAMILY_REGISTRY::set(PGME_STEP_FINAL_BRIDGE, &make_step<PGME_STEP_FINAL_BRIDGE>);
}

PGME_SOFTCPU_BRIDGE_STEP::PGME_SOFTCPU_BRIDGE_STEP(PGME_RUN_STEP step) : m_step(step) {}

void PGME_SOFTCPU_BRIDGE_STEP::run(PGME_RUN_CONTEXT& run)
{
    switch (m_step)
    {
    case PGME_STEP_BRIDGE_INIT: init(run); break;
    case PGME_STEP_BRIDGE_FIRST_PASS: first_pass(run, bridge_of(run)); break;
    case PGME_STEP_BRIDGE_UFP: soft_cpu_flash(run, bridge_of(run)); break;
    case PGME_STEP_FINAL_BRIDGE: final_passes(run); break;
    default: break;
    }
}

void PGME_SOFTCPU_BRIDGE_STEP::init(PGME_RUN_CONTEXT& run)
{
    const PGME_UNIFIED_ALGORITHM_FACTORY factory = g_unified_factory.load();
    if (factory == nullptr)
        return;
    std::unique_ptr<PGME_UNIFIED_ALGORITHM> bridge(factory(run.engine, run.chain));
    run.result = bridge->init(PGME_ALL_DEVICES);
    std::lock_guard<std::mutex> lock(g_bridges_mutex);
    g_bridges[&run] = std::move(bridge);
}

void PGME_SOFTCPU_BRIDGE_STEP::first_pass(PGME_RUN_CONTEXT& run, PGME_UNIFIED_ALGORITHM* bridge)
{
    if (!run.result || bridge == nullptr)
        return;
    bool changed = false;
    run.result = bridge->program(0, &changed, PGME_ALL_DEVICES) != 0;
    if (changed)
    {
        delete run.jtag_chain;
        run.jtag_chain = new PGME_JTAG_CHAIN(*run.chain);
    }
}

void PGME_SOFTCPU_BRIDGE_STEP::soft_cpu_flash(PGME_RUN_CONTEXT& run, PGME_UNIFIED_ALGORITHM* bridge)
{
    if (!run.result)
        return;
    if (bridge != nullptr)
    {
        run.result = bridge->program(2, nullptr, PGME_ALL_DEVICES) != 0;
        if (!run.result)
            return;
        bridge->program(13, nullptr, PGME_ALL_DEVICES);
    }
    for (PGM_CHAIN_ELEMENT* element : *run.chain)
        if (element->ufp_element && !PGME_SOFTCPU_FLASH_BRIDGE::do_ufp(*run.engine, element, true))
        {
            run.result = false;
            return;
        }
    if (bridge != nullptr)
        run.result = bridge->program(11, nullptr, PGME_ALL_DEVICES) != 0;
}

void PGME_SOFTCPU_BRIDGE_STEP::final_passes(PGME_RUN_CONTEXT& run)
{
    std::unique_ptr<PGME_UNIFIED_ALGORITHM> bridge = take_bridge(run);
    if (bridge == nullptr)
        return;
    for (unsigned type : FINAL_TYPES)
        if (run.result)
            run.result = bridge->program(type, nullptr, PGME_ALL_DEVICES) != 0;
    bridge->remove_pgmalgo_elements();
}
