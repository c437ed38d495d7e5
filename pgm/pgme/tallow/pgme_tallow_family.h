// The older algorithm of the plain Tallow devices (family 64 when it is
// asked for) runs as the shared in-system-programming step
// (run_order/pgme_isp_step.h) and answers its calls (PGME_ISP_FAMILY).
#pragma once

#include "pgme_family_step.h"
#include "pgme_isp_family.h"

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_tallow_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_tallow_algorithm(PGME_RUN_CONTEXT& run);
