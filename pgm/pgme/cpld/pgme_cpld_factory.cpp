// The run order's factory of the Marrel2 algorithm.
#include "pgme_cpld_algorithm.h"
#include "pgme_cpld_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_cpld_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_CPLD_ALGORITHM(run.engine, run.jtag_chain, run.vji_chain, run.quiet_open);
}
