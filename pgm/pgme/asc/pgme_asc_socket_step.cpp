// Active serial in a socket: an in-socket run programs the serial
// configuration device through the active-serial algorithm; its end comes
// with the other families' ends.
#include "pgme_algorithm_step.h"
#include "pgme_asc_family.h"

namespace {

class PGME_ASC_SOCKET_STEP : public PGME_ALGORITHM_STEP<PGME_ASC_FAMILY>
{
public:
    PGME_ASC_SOCKET_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_ASC_SOCKET) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        build(run);
        if (run.mode != PGM_IN_SOCKET || !live(run))
            return;
        PGME_ASC_FAMILY& asc = *m_algorithm;
        run.result = asc.init();
        when_asked(run, PGME_ERASE_OR_PROGRAM, [&] { return asc.erase(); });
        when_asked(run, PGM_OP_EXAMINE, [&] { return asc.exam(); });
        when_asked(run, PGM_OP_BLANK_CHECK, [&] { return asc.blank_check(); });
        when_asked(run, PGM_OP_PROGRAM, [&] { return asc.program(); });
        when_asked(run, PGM_OP_VERIFY, [&] { return asc.verify(); });
    }

    void finish(PGME_RUN_CONTEXT& run) override
    {
        if (run.mode == PGM_IN_SOCKET && serves_any())
            run.result = m_algorithm->end();
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_asc_socket_step(PGME_RUN_CONTEXT&)
{
    return new PGME_ASC_SOCKET_STEP;
}
