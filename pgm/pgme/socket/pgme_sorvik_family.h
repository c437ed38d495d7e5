// The calls of the socket-programmed CPLD family step (families 39 and
// 42): a JTAG run programs through the device's STAPL program, an
// in-socket run takes the operations one by one. Each returns true on
// success.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

class PGME_SORVIK_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    virtual bool program_with_jam_file() = 0;
    virtual bool init() = 0;
    virtual bool erase() = 0;
    virtual bool blank_check() = 0;
    virtual bool program() = 0;
    virtual bool verify() = 0;
    virtual bool secure() = 0;
    virtual bool end() = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_sorvik_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_sorvik_algorithm(PGME_RUN_CONTEXT& run);
