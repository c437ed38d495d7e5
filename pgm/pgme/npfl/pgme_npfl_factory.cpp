// The run order's factory of the NAND flash loader algorithm.
#include "pgme_builtin_algorithms.h"
#include "pgme_npfl_algorithm.h"

PGME_FAMILY_ALGORITHM* pgme_make_npfl_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_NPFL_ALGORITHM(run.engine, run.chain, run.vji_chain, run.pid);
}
