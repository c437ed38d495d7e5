// The family algorithms built into the engine join the registry when a
// programmer is made (no static initialisers); an algorithm that a caller
// registered stays.
#include "pgme_builtin_algorithms.h"

#include "pgme_family_step.h"
#include "pgme_sfl_algorithm.h"

namespace {

// Serial flash behind the loader.
PGME_FAMILY_ALGORITHM* make_sfl(PGME_RUN_CONTEXT& run)
{
    return new PGME_SFL_ALGORITHM(run.engine, run.chain, run.vji_chain, run.pid);
}

void join(PGME_RUN_STEP step, PGME_ALGORITHM_FACTORY factory)
{
    if (PGME_FAMILY_REGISTRY::get_algorithm(step) == nullptr)
        PGME_FAMILY_REGISTRY::set_algorithm(step, factory);
}

}  // namespace

void pgme_join_builtin_algorithms()
{
    // Serial flash loader.
    join(PGME_STEP_SFL, &make_sfl);
}
