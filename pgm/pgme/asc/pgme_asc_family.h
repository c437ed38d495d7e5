// The calls of active-serial programming of a serial configuration flash
// (family 10): the whole active-serial run, and the in-socket step. Each
// returns true on success.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

class PGME_ASC_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    virtual bool init() = 0;
    virtual bool enable_4byte_addressing() = 0;
    virtual bool kelsq_initialize() = 0;
    virtual bool check_block_protection() = 0;
    virtual bool erase() = 0;
    virtual bool exam() = 0;
    virtual bool blank_check() = 0;
    virtual bool program() = 0;
    virtual bool verify() = 0;
    virtual bool disable_4byte_addressing() = 0;
    virtual bool end() = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_asc_socket_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_active_serial_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_asc_algorithm(PGME_RUN_CONTEXT& run);
