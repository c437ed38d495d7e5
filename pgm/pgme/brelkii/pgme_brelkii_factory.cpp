// The run order's factory of the Brelk II algorithm.
#include "pgme_brelkii_algorithm.h"
#include "pgme_brelkii_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_brelkii_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_BRELKII_ALGORITHM(run.engine, run.jtag_chain, run.vji_chain, run.quiet_open);
}
