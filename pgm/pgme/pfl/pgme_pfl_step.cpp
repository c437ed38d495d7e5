// The parallel (CFI) flash loader step: one loader position at a time,
// each with an object of its own, while the ones before succeeded. Erase
// and program are the two passes of program, blank-check and verify the
// two of verify. Each position times its phases for the debug trace.
#include "pgme_algorithm_step.h"
#include "pgme_pfl_family.h"
#include "pgme_phase_clock.h"

#include <memory>

namespace {

class PGME_PFL_STEP : public PGME_ALGORITHM_STEP<PGME_PFL_FAMILY>
{
public:
    PGME_PFL_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_PFL) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        if (build(run) == nullptr)
            return;
        const unsigned loaders = m_algorithm->n_active_pfl(PGME_ALL_OPERATIONS, false, false);
        if (loaders + run.npfl_loaders == 0)
            return;
        for (unsigned p : m_algorithm->get_active_pfl_indices())
        {
            if (!run.result)
                return;
            std::unique_ptr<PGME_PFL_FAMILY> loader(pgme_make_algorithm<PGME_PFL_FAMILY>(m_step, run));
            run.result = run_loader(*loader, p);
        }
    }

private:
    // One operation when the position has it, timed; it must return expected
    // (the count of the mask when expected is 0).
    template <class OPERATION>
    static void timed(PGME_PFL_FAMILY& pfl, unsigned mask, unsigned p, bool& ok, PGME_PHASE_CLOCK& clock,
                      const char* line, OPERATION operation, unsigned expected = 0)
    {
        const unsigned count = pfl.n_active(mask, false, false, p);
        if (count == 0)
            return;
        if (ok)
            ok = operation() == (expected != 0 ? expected : count);
        pgme_msg_debug(line, clock.lap());
    }

    static bool run_loader(PGME_PFL_FAMILY& pfl, unsigned p)
    {
        PGME_PHASE_CLOCK clock;
        bool ok = pfl.init(p);
        pgme_msg_debug("PFL initialization time    : %.3f", clock.lap());
        timed(pfl, PGME_ERASE_OR_PROGRAM, p, ok, clock, "PFL flash erasure time     : %.3f",
              [&] { return pfl.program(p, false); });
        timed(pfl, PGM_OP_EXAMINE, p, ok, clock, "PFL flash examination time : %.3f", [&] { return pfl.exam(p); }, 1);
        timed(pfl, PGM_OP_BLANK_CHECK, p, ok, clock, "PFL flash blank check time : %.3f",
              [&] { return pfl.verify(p, false); });
        timed(pfl, PGM_OP_PROGRAM, p, ok, clock, "PFL flash programming time : %.3f",
              [&] { return pfl.program(p, true); });
        timed(pfl, PGM_OP_VERIFY, p, ok, clock, "PFL flash verification time: %.3f",
              [&] { return pfl.verify(p, true); });
        const bool ended = pfl.end(p);
        pgme_msg_debug("PFL release time           : %.3f", clock.lap());
        pgme_msg_debug("PFL overall operation time : %.3f", clock.total());
        return ok && ended;
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_pfl_step(PGME_RUN_CONTEXT&)
{
    return new PGME_PFL_STEP;
}
