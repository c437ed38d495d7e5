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
// numbers (its file-type catalogue); the tables take them from there.
namespace pfg_db_fio
{
constexpr FIO_FILE_TYPE IN_HEX = FIO_FILE_TYPE_HEX;    // hexadecimal data file (.hex)
constexpr FIO_FILE_TYPE IN_BIN = FIO_FILE_TYPE_BIN;    // binary data file (.bin)
constexpr FIO_FILE_TYPE IN_SOF = FIO_FILE_TYPE_SOF;    // SRAM object file
constexpr FIO_FILE_TYPE IN_POF = FIO_FILE_TYPE_POF;    // programmer object file
constexpr FIO_FILE_TYPE IN_RBF = FIO_FILE_TYPE_RBF;    // raw binary file
constexpr FIO_FILE_TYPE IN_MSF = FIO_FILE_TYPE_MSF;    // mask settings file
constexpr FIO_FILE_TYPE IN_PMSF = FIO_FILE_TYPE_PMSF;   // partial-masked SRAM object file
constexpr FIO_FILE_TYPE IN_EKP = FIO_FILE_TYPE_EKP;   // encryption key programming file
constexpr FIO_FILE_TYPE IN_ZKY = FIO_FILE_TYPE_ZKY;   // root public key file
constexpr FIO_FILE_TYPE IN_ZEK = FIO_FILE_TYPE_ZEK;   // encryption key file
constexpr FIO_FILE_TYPE IN_FUSE = FIO_FILE_TYPE_FUSE;  // fuse file
// Two further programming-file types of a device chain, whose roles the
// file layer defines.
constexpr FIO_FILE_TYPE IN_CHAIN_TYPE_74 = 74;
constexpr FIO_FILE_TYPE IN_CHAIN_TYPE_98 = 98;
}  // namespace pfg_db_fio
