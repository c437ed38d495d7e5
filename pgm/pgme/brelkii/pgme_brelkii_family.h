// The calls of the Brelk II flash CPLD family step (families 44 and 63).
// Counting operations return the number of devices that succeeded.
#pragma once

#include "pgme_family_step.h"
#include "pgme_multi_device_family.h"

class PGME_BRELKII_FAMILY : public virtual PGME_MULTI_DEVICE_FAMILY
{
public:
    // instruction: 15 the normal read, 14 high-margin, 13 low-margin.
    virtual unsigned verify(unsigned index, PGM_INSTR_NAME instruction) = 0;
    virtual unsigned secure(unsigned index) = 0;
    virtual bool end(unsigned index) = 0;
    // Whether the programming data of the position is for an
    // automotive-grade device, which the stringent verify reads with both
    // margins.
    virtual bool is_automotive_grade(unsigned position) = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_brelkii_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_brelkii_algorithm(PGME_RUN_CONTEXT& run);
