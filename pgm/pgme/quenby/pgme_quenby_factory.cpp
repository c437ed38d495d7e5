// The run order's factories of the Quenby algorithm: the key-programming
// instance and the plain one.
#include "pgme_jtag_chain.h"
#include "pgme_quenby_algorithm.h"
#include "pgme_quenby_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_quenby_key_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_QUENBY_ALGORITHM(run.engine, &run.jtag_chain->get_elements(), run.vji_chain, run.pid, true);
}

PGME_FAMILY_ALGORITHM* pgme_make_quenby_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_QUENBY_ALGORITHM(run.engine, &run.jtag_chain->get_elements(), run.vji_chain, run.pid, false);
}
