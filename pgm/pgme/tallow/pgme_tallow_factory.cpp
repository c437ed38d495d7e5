// The run order's factory of the older Tallow algorithm.
#include "pgme_tallow_algorithm.h"
#include "pgme_tallow_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_tallow_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_TALLOW_ALGORITHM(run.engine, run.jtag_chain, run.vji_chain, run.quiet_open);
}
