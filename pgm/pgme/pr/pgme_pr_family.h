// The calls of the partial-reconfiguration step, one position at a time.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

#include <vector>

class PGME_PR_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    // The elements with a partial-reconfiguration image whose operation
    // mask equals mask; keeps their positions.
    virtual unsigned n_active_pr(unsigned mask) = 0;
    virtual std::vector<unsigned> get_active_pr_indices() = 0;
    virtual bool init(unsigned position) = 0;
    // Non-zero on success.
    virtual unsigned program(unsigned position) = 0;
    virtual bool end(unsigned position) = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_pr_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_pr_algorithm(PGME_RUN_CONTEXT& run);
