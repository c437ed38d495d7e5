// The run order's factory of the Marrel1 algorithm.
#include "pgme_family_step.h"
#include "pgme_marrel1_algorithm.h"
#include "pgme_marrel1_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_marrel1_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_MARREL1_ALGORITHM(run.engine, run.chain, run.vji_chain);
}
