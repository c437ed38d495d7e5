// PGME_SOFTCPU_BRIDGE_STEP: the four bridge steps of the family run order.
// The bridge to the outside algorithm library is built by the first step and
// kept for the run: its init, its first pass (after which a changed chain
// gets a new scan object), the passes around the soft-CPU flash elements
// and the final passes, after which the elements it added are removed. The
// soft-CPU flash step hands every element marked as soft-CPU flash, in chain
// order, to PGME_SOFTCPU_FLASH_BRIDGE.
#pragma once

#include "pgme_family_step.h"
#include "pgme_unified_algorithm.h"

#include <memory>

// How a run builds its bridge to the algorithm library: by default every
// run gets a PGME_UNIFIED_ALGORITHM over its chain; null runs without one.
using PGME_UNIFIED_ALGORITHM_FACTORY = PGME_UNIFIED_ALGORITHM* (*)(PGME_PROGRAMMER* engine,
                                                                   PGME_CHAIN* chain);

// Sets the factory (null: none); returns the one before.
PGME_UNIFIED_ALGORITHM_FACTORY pgme_set_unified_algorithm_factory(PGME_UNIFIED_ALGORITHM_FACTORY factory);

class PGME_SOFTCPU_BRIDGE_STEP : public PGME_FAMILY_STEP
{
public:
    explicit PGME_SOFTCPU_BRIDGE_STEP(PGME_RUN_STEP step);
    void run(PGME_RUN_CONTEXT& run) override;

private:
    void init(PGME_RUN_CONTEXT& run);
    void first_pass(PGME_RUN_CONTEXT& run, PGME_UNIFIED_ALGORITHM* bridge);
    void soft_cpu_flash(PGME_RUN_CONTEXT& run, PGME_UNIFIED_ALGORITHM* bridge);
    void final_passes(PGME_RUN_CONTEXT& run);

    PGME_RUN_STEP m_step;
    // The first step's bridge, kept for the run's later steps.
    std::unique_ptr<PGME_UNIFIED_ALGORITHM> m_bridge;
};
