// The SRAM configuration over JTAG: the engine's step is the whole family,
// which builds its algorithm itself.
#pragma once

#include "pgme_family_step.h"

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_sram_step(PGME_RUN_CONTEXT& run);
