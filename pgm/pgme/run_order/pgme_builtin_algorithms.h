// The family algorithms built into the engine: the factory of each step's
// algorithm that has joined the run order. The registry answers with it
// until a caller sets another (tests replace or take out a family with
// PGME_FAMILY_REGISTRY::set_algorithm).
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_family_step.h"

// Null for a step without a built-in algorithm.
PGME_ALGORITHM_FACTORY pgme_builtin_algorithm(PGME_RUN_STEP step);

// The built-in algorithms' factories, each in its family's folder.
PGME_FAMILY_ALGORITHM* pgme_make_cpld_algorithm(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_marrel1_algorithm(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_sfl_algorithm(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_ekp_algorithm(PGME_RUN_CONTEXT& run);
// Brelk II and Brelk V flash CPLDs.
PGME_FAMILY_ALGORITHM* pgme_make_brelkii_algorithm(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_pr_algorithm(PGME_RUN_CONTEXT& run);
// Tallow and Marrele enhanced configuration devices.
PGME_FAMILY_ALGORITHM* pgme_make_soln_tallow_algorithm(PGME_RUN_CONTEXT& run);
// The older algorithm of the plain Tallow devices.
PGME_FAMILY_ALGORITHM* pgme_make_tallow_algorithm(PGME_RUN_CONTEXT& run);
// CFI parallel flash behind the parallel flash loader (pfl/).
PGME_FAMILY_ALGORITHM* pgme_make_pfl_algorithm(PGME_RUN_CONTEXT& run);
// Quad-SPI flash behind the quad-SPI flash loader (qpfl/).
PGME_FAMILY_ALGORITHM* pgme_make_qpfl_algorithm(PGME_RUN_CONTEXT& run);
// NAND flash behind the NAND flash loader (npfl/).
PGME_FAMILY_ALGORITHM* pgme_make_npfl_algorithm(PGME_RUN_CONTEXT& run);
// Rendal word-line CPLDs (rendal/).
PGME_FAMILY_ALGORITHM* pgme_make_rendal_algorithm(PGME_RUN_CONTEXT& run);
// Serial configuration flash on the cable's active-serial port (asc/).
PGME_FAMILY_ALGORITHM* pgme_make_asc_algorithm(PGME_RUN_CONTEXT& run);
// Quenby flash FPGAs: the key-programming and the plain instance (quenby/).
PGME_FAMILY_ALGORITHM* pgme_make_quenby_key_algorithm(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_quenby_algorithm(PGME_RUN_CONTEXT& run);
// Sorvik CPLDs in the socket or through STAPL files (socket/).
PGME_FAMILY_ALGORITHM* pgme_make_sorvik_algorithm(PGME_RUN_CONTEXT& run);
