// The run order's factory of the Rendal algorithm.
#include "pgme_rendal_algorithm.h"
#include "pgme_rendal_family.h"

PGME_FAMILY_ALGORITHM* pgme_make_rendal_algorithm(PGME_RUN_CONTEXT& run)
{
    return new PGME_RENDAL_ALGORITHM(run.engine, run.jtag_chain, run.vji_chain);
}
