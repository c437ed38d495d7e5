// The calls of the NAND flash loader step and name query. Operations
// return non-zero on success.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

#include <string>
#include <vector>

class PGME_NPFL_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    // The positions whose element uses the NAND loader with an operation of
    // the mask; keeps them for get_active_npfl_indices.
    virtual unsigned n_active_npfl(unsigned mask, bool qpfl, bool npfl) = 0;
    virtual std::vector<unsigned> get_active_npfl_indices() = 0;
    virtual bool init(unsigned index) = 0;
    // program_follows: programming comes after the erase.
    virtual unsigned erase(unsigned index, bool program_follows) = 0;
    virtual unsigned exam(unsigned index) = 0;
    virtual unsigned blank_check(unsigned index) = 0;
    virtual unsigned program(unsigned index) = 0;
    virtual unsigned verify(unsigned index) = 0;
    virtual bool end(unsigned index) = 0;
    // "NAND_" and the density; "" when nothing is found.
    virtual std::string get_nand_string(unsigned position) = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_npfl_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_npfl_algorithm(PGME_RUN_CONTEXT& run);
