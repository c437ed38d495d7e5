// The calls of the block-based configuration-device step (family 64 while
// the older Tallow algorithm is not asked for). set_active_device marks
// the devices of an operation and counts them (active_count); the
// operations must return that count.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

class PGME_SOLN_TALLOW_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    virtual bool init(unsigned index) = 0;
    virtual void set_second_pass(bool second) = 0;
    virtual bool set_active_device(unsigned index, unsigned mask, bool quiet) = 0;
    virtual unsigned active_count() = 0;
    virtual bool erase(unsigned index) = 0;
    virtual unsigned blank_check(unsigned index) = 0;
    virtual unsigned program(unsigned index) = 0;
    virtual unsigned exam(unsigned index) = 0;
    virtual unsigned verify(unsigned index) = 0;
    virtual bool end(unsigned index) = 0;
    virtual bool unlock_chain() = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_soln_tallow_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_soln_tallow_algorithm(PGME_RUN_CONTEXT& run);
