// The run order's factories of the active-serial algorithm: the whole
// active-serial run, and the in-socket step.
#include "pgme_asc_algorithm.h"
#include "pgme_asc_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_asc_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_ASC_ALGORITHM(run.engine, run.chain, run.vji_chain, PGME_STEP_ACTIVE_SERIAL, run.mode);
}
