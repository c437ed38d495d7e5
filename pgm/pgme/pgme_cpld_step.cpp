// The CPLD step (family 23): all devices at once, erase first, then
// examine, blank-check, program and verify, each compared with its count.
#include "pgme_algorithm_step.h"
#include "pgme_family_steps.h"
#include "pgme_isp_family.h"

namespace {

class PGME_CPLD_STEP : public PGME_ALGORITHM_STEP<PGME_ISP_FAMILY>
{
public:
    PGME_CPLD_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_CPLD) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        build(run);
        if (!live(run))
            return;
        PGME_ISP_FAMILY& cpld = *m_algorithm;
        run.result = cpld.init(PGME_ALL_DEVICES);
        when_asked(run, PGME_ERASE_OR_PROGRAM, [&] { return cpld.erase(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_EXAMINE, [&] { return cpld.exam(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_BLANK_CHECK, [&] { return cpld.blank_check(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_PROGRAM, [&] { return cpld.program(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_VERIFY, [&] { return cpld.verify(PGME_ALL_DEVICES); });
    }

    void finish(PGME_RUN_CONTEXT& run) override
    {
        if (serves_any())
            run.result = m_algorithm->end(PGME_ALL_DEVICES);
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_cpld_step(PGME_RUN_CONTEXT&)
{
    return new PGME_CPLD_STEP;
}
