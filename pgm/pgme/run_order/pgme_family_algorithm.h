// What every family algorithm offers the run order, whatever its family:
// the participation count and the unlock of a failed run. Each family adds
// the operations its step calls in an interface of its own, derived from
// this one virtually, so one object may serve several families' calls.
//
// The registry holds a factory of the algorithm objects for each step
// (PGME_FAMILY_REGISTRY::set_algorithm); the step builds its objects from
// it over the run's context and deletes them at the end of the run.
#pragma once

#include "pgme_algorithm.h"

struct PGME_RUN_CONTEXT;

class PGME_FAMILY_ALGORITHM
{
public:
    virtual ~PGME_FAMILY_ALGORITHM() = default;
    // The elements that take part in an operation of the mask (index: one
    // position, or PGME_ALL_DEVICES). An algorithm answers it from the
    // table of families (PGME_FAMILY_REGISTRY::count for its step), so that
    // what it serves is what the run's check expects of it.
    virtual unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index) = 0;
    // Closes the opened devices (all: of every position).
    virtual bool unlock(bool all) = 0;

    // The count of a mask over the whole chain.
    unsigned count(unsigned mask) { return n_active(mask, false, false, PGME_ALL_DEVICES); }
};

// Builds a family's algorithm over the run; the caller owns the object.
using PGME_ALGORITHM_FACTORY = PGME_FAMILY_ALGORITHM* (*)(PGME_RUN_CONTEXT& run);
