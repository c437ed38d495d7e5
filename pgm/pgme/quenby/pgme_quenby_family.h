// The calls of the flash-FPGA family steps (family 67): key programming
// and the main step. Blocks: 0 the configuration bits, 1 to 5 the flash
// blocks. The checking operations return non-zero on success; exam returns
// the position it read, PGME_ALL_DEVICES on failure.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

class PGME_QUENBY_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    virtual bool init(unsigned index) = 0;
    virtual bool program_key(unsigned index) = 0;
    virtual void check_icb_bits() = 0;
    virtual bool check_speedmode() = 0;
    virtual bool speedmode(unsigned index) = 0;
    // Whether a device has an operation of the mask in those blocks.
    virtual bool check_active(unsigned mask, unsigned index, unsigned first_block, unsigned last_block) = 0;
    virtual bool erase(unsigned index) = 0;
    virtual unsigned blank_check(unsigned index) = 0;
    virtual unsigned program(unsigned index, unsigned first_block, unsigned last_block) = 0;
    virtual unsigned verify(unsigned index, PGM_INSTR_NAME instruction) = 0;
    virtual unsigned exam(unsigned index) = 0;
    virtual void exam_end(unsigned position) = 0;
    virtual bool special_end(bool done, unsigned index) = 0;
    virtual bool end(unsigned index) = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_quenby_key_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_quenby_main_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_quenby_key_algorithm(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_quenby_algorithm(PGME_RUN_CONTEXT& run);
