// The four passes of the bridge to the algorithm library
// (PGME_SOFTCPU_BRIDGE_STEP): each step is the whole family.
#pragma once

#include "pgme_family_step.h"

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_bridge_init_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_bridge_first_pass_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_bridge_ufp_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_final_bridge_step(PGME_RUN_CONTEXT& run);
