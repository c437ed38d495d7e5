// The run order's factory of the Tallow and Marrele algorithm.
#include "pgme_soln_tallow_algorithm.h"
#include "pgme_soln_tallow_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_soln_tallow_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_SOLN_TALLOW_ALGORITHM(run.engine, run.jtag_chain, run.vji_chain, run.quiet_open);
}
