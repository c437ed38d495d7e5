// The engine's load-time objects in their fixed order (see the header).
// They all stand in this one unit, whose objects are built in definition
// order and destroyed in reverse.
#include "pgme_startup_tables.h"

#include "memtrack.h"

namespace {

const MEM_INITIALIZER mem_initializer("PGME");

}  // namespace

#define PGM_DDB_MODULE_TAG "PGME"
#include "pgm_ddb_struct_auto_export.h"

#include "pgme_msgs.h"

// The source is the table's header line: the column names below joined by
// commas, with its line end.
const std::string PGMDEV_FLASH_INFO_CSV_MD5 = "3c113c794a48fc58ca4bdea35e229a11";

const std::string m_name_list[PGMDEV_FLASH_INFO_COLUMN_COUNT] = {
    "manufacturer_name", "device_name",        "silicon_id",        "memory_id",         "memory_id_index",
    "memory_type",       "memory_type_index",  "mfc_id",            "mfc_id_index",      "velmont_id",
    "default_dev",       "ini",                "extended_mode",     "micron_flow",       "spansion_flow",
    "startup_protected", "aai_mode",           "flag_status",       "die_count",         "device_bit_size",
    "device_sector_byte", "half_size",         "byte4_addressing",  "bulk_erase_time",   "sec_erase_time",
    "program_utime",     "protection_mask",    "protection_value",  "unprotect_value",   "protection_division",
    "bottom_value",      "sdm_support",        "asc_voltage",
};

namespace {

// Registers the E, I and W ids with their post types while the library is
// loaded; built last, destroyed first.
MSG_ID_REGISTRAR pgme_msg_id_registrar(pgme_msg_ids, pgme_msg_id_types, PGME_MSG_ID_COUNT);

}  // namespace
