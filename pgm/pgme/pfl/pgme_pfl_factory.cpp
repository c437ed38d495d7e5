// The run order's factory of the parallel flash loader algorithm.
#include "pgme_pfl_algorithm.h"
#include "pgme_pfl_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_pfl_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_PFL_ALGORITHM(run.engine, run.chain, run.vji_chain, run.pid);
}
