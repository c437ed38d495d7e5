// The run order's factory of the Marrel2 algorithm.
#include "pgme_builtin_algorithms.h"
#include "pgme_cpld_algorithm.h"

PGME_FAMILY_ALGORITHM* pgme_make_cpld_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_CPLD_ALGORITHM(run.engine, run.jtag_chain, run.vji_chain, run.quiet_open);
}
