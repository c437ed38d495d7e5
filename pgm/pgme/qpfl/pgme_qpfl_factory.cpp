// The run order's factory of the quad-SPI flash loader algorithm.
#include "pgme_qpfl_algorithm.h"
#include "pgme_qpfl_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_qpfl_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_QPFL_ALGORITHM(run.engine, run.chain, run.vji_chain);
}
