// The run order's factory of the NAND flash loader algorithm.
#include "pgme_npfl_algorithm.h"
#include "pgme_npfl_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_npfl_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_NPFL_ALGORITHM(run.engine, run.chain, run.vji_chain, run.pid);
}
