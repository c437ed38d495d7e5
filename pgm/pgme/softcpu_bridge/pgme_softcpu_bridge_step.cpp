/*
 * Runs the bridge's work on a chain in four passes, one step object per pass, with run() choosing
 * the pass from the value given at construction. The init pass makes the algorithm through a
 * replaceable factory and leaves a pointer to it in the run context, where the later passes pick
 * it up. Passes report through run.result, and once it is false the later ones program nothing
 * more.
 */
#include "pgme_softcpu_bridge_step.h"

#include "pgme_algorithm.h"
#include "pgme_jtag_chain.h"
#include "pgme_softcpu_bridge_family.h"

#include <atomic>

namespace {

PGME_UNIFIED_ALGORITHM* make_unified_algorithm(PGME_PROGRAMMER* engine, PGME_CHAIN* chain)
{
    return new PGME_UNIFIED_ALGORITHM(engine, chain, engine->get_chain_id());
}

std::atomic<PGME_UNIFIED_ALGORITHM_FACTORY> g_unified_factory{&make_unified_algorithm};

// Engine types of the final passes, in their order; the last one decides
// the run.
constexpr unsigned FINAL_TYPES[] = {6, 4, 8, 10, 7, 5, 9, 12, 3};

}  // namespace

// Returns the factory that was in place so that a caller can put it back. With null set, init
// makes no bridge and leaves run.result as it was.
PGME_UNIFIED_ALGORITHM_FACTORY pgme_set_unified_algorithm_factory(PGME_UNIFIED_ALGORITHM_FACTORY factory)
{
    return g_unified_factory.exchange(factory);
}

PGME_FAMILY_STEP* pgme_make_bridge_init_step(PGME_RUN_CONTEXT&)
{
    return new PGME_SOFTCPU_BRIDGE_STEP(PGME_STEP_BRIDGE_INIT);
}

PGME_FAMILY_STEP* pgme_make_bridge_first_pass_step(PGME_RUN_CONTEXT&)
{
    return new PGME_SOFTCPU_BRIDGE_STEP(PGME_STEP_BRIDGE_FIRST_PASS);
}

PGME_FAMILY_STEP* pgme_make_bridge_ufp_step(PGME_RUN_CONTEXT&)
{
    return new PGME_SOFTCPU_BRIDGE_STEP(PGME_STEP_BRIDGE_UFP);
}

PGME_FAMILY_STEP* pgme_make_final_bridge_step(PGME_RUN_CONTEXT&)
{
    return new PGME_SOFTCPU_BRIDGE_STEP(PGME_STEP_FINAL_BRIDGE);
}

PGME_SOFTCPU_BRIDGE_STEP::PGME_SOFTCPU_BRIDGE_STEP(PGME_RUN_STEP step) : m_step(step) {}

void PGME_SOFTCPU_BRIDGE_STEP::run(PGME_RUN_CONTEXT& run)
{
    switch (m_step)
    {
    case PGME_STEP_BRIDGE_INIT: init(run); break;
    case PGME_STEP_BRIDGE_FIRST_PASS: first_pass(run, run.bridge); break;
    case PGME_STEP_BRIDGE_UFP: soft_cpu_flash(run, run.bridge); break;
    case PGME_STEP_FINAL_BRIDGE: final_passes(run); break;
    default: break;
    }
}

void PGME_SOFTCPU_BRIDGE_STEP::init(PGME_RUN_CONTEXT& run)
{
    const PGME_UNIFIED_ALGORITHM_FACTORY factory = g_unified_factory.load();
    if (factory == nullptr)
        return;
    m_bridge.reset(factory(run.engine, run.chain));
    // The step keeps ownership and the context only borrows, so this object must outlive the
    // passes that use run.bridge.
    run.bridge = m_bridge.get();
    run.result = m_bridge->init(PGME_ALL_DEVICES);
}

void PGME_SOFTCPU_BRIDGE_STEP::first_pass(PGME_RUN_CONTEXT& run, PGME_UNIFIED_ALGORITHM* bridge)
{
    if (!run.result || bridge == nullptr)
        return;
    bool changed = false;
    run.result = bridge->program(0, &changed, PGME_ALL_DEVICES) != 0;
    // Depends on the flag alone: a failed pass that sets it still gets a new jtag_chain, and
    // pointers to the old one dangle.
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
        // An SD/MMC card that did not take its work fails the run as a
        // serial flash does.
        run.result = bridge->program(2, nullptr, PGME_ALL_DEVICES) != 0 &&
                     bridge->program(13, nullptr, PGME_ALL_DEVICES) != 0;
        if (!run.result)
            return;
    }
    // Runs without a bridge too. The first element that fails ends the step, so type 11 is then
    // not run.
    for (PGM_CHAIN_ELEMENT* element : *run.chain)
        if (element->ufp_element && !run.engine->do_ufp(element, true))
        {
            run.result = false;
            return;
        }
    if (bridge != nullptr)
        run.result = bridge->program(11, nullptr, PGME_ALL_DEVICES) != 0;
}

void PGME_SOFTCPU_BRIDGE_STEP::final_passes(PGME_RUN_CONTEXT& run)
{
    PGME_UNIFIED_ALGORITHM* bridge = run.bridge;
    if (bridge == nullptr)
        return;
    // If type 8 fails, types 10 to 3 are skipped, but the removal after the loop still happens.
    for (unsigned type : FINAL_TYPES)
        if (run.result)
            run.result = bridge->program(type, nullptr, PGME_ALL_DEVICES) != 0;
    bridge->remove_pgmalgo_elements();
}
