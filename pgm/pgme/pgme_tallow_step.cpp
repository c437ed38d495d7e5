// The older Tallow configuration-device step, taken only while the setting
// "PGME_REVERT_TALLOW_ALGO" asks for it: examine comes after program.
#include "pgme_algorithm_step.h"
#include "pgme_family_steps.h"
#include "pgme_isp_family.h"

#include "settings.h"

namespace {

class PGME_TALLOW_STEP : public PGME_ALGORITHM_STEP<PGME_ISP_FAMILY>
{
public:
    PGME_TALLOW_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_TALLOW) {}

    // With the setting off it returns before build, so this step creates no algorithm and leaves
    // the run's result alone.
    void run(PGME_RUN_CONTEXT& run) override
    {
        if (!cfg_is_on("PGME_REVERT_TALLOW_ALGO"))
            return;
        build(run);
        // Must stay ahead of the dereference of m_algorithm below, which relies on build having
        // succeeded.
        if (!live(run))
            return;
        PGME_ISP_FAMILY& tallow = *m_algorithm;
        // The result of init is stored first because the helpers that follow receive the run
        // together with a call they may or may not make.
        run.result = tallow.init(PGME_ALL_DEVICES);
        when_asked(run, PGME_ERASE_OR_PROGRAM, [&] { return tallow.erase(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_BLANK_CHECK, [&] { return tallow.blank_check(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_PROGRAM, [&] { return tallow.program(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_EXAMINE, [&] { return tallow.exam(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_VERIFY, [&] { return tallow.verify(PGME_ALL_DEVICES); });
    }

    // The result of end replaces whatever run left in run.result, and end is reached only when the
    // step serves a device.
    void finish(PGME_RUN_CONTEXT& run) override
    {
        if (serves_any())
            run.result = m_algorithm->end(PGME_ALL_DEVICES);
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_tallow_step(PGME_RUN_CONTEXT&)
{
    return new PGME_TALLOW_STEP;
}
