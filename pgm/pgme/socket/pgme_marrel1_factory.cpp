// The run order's factory of the Marrel1 algorithm.
#include "pgme_builtin_algorithms.h"
#include "pgme_family_step.h"
#include "pgme_marrel1_algorithm.h"

PGME_FAMILY_ALGORITHM* pgme_make_marrel1_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_MARREL1_ALGORITHM(run.engine, run.chain, run.vji_chain);
}
