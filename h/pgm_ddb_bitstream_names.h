// Bitstream vocabulary of the programming-data side: routing-block kinds,
// the flash areas and configuration-bit kinds of the flash-FPGA family, and
// the generic values of bitstream assembly. Index 0 of each table is empty.
#pragma once

#include "pgm_ddb_records.h"

#pragma GCC visibility push(hidden)

inline const std::string PGM_CONST_ENUM_CSV_MD5 = "f289814df190c7cc0a41f0fbb30d8b89";

inline const std::array<std::string, 76> PGM_RBA_TYPE_NAMES = pgm_ddb_names({
    /*   0 */ "", "CC_CS_0", "CC_CS_1", "CC_CS_2", "CC_CS_3", "CC_CS_4", "CC_CS_5", "CC_CS_6",
    /*   8 */ "CC_CS_VIO", "DS_DSP", "RT_DSPL", "RT_DSPR", "LA_LAB", "LA_MLAB", "RT_LABL", "RT_LABR",
    /*  16 */ "RT_MLABL", "RT_MLABR", "MM_M20K", "MM_M10K", "RT_M20KL", "RT_M20KR", "RT_M10KL", "RT_M10KR",
    /*  24 */ "RT_BUFL", "RT_BUFL_AND_BCAP", "RT_BUFL_AND_TCAP", "RT_BCAP_HIP_HIOL", "RT_BCAP_HIP_HIOR", "RT_BCAP_MLABX_ALL", "RT_TCAP_HIP_HIOL", "RT_TCAP_HIP_HIOR",
    /*  32 */ "RT_TCAP_LAB_HIOR_HHP", "RT_TCAP_MLABX_ALL", "RT_BUFLC", "RT_BUFRC", "RT_BUFR", "RT_HIOL", "RT_HIOR", "RT_HIOR_HIP",
    /*  40 */ "RT_VIO_DSP", "RT_VIO_LAB", "RT_VIO_LAB_PM", "RT_VIO_MLAB", "RT_VIO_M_LAB", "RT_VIO_M20K", "RT_VIO_M10K", "BF_LEFT_IO_AUX",
    /*  48 */ "BF_RIGHT_IO_AUX", "CC_TS_22BUF", "CC_TS_22BUF_RED", "CC_TS_BASE", "CC_TS_BASE_B_0", "CC_TS_BASE_B_1", "CC_TS_BASE_B_2", "CC_TS_BASE_T_0",
    /*  56 */ "CC_TS_BASE_T_1", "CC_TS_BASE_T_2", "CC_TS_SCLKMUX_0", "CC_TS_SCLKMUX_1", "CC_TS_SCLKMUX_2", "CC_TS_SCLKMUX_3", "CC_TS_SCLKMUX_4", "CC_TS_SCLKMUX_5",
    /*  64 */ "CC_TS_SCLKMUX_6", "CC_TS_SCLKMUX_7", "RT_HIOL_BOT_ALIGN", "RT_HIOL_CORE", "RT_HIOL_TOP_ALIGN", "RT_HIOR_BOT_ALIGN", "RT_HIOR_CORE", "RT_HIOR_TOP_ALIGN",
    /*  72 */ "RT_LABL_SHARED", "RT_M20KL_DSPL", "RT_M20KR_LABR", "TR_HLC4_AR",
});

// Indices 1 to 5 are the five flash sectors, in the order the on-chip flash
// lists them.
inline const std::array<std::string, 9> PGM_FLASH_BLOCK_TYPE_NAMES =
    pgm_ddb_names({"", "UFM1", "UFM0", "CFM2", "CFM1", "CFM0", "DSM", "MFM", "DONE_BITS"});

// 1 to 20 are reserved kinds; 42 is the bit of the remote-update mode that
// configures from CFM0 only.
inline const std::array<std::string, 43> PGM_ICB_TYPE_NAMES = pgm_ddb_names({
    /*   0 */ "", "RESERVED1", "RESERVED2", "RESERVED3", "RESERVED4", "RESERVED5", "RESERVED6", "RESERVED7",
    /*   8 */ "RESERVED8", "RESERVED9", "RESERVED10", "RESERVED11", "RESERVED12", "RESERVED13", "RESERVED14", "RESERVED15",
    /*  16 */ "RESERVED16", "RESERVED17", "RESERVED18", "RESERVED19", "RESERVED20", "AES_KEYS", "FALLBACK_ADDR", "EPOF_ONLY",
    /*  24 */ "TEST_DISABLE", "JTAG_SECURITY", "SPI_NSDM", "PROGRAM_DONE", "KEY_PROGRAM_SUCCESS", "ICB_PROGRAM_SUCCESS", "VERIFY_PROTECT", "TEST_ENABLE",
    /*  32 */ "WD_TIMEOUT_VALUE", "UWEN", "FORCE_SSMCLK_TO_ISMCLK", "FALLBACK", "CFM_ADD", "CFM_X2", "DELAY_ON", "POR_DLY",
    /*  40 */ "WP_EN", "WP_EN_SPI", "CFM0_ONLY",
});

// Order of the hard processor system's configuration, errors reported for
// an SRAM object file, split mode of the processor's debug access port.
inline const std::array<std::string, 21> PGM_BITASM_GENERIC_ENUM_TYPE_NAMES = pgm_ddb_names({
    /*   0 */ "", "HPS_CONFIG_ORDER_HPS_FIRST", "HPS_CONFIG_ORDER_HPS_AFTER_INIT_DONE", "HPS_CONFIG_ORDER_HPS_BY_FPGA", "SOF_FILE_ERROR_POF_ERROR", "SOF_FILE_ERROR_INCOMPLETE_POWER_MANAGEMENT", "SOF_FILE_ERROR_INCOMPLETE_HPS_HANDOFF", "SOF_FILE_ERROR_INCOMPLETE_HPS_BOOTLOADER",
    /*   8 */ "SOF_FILE_ERROR_NOT_SUPPORTED", "SOF_FILE_ERROR_NOT_ENABLED", "SOF_FILE_ERROR_PRSEC_ERROR", "SOF_FILE_ERROR_REV4", "SOF_FILE_ERROR_REV5", "SOF_FILE_ERROR_REV6", "SOF_FILE_ERROR_REV7", "SOF_FILE_ERROR_REV8",
    /*  16 */ "SOF_FILE_ERROR_REV9", "SOF_FILE_ERROR_REV10", "HPS_DAP_SPLIT_MODE_DISABLED", "HPS_DAP_SPLIT_MODE_USE_SDM_PINS", "HPS_DAP_SPLIT_MODE_USE_HPS_PINS",
});

inline const PGM_DDB_TYPE_MAP_ROW<std::string> PGM_SUPPORTED_ENUM_TYPE_MAP[] = {
    pgm_ddb_type_map_row(PGM_RBA_TYPE_NAMES),
    pgm_ddb_type_map_row(PGM_FLASH_BLOCK_TYPE_NAMES),
    pgm_ddb_type_map_row(PGM_ICB_TYPE_NAMES),
    pgm_ddb_type_map_row(PGM_BITASM_GENERIC_ENUM_TYPE_NAMES),
};

#pragma GCC visibility pop
