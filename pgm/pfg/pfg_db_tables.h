// The three tables of the generator parameter database and their builders,
// private to the library: PFG_DB (pfg_db.cpp) builds each table once when the
// library is loaded and is the only reader.
#pragma once

#include "pfg_db_cmd_param_data.h"
#include "pfg_db_config_mode_data.h"
#include "pfg_db_output_file_type_data.h"
#include "pfg_db_table.h"

typedef PFG_DB_TABLE<PGMIO_CONFIG_SCHEME, PFG_DB_CONFIG_MODE_DATA> PFG_DB_CONFIG_MODE_DB;
typedef PFG_DB_TABLE<PFG_FILE_TYPE, PFG_DB_OUTPUT_FILE_TYPE_DATA> PFG_DB_OUTPUT_FILE_TYPE_DB;
typedef PFG_DB_TABLE<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM, PFG_DB_CMD_PARAM_DATA> PFG_DB_CMD_PARAM_DB;

PFG_DB_CONFIG_MODE_DB pfg_db_build_config_mode_table();
PFG_DB_OUTPUT_FILE_TYPE_DB pfg_db_build_output_file_type_table();
PFG_DB_CMD_PARAM_DB pfg_db_build_cmd_param_table();

// File types of the file layer that the rows name. The layer owns the
// numbers; the tables keep them as they are.
namespace pfg_db_fio
{
constexpr FIO_FILE_TYPE IN_HEX = 40;    // hexadecimal data file (.hex)
constexpr FIO_FILE_TYPE IN_BIN = 54;    // binary data file (.bin)
constexpr FIO_FILE_TYPE IN_SOF = 75;    // SRAM object file
constexpr FIO_FILE_TYPE IN_POF = 76;    // programmer object file
constexpr FIO_FILE_TYPE IN_RBF = 82;    // raw binary file
constexpr FIO_FILE_TYPE IN_MSF = 83;    // mask settings file
constexpr FIO_FILE_TYPE IN_PMSF = 85;   // partial-masked SRAM object file
constexpr FIO_FILE_TYPE IN_EKP = 103;   // encryption key programming file
constexpr FIO_FILE_TYPE IN_ZKY = 210;   // root public key file
constexpr FIO_FILE_TYPE IN_ZEK = 211;   // encryption key file
constexpr FIO_FILE_TYPE IN_FUSE = 212;  // fuse file
// Two further programming-file types of a device chain, whose roles the
// file layer defines.
constexpr FIO_FILE_TYPE IN_CHAIN_TYPE_74 = 74;
constexpr FIO_FILE_TYPE IN_CHAIN_TYPE_98 = 98;
}  // namespace pfg_db_fio
