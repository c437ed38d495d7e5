// The flash-FPGA family's main step. The configuration bits (block 0) are
// programmed last, after the flash blocks are verified; a device the fast
// helper-image mode handles whole takes that mode alone. Every other path
// ends with special_end and end, a failure with the done bits left clear;
// an examine alone ends with exam_end.
#include "pgme_algorithm_step.h"
#include "pgme_quenby_family.h"

namespace {

constexpr PGM_INSTR_NAME VERIFY_NORMAL = PGM_INSTR_NAME(15);
constexpr unsigned CONFIGURATION_BITS = 0;
constexpr unsigned FIRST_FLASH_BLOCK = 1;
constexpr unsigned LAST_BLOCK = 5;

class PGME_QUENBY_MAIN_STEP : public PGME_ALGORITHM_STEP<PGME_QUENBY_FAMILY>
{
public:
    PGME_QUENBY_MAIN_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_QUENBY_MAIN) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        build(run);
        if (!live(run))
            return;
        PGME_QUENBY_FAMILY& quenby = *m_algorithm;
        if (!quenby.init(PGME_ALL_DEVICES))
            return fail(run);
        quenby.check_icb_bits();
        if (quenby.check_speedmode())
        {
            run.result = quenby.speedmode(PGME_ALL_DEVICES);
            return;
        }
        if (!run_blocks())
            return fail(run);
        if (asked(PGM_OP_EXAMINE, CONFIGURATION_BITS, LAST_BLOCK))
        {
            const unsigned read = quenby.exam(PGME_ALL_DEVICES);
            if (read == PGME_ALL_DEVICES)
                return fail(run);
            // A device programmed in the same run still needs its done
            // entries, or it would start nothing after a run that passed.
            if (asked(PGM_OP_PROGRAM, CONFIGURATION_BITS, CONFIGURATION_BITS))
                run.result = quenby.special_end(true, PGME_ALL_DEVICES);
            else
                quenby.exam_end(read);
        }
        else
            // Quenby: done entries that did not take fail the run.
            run.result = quenby.special_end(true, PGME_ALL_DEVICES);
        quenby.end(PGME_ALL_DEVICES);
    }

private:
    bool asked(unsigned mask, unsigned first, unsigned last)
    {
        return m_algorithm->check_active(mask, PGME_ALL_DEVICES, first, last);
    }

    // Erase, blank-check, the flash blocks, verify, the configuration bits.
    bool run_blocks()
    {
        PGME_QUENBY_FAMILY& quenby = *m_algorithm;
        const unsigned all = PGME_ALL_DEVICES;
        if (asked(PGME_ERASE_OR_PROGRAM, CONFIGURATION_BITS, LAST_BLOCK) && !quenby.erase(all))
            return false;
        if (asked(PGM_OP_BLANK_CHECK, CONFIGURATION_BITS, LAST_BLOCK) && quenby.blank_check(all) == 0)
            return false;
        if (asked(PGM_OP_PROGRAM, FIRST_FLASH_BLOCK, LAST_BLOCK) &&
            quenby.program(all, FIRST_FLASH_BLOCK, LAST_BLOCK) == 0)
            return false;
        if (asked(PGM_OP_PROGRAM | PGM_OP_VERIFY, CONFIGURATION_BITS, LAST_BLOCK) &&
            quenby.verify(all, VERIFY_NORMAL) == 0)
            return false;
        return !asked(PGM_OP_PROGRAM, CONFIGURATION_BITS, CONFIGURATION_BITS) ||
               quenby.program(all, CONFIGURATION_BITS, CONFIGURATION_BITS) != 0;
    }

    void fail(PGME_RUN_CONTEXT& run)
    {
        run.result = false;
        m_algorithm->special_end(false, PGME_ALL_DEVICES);
        m_algorithm->end(PGME_ALL_DEVICES);
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_quenby_main_step(PGME_RUN_CONTEXT&)
{
    return new PGME_QUENBY_MAIN_STEP;
}
