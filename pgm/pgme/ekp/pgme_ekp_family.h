// The calls of the key-programming step: program returns the number of
// devices whose key was programmed.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

class PGME_EKP_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    virtual unsigned program(unsigned index) = 0;
    virtual bool end(unsigned index) = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_ekp_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_ekp_algorithm(PGME_RUN_CONTEXT& run);
