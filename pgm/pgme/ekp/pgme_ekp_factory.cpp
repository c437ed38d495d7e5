// The run order's factory of the key-programming algorithm.
#include "pgme_ekp_algorithm.h"
#include "pgme_ekp_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_ekp_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_JTAG_EKP_ALGORITHM(run.engine, run.jtag_chain, run.vji_chain);
}
