// PGME_UNIFIED_ALGORITHM: what the run order asks of the bridge to the
// outside algorithm library, whose numbered engine types run passes over
// the chain (and may remove and reinsert chain elements). That library is
// not part of this system here; a run uses the bridge only when a factory
// is set, and otherwise holds no elements the library would serve.
#pragma once

#include "pgme_programmer.h"

class PGME_UNIFIED_ALGORITHM
{
public:
    virtual ~PGME_UNIFIED_ALGORITHM() = default;
    virtual bool init(unsigned position) = 0;
    // Non-zero on success; chain_changed (when given) is set when the pass
    // changed the chain vector.
    virtual int program(unsigned engine_type, bool* chain_changed, unsigned position) = 0;
    virtual void remove_pgmalgo_elements() = 0;
};

using PGME_UNIFIED_ALGORITHM_FACTORY = PGME_UNIFIED_ALGORITHM* (*)(PGME_PROGRAMMER* engine,
                                                                   PGME_CHAIN* chain);

// Sets how a run builds the bridge (null: none); returns the one before.
PGME_UNIFIED_ALGORITHM_FACTORY pgme_set_unified_algorithm_factory(PGME_UNIFIED_ALGORITHM_FACTORY factory);
