// The calls of the Rendal CPLD family step (families 38, 40, 41), made
// device by device: the counting operations return 1 when the device at
// the position succeeded.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

class PGME_RENDAL_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    virtual bool init(unsigned index) = 0;
    virtual unsigned read_silicon_id(unsigned index) = 0;
    virtual bool erase(unsigned index) = 0;
    virtual unsigned blank_check(unsigned index) = 0;
    virtual unsigned program(unsigned index) = 0;
    virtual unsigned exam(unsigned index) = 0;
    virtual unsigned verify(unsigned index) = 0;
    // Reads the programmed word lines back with the margin reads.
    virtual bool program_verify(unsigned index) = 0;
    virtual unsigned secure(unsigned index) = 0;
    virtual bool release_device_lock(unsigned index) = 0;
    virtual bool end(unsigned index) = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_rendal_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_rendal_algorithm(PGME_RUN_CONTEXT& run);
