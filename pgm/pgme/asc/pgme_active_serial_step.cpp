// The whole run of active-serial mode: prepare the flash, check its block
// protection before an erase, then examine, blank-check, program and
// verify, and end only when every step succeeded. The pipeline unlocks the
// algorithm after a failure.
#include "pgme_algorithm_step.h"
#include "pgme_asc_family.h"

namespace {

class PGME_ACTIVE_SERIAL_STEP : public PGME_ALGORITHM_STEP<PGME_ASC_FAMILY>
{
public:
    PGME_ACTIVE_SERIAL_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_ACTIVE_SERIAL) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        if (build(run) == nullptr)
            return;
        PGME_ASC_FAMILY& asc = *m_algorithm;
        run.result = asc.init() && asc.enable_4byte_addressing() && asc.kelsq_initialize();
        if (run.result && asc.count(PGME_ERASE_OR_PROGRAM) != 0)
            run.result = asc.check_block_protection() && asc.erase();
        when_asked(run, PGM_OP_EXAMINE, [&] { return asc.exam(); });
        when_asked(run, PGM_OP_BLANK_CHECK, [&] { return asc.blank_check(); });
        when_asked(run, PGM_OP_PROGRAM, [&] { return asc.program(); });
        when_asked(run, PGM_OP_VERIFY, [&] { return asc.verify(); });
        run.result = run.result && asc.disable_4byte_addressing() && asc.end();
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_active_serial_step(PGME_RUN_CONTEXT&)
{
    return new PGME_ACTIVE_SERIAL_STEP;
}
