// The NAND flash loader step: one loader runs over the whole chain;
// several run one at a time, each with an object of its own, while the
// ones before succeeded. Each run times its phases for the debug trace.
#include "pgme_algorithm_step.h"
#include "pgme_npfl_family.h"
#include "pgme_phase_clock.h"

#include <memory>

namespace {

class PGME_NPFL_STEP : public PGME_ALGORITHM_STEP<PGME_NPFL_FAMILY>
{
public:
    PGME_NPFL_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_NPFL) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        if (build(run) == nullptr)
            return;
        const unsigned loaders = m_algorithm->n_active_npfl(PGME_ALL_OPERATIONS, false, true);
        run.npfl_loaders = loaders;
        if (loaders == 1)
        {
            if (count(*m_algorithm, PGME_ALL_OPERATIONS, PGME_ALL_DEVICES) != 0 && run.result)
                run.result = run_loader(*m_algorithm, PGME_ALL_DEVICES);
            return;
        }
        if (loaders == 0)
            return;
        for (unsigned p : m_algorithm->get_active_npfl_indices())
        {
            if (!run.result)
                return;
            std::unique_ptr<PGME_NPFL_FAMILY> loader(pgme_make_algorithm<PGME_NPFL_FAMILY>(m_step, run));
            run.result = run_loader(*loader, p);
        }
    }

private:
    static unsigned count(PGME_NPFL_FAMILY& npfl, unsigned mask, unsigned p) { return npfl.n_active(mask, false, true, p); }

    // One operation when the loader has it, timed; ok stays its success.
    template <class OPERATION>
    static void timed(PGME_NPFL_FAMILY& npfl, unsigned mask, unsigned p, bool& ok, PGME_PHASE_CLOCK& clock,
                      const char* line, OPERATION operation)
    {
        if (count(npfl, mask, p) == 0)
            return;
        if (ok)
            ok = operation() != 0;
        pgme_msg_debug(line, clock.lap());
    }

    static bool run_loader(PGME_NPFL_FAMILY& npfl, unsigned p)
    {
        PGME_PHASE_CLOCK clock;
        bool ok = npfl.init(p);
        pgme_msg_debug("NPFL initialization time    : %.3f sec", clock.lap());
        const bool programs = count(npfl, PGM_OP_PROGRAM, p) != 0;
        timed(npfl, PGME_ERASE_OR_PROGRAM, p, ok, clock, "NPFL flash erasure time     : %.3f sec",
              [&] { return npfl.erase(p, programs); });
        timed(npfl, PGM_OP_EXAMINE, p, ok, clock, "NPFL flash examination time : %.3f sec",
              [&] { return npfl.exam(p); });
        timed(npfl, PGM_OP_BLANK_CHECK, p, ok, clock, "NPFL flash blank check time : %.3f sec",
              [&] { return npfl.blank_check(p); });
        timed(npfl, PGM_OP_PROGRAM, p, ok, clock, "NPFL flash programming time : %.3f sec",
              [&] { return npfl.program(p); });
        timed(npfl, PGM_OP_VERIFY, p, ok, clock, "NPFL flash verification time: %.3f sec",
              [&] { return npfl.verify(p); });
        const bool ended = npfl.end(p);
        pgme_msg_debug("NPFL release time           : %.3f sec", clock.lap());
        pgme_msg_debug("NPFL overall operation time : %.3f sec", clock.total());
        return ok && ended;
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_npfl_step(PGME_RUN_CONTEXT&)
{
    return new PGME_NPFL_STEP;
}
