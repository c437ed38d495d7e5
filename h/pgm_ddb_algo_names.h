// Name prefixes and procedure names of the algorithm library's unified
// STAPL programs.
#pragma once

#include "pgm_ddb_records.h"

#pragma GCC visibility push(hidden)

inline const std::string PGMALGO_JAM_COND_COMMON_DATA = "USE_UNI_COMMON_API_DATA";
inline const std::string PGMALGO_JAM_COND_COMMON_API = "USE_UNI_COMMON_API";
inline const std::string PGMALGO_JAM_COND_DATA_PREFIX = "USE_UNI_API_DATA_";
inline const std::string PGMALGO_JAM_COND_API_PREFIX = "USE_UNI_API_";
inline const std::string PGMALGO_JAM_PROC_ALGO_PREFIX = "DO_UNI_ALGO_";
inline const std::string PGMALGO_JAM_PROC_API_PREFIX = "DO_UNI_API_";
inline const std::string PGMALGO_JAM_PROC_ACT_PREFIX = "DO_UNI_ACT_";
inline const std::string PGMALGO_JAM_BOOL_ACT_PREFIX = "BOOL_DO_UNI_ACT_";

// Unified-API procedure names and their short codes; the last row is the
// "UNKNOWN" row.
inline const std::array<JSTR_MAP_ELEMENT, 26> JSTR_MAP = pgm_ddb_jstr_rows({
    {"DO_UNI_API_ACCESS_DR", "J60"},
    {"DO_UNI_API_ACCESS_IR", "J51"},
    {"DO_UNI_API_CHECK_FLASH_DEV_ID", "J160"},
    {"DO_UNI_API_COPY_FLASH_DATA_TO_CACHE", "J36"},
    {"DO_UNI_API_GET_ACTIVE_FLASH_INDEX", "J139"},
    {"DO_UNI_API_GET_FLASH_BYPASS_DATA", "J37"},
    {"DO_UNI_API_GET_FLASH_DATA", "J148"},
    {"DO_UNI_API_GET_FLASH_MAIN_SHA_DATA", "J38"},
    {"DO_UNI_API_GET_FLASH_MAIN_SHA_EMPTY_DATA", "J40"},
    {"DO_UNI_API_GET_FLASH_PARTITION_SIZE", "J43"},
    {"DO_UNI_API_GET_FLASH_PARTITION_S_ADDR", "J42"},
    {"DO_UNI_API_GET_FLASH_SHA", "J143"},
    {"DO_UNI_API_GET_FLASH_SUB_SHA_DATA", "J39"},
    {"DO_UNI_API_GET_FLASH_SUB_SHA_EMPTY_DATA", "J41"},
    {"DO_UNI_API_GET_FUSE_BANK_INFO", "J172"},
    {"DO_UNI_API_GET_FUSE_DATA_OFFSET", "J184"},
    {"DO_UNI_API_GET_FUSE_ROW_INFO", "J180"},
    {"DO_UNI_API_INIT_DR_BUFFER", "J52"},
    {"DO_UNI_API_SCAN_COMMAND", "J76"},
    {"DO_UNI_API_SCAN_PROGRESS_CHAIN", "J112"},
    {"DO_UNI_API_SCAN_RESPONSE", "J84"},
    {"DO_UNI_API_SDM2MM_READ", "J131"},
    {"DO_UNI_API_SDM2MM_WRITE", "J127"},
    {"DO_UNI_API_SEND_PACKET", "J75"},
    {"DO_UNI_API_SEND_HLC10_PROGRAM_DATA", "J114"},
    {"UNKNOWN", "UNKNOWN"},
});

#pragma GCC visibility pop
