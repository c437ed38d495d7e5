#include "pgme_builtin_algorithms.h"

PGME_ALGORITHM_FACTORY pgme_builtin_algorithm(PGME_RUN_STEP step)
{
    switch (step)
    {
    // The Marrel1 configuration device in the socket (socket/).
    case PGME_STEP_MARREL1: return pgme_make_marrel1_algorithm;
    // Marrel2 configuration devices (cpld/).
    case PGME_STEP_CPLD: return pgme_make_cpld_algorithm;
    // Brelk II and Brelk V flash CPLDs (brelkii/).
    case PGME_STEP_BRELKII: return pgme_make_brelkii_algorithm;
    // Serial flash behind the loader (sfl/).
    case PGME_STEP_SFL: return pgme_make_sfl_algorithm;
    // Design-security key programming (ekp/).
    case PGME_STEP_EKP: return pgme_make_ekp_algorithm;
    // Partial reconfiguration through the PR controller (pr/).
    case PGME_STEP_PR: return pgme_make_pr_algorithm;
    // Tallow and Marrele enhanced configuration devices (tallow/).
    case PGME_STEP_SOLN_TALLOW: return pgme_make_soln_tallow_algorithm;
    // The older Tallow algorithm, while "PGME_REVERT_TALLOW_ALGO" is on (tallow/).
    case PGME_STEP_TALLOW: return pgme_make_tallow_algorithm;
    // CFI parallel flash behind the parallel flash loader (pfl/).
    case PGME_STEP_PFL: return pgme_make_pfl_algorithm;
    // Quad-SPI flash behind the quad-SPI flash loader (qpfl/).
    case PGME_STEP_QPFL: return pgme_make_qpfl_algorithm;
    // NAND flash behind the NAND flash loader (npfl/).
    case PGME_STEP_NPFL: return pgme_make_npfl_algorithm;
    // Rendal word-line CPLDs (rendal/).
    case PGME_STEP_RENDAL: return pgme_make_rendal_algorithm;
    // Serial configuration flash on the cable's active-serial port (asc/).
    case PGME_STEP_ACTIVE_SERIAL: return pgme_make_asc_algorithm;
    // Quenby flash FPGAs: key programming and the flash (quenby/).
    case PGME_STEP_QUENBY_KEY: return pgme_make_quenby_key_algorithm;
    case PGME_STEP_QUENBY_MAIN: return pgme_make_quenby_algorithm;
    // Sorvik CPLDs in the socket or through STAPL files (socket/).
    case PGME_STEP_SORVIK: return pgme_make_sorvik_algorithm;
    default: return nullptr;
    }
}
