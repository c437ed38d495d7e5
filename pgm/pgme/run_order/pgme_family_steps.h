// The factories of the engine's own family steps, one per step id; the
// registry runs them for the families whose algorithms are registered.
#pragma once

#include "pgme_family_step.h"

PGME_FAMILY_STEP* pgme_make_sorvik_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_rendal_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_brelkii_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_cpld_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_marrel1_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_tallow_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_asc_socket_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_quenby_key_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_quenby_main_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_soln_tallow_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_sfl_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_qpfl_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_npfl_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_pfl_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_pr_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_ekp_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_active_serial_step(PGME_RUN_CONTEXT& run);
// The steps that are whole families of their own: the SRAM configuration
// (sram/) and the four passes of the bridge to the algorithm library
// (softcpu_bridge/).
PGME_FAMILY_STEP* pgme_make_sram_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_bridge_init_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_bridge_first_pass_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_bridge_ufp_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_STEP* pgme_make_final_bridge_step(PGME_RUN_CONTEXT& run);
