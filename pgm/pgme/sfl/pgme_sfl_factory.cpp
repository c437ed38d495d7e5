// The run order's factory of the serial flash loader algorithm.
#include "pgme_sfl_algorithm.h"
#include "pgme_sfl_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_sfl_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_SFL_ALGORITHM(run.engine, run.chain, run.vji_chain, run.pid);
}
