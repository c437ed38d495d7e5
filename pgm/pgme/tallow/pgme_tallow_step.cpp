// The older Tallow configuration-device step, taken only while the setting
// "PGME_REVERT_TALLOW_ALGO" asks for it: examine comes after program.
#include "pgme_isp_step.h"
#include "pgme_tallow_family.h"

PGME_FAMILY_STEP* pgme_make_tallow_step(PGME_RUN_CONTEXT&)
{
    return new PGME_ISP_STEP(PGME_STEP_TALLOW, {PGM_OP_BLANK_CHECK, PGM_OP_PROGRAM, PGM_OP_EXAMINE, PGM_OP_VERIFY},
                             "PGME_REVERT_TALLOW_ALGO");
}
