// The partial-reconfiguration step: one position at a time, each with an
// object of its own, while the ones before succeeded.
#include "pgme_algorithm_step.h"
#include "pgme_phase_clock.h"
#include "pgme_pr_family.h"

#include <memory>

namespace {

// The object from build only finds the positions. Each position then gets a fresh algorithm
// object, so no node handle, hub or last instruction carries over from one device to the next, and
// the first failure in run.result stops the rest.
class PGME_PR_STEP : public PGME_ALGORITHM_STEP<PGME_PR_FAMILY>
{
public:
    PGME_PR_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_PR) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        if (build(run) == nullptr || m_algorithm->n_active_pr(PGM_OP_PROGRAM) == 0)
            return;
        for (unsigned p : m_algorithm->get_active_pr_indices())
        {
            if (!run.result)
                return;
            std::unique_ptr<PGME_PR_FAMILY> pr(pgme_make_algorithm<PGME_PR_FAMILY>(m_step, run));
            run.result = reconfigure(*pr, p);
        }
    }

private:
    static bool reconfigure(PGME_PR_FAMILY& pr, unsigned p)
    {
        PGME_PHASE_CLOCK clock;
        bool ok = pr.init(p);
        pgme_msg_debug("PR initialization time : %.3f sec", clock.lap());
        if (ok)
        {
            ok = pr.program(p) != 0;
            pgme_msg_debug("PR programming time : %.3f sec", clock.lap());
        }
        // Runs even when init or program failed, since end is what closes the node and hubs that
        // init may have left open. A failed end fails the position too, even after a good program.
        const bool ended = pr.end(p);
        pgme_msg_debug("PR release time : %.3f sec", clock.lap());
        pgme_msg_debug("PR overall operation time : %.3f sec", clock.total());
        return ok && ended;
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_pr_step(PGME_RUN_CONTEXT&)
{
    return new PGME_PR_STEP;
}
