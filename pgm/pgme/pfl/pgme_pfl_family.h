// The calls of the parallel (CFI) flash loader step and name queries.
// Counting operations return the number of flashes that succeeded.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

#include <string>
#include <vector>

class PGME_PFL_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    // The positions whose element uses the parallel loader with an
    // operation of the mask; keeps them for get_active_pfl_indices.
    virtual unsigned n_active_pfl(unsigned mask, bool qpfl, bool npfl) = 0;
    virtual std::vector<unsigned> get_active_pfl_indices() = 0;
    virtual bool init(unsigned position) = 0;
    // pass false erases the file's areas, true programs them.
    virtual unsigned program(unsigned position, bool pass) = 0;
    virtual unsigned exam(unsigned position) = 0;
    // pass true verifies, false blank-checks.
    virtual unsigned verify(unsigned position, bool pass) = 0;
    virtual bool end(unsigned position) = 0;
    virtual unsigned get_n_cfi_flash(unsigned position) = 0;
    // "CFI_" and the density ("2*CFI_" for a pair); "" when none is found.
    virtual std::string get_cfi_string(unsigned position) = 0;
    virtual void get_cfi_string_list(std::vector<std::string>* names, unsigned position, unsigned n_flash) = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_pfl_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_pfl_algorithm(PGME_RUN_CONTEXT& run);
