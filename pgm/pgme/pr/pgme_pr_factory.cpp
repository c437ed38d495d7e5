// The run order's factory of the partial-reconfiguration algorithm: the
// run's client id names the debug-hub hardware.
#include "pgme_pr_algorithm.h"
#include "pgme_pr_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_pr_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_PR_ALGORITHM(run.engine, run.jtag_chain, run.vji_chain, run.pid);
}
