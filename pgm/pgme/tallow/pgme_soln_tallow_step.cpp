// The block-based configuration-device step (family 64 unless the older
// algorithm is asked for): up to two passes, the second only after a
// successful first; each operation must handle every device
// set_active_device marked for it. The chain is unlocked in every case.
#include "pgme_algorithm_step.h"
#include "pgme_soln_tallow_family.h"

#include "settings.h"

namespace {

class PGME_SOLN_TALLOW_STEP : public PGME_ALGORITHM_STEP<PGME_SOLN_TALLOW_FAMILY>
{
public:
    PGME_SOLN_TALLOW_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_SOLN_TALLOW) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        if (cfg_is_on("PGME_REVERT_TALLOW_ALGO"))
            return;
        build(run);
        if (!live(run))
            return;
        run.result = m_algorithm->init(PGME_ALL_DEVICES);
        for (bool second : {false, true})
            if (run.result)
                run_pass(run, second);
        m_algorithm->unlock_chain();
    }

private:
    void run_pass(PGME_RUN_CONTEXT& run, bool second)
    {
        PGME_SOLN_TALLOW_FAMILY& tallow = *m_algorithm;
        const unsigned all = PGME_ALL_DEVICES;
        tallow.set_second_pass(second);
        if (tallow.set_active_device(all, PGME_ERASE_OR_PROGRAM, false) && !(run.result = tallow.erase(all)))
            return;
        const bool handled = each_marked(PGM_OP_BLANK_CHECK, [&] { return tallow.blank_check(all); }) &&
                             each_marked(PGM_OP_PROGRAM, [&] { return tallow.program(all); }) &&
                             each_marked(PGM_OP_EXAMINE, [&] { return tallow.exam(all); }) &&
                             each_marked(PGM_OP_VERIFY, [&] { return tallow.verify(all); });
        run.result = handled && tallow.end(all);
    }

    // The operation handled every device marked for its mask.
    template <class OPERATION>
    bool each_marked(unsigned mask, OPERATION operation)
    {
        if (!m_algorithm->set_active_device(PGME_ALL_DEVICES, mask, false))
            return true;
        const unsigned marked = m_algorithm->active_count();
        return operation() == marked;
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_soln_tallow_step(PGME_RUN_CONTEXT&)
{
    return new PGME_SOLN_TALLOW_STEP;
}
