// The calls of the quad-SPI flash loader step and name query. Operations
// act on the one position set_active_device made active and return
// non-zero on success.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

#include <string>

class PGME_QPFL_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    // state: PGME_ALL_DEVICES (the default state); true when the position
    // takes part in the masked operation.
    virtual bool set_active_device(unsigned state, unsigned position, unsigned mask, unsigned flags) = 0;
    virtual bool init(unsigned position) = 0;
    virtual bool erase(unsigned position) = 0;
    virtual unsigned exam(unsigned position) = 0;
    virtual unsigned blank_check(unsigned position) = 0;
    virtual unsigned program(unsigned position) = 0;
    virtual unsigned verify(unsigned position) = 0;
    virtual bool end(unsigned position) = 0;
    // The quad-SPI flash behind the loader of the position; "" when none.
    virtual std::string read_jic_device_id(unsigned position) = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_qpfl_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_qpfl_algorithm(PGME_RUN_CONTEXT& run);
