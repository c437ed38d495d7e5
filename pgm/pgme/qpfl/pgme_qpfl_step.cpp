// The quad-SPI flash loader step: position by position, each position's
// operations as set_active_device admits them, then the position's
// default state again and its end.
#include "pgme_algorithm_step.h"
#include "pgme_qpfl_family.h"

namespace {

// Goes where set_active_device otherwise takes a flash offset, and so selects the whole device
// rather than one window.
constexpr unsigned DEFAULT_STATE = PGME_ALL_DEVICES;
constexpr unsigned EVERY_LOADER_OPERATION =
    PGM_OP_ERASE | PGM_OP_BLANK_CHECK | PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_EXAMINE;

class PGME_QPFL_STEP : public PGME_ALGORITHM_STEP<PGME_QPFL_FAMILY>
{
public:
    PGME_QPFL_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_QPFL) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        if (build(run) == nullptr || run.chain->empty() || !run.result ||
            m_algorithm->n_active(PGME_ALL_OPERATIONS, true, false, PGME_ALL_DEVICES) == 0)
            return;
        // A failure at one position keeps the later ones from starting.
        for (unsigned i = 0; i < run.chain->size() && run.result; ++i)
            run_position(run, i);
    }

private:
    // Not a pure query: it also sets the selection that the next qpfl call works on.
    bool admits(unsigned i, unsigned mask) { return m_algorithm->set_active_device(DEFAULT_STATE, i, mask, 0); }

    void run_position(PGME_RUN_CONTEXT& run, unsigned i)
    {
        PGME_QPFL_FAMILY& qpfl = *m_algorithm;
        // Returning here leaves run.result as it was, so the loop goes on to the next position.
        if (qpfl.n_active(PGME_ALL_OPERATIONS, true, false, i) == 0 || !admits(i, EVERY_LOADER_OPERATION))
            return;
        // An operation that isn't admitted counts as passed, and the first failure skips the rest.
        // A position asking only for Program still enters erase, through PGME_ERASE_OR_PROGRAM.
        run.result = qpfl.init(i) && (!admits(i, PGME_ERASE_OR_PROGRAM) || qpfl.erase(i)) &&
                     (!admits(i, PGM_OP_EXAMINE) || qpfl.exam(i) != 0) &&
                     (!admits(i, PGM_OP_BLANK_CHECK) || qpfl.blank_check(i) != 0) &&
                     (!admits(i, PGM_OP_PROGRAM) || qpfl.program(i) != 0) &&
                     (!admits(i, PGM_OP_VERIFY) || qpfl.verify(i) != 0);
        // The last admits call may have narrowed or refused the selection, so the full one is
        // restored before end, after a failure too.
        if (!admits(i, EVERY_LOADER_OPERATION))
            PGME_INTERNAL_ERROR("qpfl.set_active_device(DEFAULT_STATE, active, PGM_OP_ERASE | PGM_OP_BLANK_CHECK | "
                                "PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_EXAMINE)");
        qpfl.end(i);
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_qpfl_step(PGME_RUN_CONTEXT&)
{
    return new PGME_QPFL_STEP;
}
