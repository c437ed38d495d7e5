// The shared option and setting tables and the named-boolean lookup.
//
// Include this header, not its parts: it builds the table groups in their
// fixed order (device-option strings, XML enumeration names, generator
// command names, alphabets, markers and flash kinds, device-parameter
// names, device-database names, bitstream names, setting lists, flash
// database names, programming-data names, algorithm-library names,
// key-provisioning keys), and a deliverable's own tables that follow the
// include are built after them. A unit builds its memory-accounting object
// before the include.
//
// The configuration-device model of the generator window adds its own
// tables from pfg_config_device_model_tables.h.
#pragma once

#include "bool_map.h"
#include "pgm_ddb_records.h"
#include "pgm_ddb_tables_mark.h"

#ifdef PGM_DDB_TABLES_LIFETIME_HOOK
#pragma GCC visibility push(hidden)
inline const PGM_DDB_TABLES_MARK pgm_ddb_tables_first_mark{PGM_DDB_TABLES_BUILD_STARTED,
                                                           PGM_DDB_TABLES_RELEASED};
#pragma GCC visibility pop
#endif

#include "pgm_ddb_device_option_strings.h"
#include "pgm_ddb_xml_enum.h"
#include "pgm_ddb_pfg_cmd.h"
#include "pgm_ddb_single_texts.h"
#include "pgm_ddb_npcf_names.h"
#include "pgm_ddb_device_db_names.h"
#include "pgm_ddb_bitstream_names.h"
#include "pgm_ddb_ini_lists.h"
#include "pgm_ddb_flash_db_names.h"
#include "pgm_ddb_progdata_names.h"
#include "pgm_ddb_algo_names.h"
#include "pgm_ddb_bkp_keys.h"

#ifdef PGM_DDB_TABLES_LIFETIME_HOOK
#pragma GCC visibility push(hidden)
inline const PGM_DDB_TABLES_MARK pgm_ddb_tables_last_mark{PGM_DDB_TABLES_BUILT,
                                                          PGM_DDB_TABLES_RELEASE_STARTED};
#pragma GCC visibility pop
#endif
