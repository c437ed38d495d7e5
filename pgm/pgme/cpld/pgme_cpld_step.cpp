// The CPLD step (family 23): erase first, then examine, blank-check,
// program and verify, each compared with its count.
#include "pgme_cpld_family.h"
#include "pgme_isp_step.h"

PGME_FAMILY_STEP* pgme_make_cpld_step(PGME_RUN_CONTEXT&)
{
    return new PGME_ISP_STEP(PGME_STEP_CPLD, {PGM_OP_EXAMINE, PGM_OP_BLANK_CHECK, PGM_OP_PROGRAM, PGM_OP_VERIFY});
}
