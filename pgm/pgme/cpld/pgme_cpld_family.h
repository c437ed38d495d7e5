// The CPLD family (family 23) runs as the shared in-system-programming
// step (run_order/pgme_isp_step.h) and answers its calls (PGME_ISP_FAMILY).
#pragma once

#include "pgme_family_step.h"
#include "pgme_isp_family.h"

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_cpld_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_cpld_algorithm(PGME_RUN_CONTEXT& run);
