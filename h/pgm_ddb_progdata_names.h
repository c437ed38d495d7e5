// Names of the programming-data library: the user and configuration flash
// memories of the flash-FPGA family, its bit-vector kinds and the display
// names of its configuration schemes.
#pragma once

#include "pgm_ddb_records.h"

#pragma GCC visibility push(hidden)

inline const std::string PGMIO_UFM_STR = "UFM";
inline const std::string PGMIO_CFM_STR = "CFM";

// Unlike the other name tables it has no empty entry.
inline const std::array<std::string, 26> PGMIO_BIT_VECTOR_TYPE_NAME = pgm_ddb_names({
    "PGMIO OPTION FRAME", "PGMIO CBI OPTION FRAME", "PGMIO CFF FRAME",
    "PGMIO CORE FRAME", "PGMIO CORE HLC4 FRAME", "PGMIO POSTAMBLE FRAME",
    "PGMIO PADDING FRAME", "PGMIO GENERAL BV FRAME", "PGMIO FIF PR INST FORMAT",
    "PGMIO FIF PR INST BS", "PGMIO FIF PR INST BS MAP", "PGMIO FIF FRAME GENERAL INFO",
    "PGMIO FIF FRAME BODY", "PGMIO FIF FRAME MASK BS", "PGMIO FIF FRAME MASK BS MAP",
    "PGMIO CMF DESCRIPTOR", "PGMIO IO MAIN DESCRIPTOR", "PGMIO FPGA MAIN DESCRIPTOR",
    "PGMIO PR MAIN DESCRIPTOR", "PGMIO HPIO MAIN DESCRIPTOR", "PGMIO DCIO MAIN DESCRIPTOR",
    "PGMIO HPS MAIN DESCRIPTOR", "PGMIO TEST MAIN DESCRIPTOR", "PGMIO ASIC MAIN DESCRIPTOR",
    "PGMIO BITASM DATA", "PGMIO ENG CERT DATA",
});

// Display names indexed by PGMIO_CONFIG_SCHEME; constant data that needs no
// building. "With ERAM" and "with ERAM" both occur.
inline constexpr const char* PGMIO_CONFIG_SCHEME_STR[26] = {
    /*  0 */ "1-bit Passive Serial",
    /*  1 */ "2-bit Passive Serial",
    /*  2 */ "4-bit Passive Serial",
    /*  3 */ "8-bit Passive Serial",
    /*  4 */ "Passive Parallel Asynchronous",
    /*  5 */ "Passive Parallel Synchronous",
    /*  6 */ "Fast Passive Parallel",
    /*  7 */ "Active Serial",
    /*  8 */ "Active Parallel",
    /*  9 */ "Active Parallel Cascade",
    /* 10 */ "Passive Parallel x8",
    /* 11 */ "Passive Parallel x16",
    /* 12 */ "Passive Parallel x32",
    /* 13 */ "Active Serial x4",
    /* 14 */ "Internal Configuration",
    /* 15 */ "Single Internal Image",
    /* 16 */ "Single Internal Image With ERAM",
    /* 17 */ "Single Internal Compressed Image",
    /* 18 */ "Single Internal Compressed Image with ERAM",
    /* 19 */ "Dual Compressed Internal Images",
    /* 20 */ "AVST x8",
    /* 21 */ "AVST x16",
    /* 22 */ "AVST x32",
    /* 23 */ "SDMMC x4",
    /* 24 */ "SDMMC x8",
    /* 25 */ "Illegal Configuration Scheme",
};

#pragma GCC visibility pop
