// The configuration-mode table: one row for each of the 16 configuration
// schemes the generator knows, in the order the generator offers them. Six
// modes are not offered; they keep their output types but have no
// configuration-device family and no project-file name.
//
// Fields of a row: enabled, output file types, configuration-device
// families, project-file name.
#include "pfg_db_tables.h"

PFG_DB_CONFIG_MODE_DB pfg_db_build_config_mode_table()
{
    PFG_DB_CONFIG_MODE_DB table;
    // "1-bit Passive Serial"
    table.add(PGMIO_PS_X1,
              {true, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_PRRBF_FILE_TYPE, PFG_POF_FILE_TYPE,
                      PFG_MAP_FILE_TYPE},
               {DEV_FAMILY_ASC, DEV_FAMILY_ORBISK_CFI}, PGM_COMMON_XML_ENUM_PS});
    // "2-bit Passive Serial"
    table.add(PGMIO_PS_X2,
              {false, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_PRRBF_FILE_TYPE, PFG_POF_FILE_TYPE,
                       PFG_MAP_FILE_TYPE},
               {}, PGM_COMMON_XML_ENUM__INVALID__});
    // "4-bit Passive Serial"
    table.add(PGMIO_PS_X4,
              {false, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_PRRBF_FILE_TYPE, PFG_POF_FILE_TYPE,
                       PFG_MAP_FILE_TYPE},
               {}, PGM_COMMON_XML_ENUM__INVALID__});
    // "8-bit Passive Serial"
    table.add(PGMIO_PS_X8,
              {false, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_PRRBF_FILE_TYPE, PFG_POF_FILE_TYPE,
                       PFG_MAP_FILE_TYPE},
               {}, PGM_COMMON_XML_ENUM__INVALID__});
    // "Active Parallel"
    table.add(PGMIO_AP,
              {false, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_POF_FILE_TYPE, PFG_MAP_FILE_TYPE},
               {}, PGM_COMMON_XML_ENUM__INVALID__});
    // "Active Serial"
    table.add(PGMIO_AS,
              {true, {PFG_JIC_FILE_TYPE, PFG_POF_FILE_TYPE, PFG_RPD_FILE_TYPE, PFG_PRRBF_FILE_TYPE,
                      PFG_CVP_CORE_RBF_FILE_TYPE, PFG_HPS_CORE_RBF_FILE_TYPE, PFG_PERIPH_JIC_FILE_TYPE,
                      PFG_PERIPH_POF_FILE_TYPE, PFG_PERIPH_RPD_FILE_TYPE, PFG_MAP_FILE_TYPE, PFG_SEC_RPD_FILE_TYPE},
               {DEV_FAMILY_ASC}, PGM_COMMON_XML_ENUM_ASX1});
    // "Active Serial x4"
    table.add(PGMIO_AS_X4,
              {true, {PFG_JIC_FILE_TYPE, PFG_POF_FILE_TYPE, PFG_RPD_FILE_TYPE, PFG_PRRBF_FILE_TYPE,
                      PFG_CVP_CORE_RBF_FILE_TYPE, PFG_HPS_CORE_RBF_FILE_TYPE, PFG_PERIPH_JIC_FILE_TYPE,
                      PFG_PERIPH_POF_FILE_TYPE, PFG_PERIPH_RPD_FILE_TYPE, PFG_MAP_FILE_TYPE, PFG_SEC_RPD_FILE_TYPE,
                      PFG_HELPER_RBF_FILE_TYPE},
               {DEV_FAMILY_ASC}, PGM_COMMON_XML_ENUM_ASX4});
    // "AVST x8"
    table.add(PGMIO_AVST_X8,
              {true, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_POF_FILE_TYPE, PFG_PRRBF_FILE_TYPE,
                      PFG_CVP_CORE_RBF_FILE_TYPE, PFG_HPS_CORE_RBF_FILE_TYPE, PFG_PERIPH_RBF_FILE_TYPE,
                      PFG_MAP_FILE_TYPE},
               {DEV_FAMILY_ASC, DEV_FAMILY_ORBISK_CFI}, PGM_COMMON_XML_ENUM_AVSTX8});
    // "AVST x16"
    table.add(PGMIO_AVST_X16,
              {true, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_POF_FILE_TYPE, PFG_PRRBF_FILE_TYPE,
                      PFG_CVP_CORE_RBF_FILE_TYPE, PFG_HPS_CORE_RBF_FILE_TYPE, PFG_PERIPH_RBF_FILE_TYPE,
                      PFG_MAP_FILE_TYPE},
               {DEV_FAMILY_ASC, DEV_FAMILY_ORBISK_CFI}, PGM_COMMON_XML_ENUM_AVSTX16});
    // "AVST x32"
    table.add(PGMIO_AVST_X32,
              {true, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_POF_FILE_TYPE, PFG_PRRBF_FILE_TYPE,
                      PFG_CVP_CORE_RBF_FILE_TYPE, PFG_HPS_CORE_RBF_FILE_TYPE, PFG_PERIPH_RBF_FILE_TYPE,
                      PFG_MAP_FILE_TYPE},
               {DEV_FAMILY_ASC, DEV_FAMILY_ORBISK_CFI}, PGM_COMMON_XML_ENUM_AVSTX32});
    // "Internal Configuration"
    table.add(PGMIO_INTERNAL,
              {true, {PFG_POF_FILE_TYPE, PFG_MAP_FILE_TYPE, PFG_SEC_RPD_FILE_TYPE},
               {DEV_FAMILY_QUENBY}, PGM_COMMON_XML_ENUM_INTERNAL});
    // "Passive Parallel x8"
    table.add(PGMIO_PP_X8,
              {true, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_PRRBF_FILE_TYPE, PFG_POF_FILE_TYPE,
                      PFG_MAP_FILE_TYPE},
               {DEV_FAMILY_ASC, DEV_FAMILY_ORBISK_CFI}, PGM_COMMON_XML_ENUM_FPP});
    // "Passive Parallel x16"
    table.add(PGMIO_PP_X16,
              {true, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_PRRBF_FILE_TYPE, PFG_POF_FILE_TYPE,
                      PFG_MAP_FILE_TYPE},
               {DEV_FAMILY_ASC, DEV_FAMILY_ORBISK_CFI}, PGM_COMMON_XML_ENUM_FPP});
    // "Passive Parallel x32"
    table.add(PGMIO_PP_X32,
              {true, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_PRRBF_FILE_TYPE, PFG_POF_FILE_TYPE,
                      PFG_MAP_FILE_TYPE},
               {DEV_FAMILY_ASC, DEV_FAMILY_ORBISK_CFI}, PGM_COMMON_XML_ENUM_FPP});
    // "Passive Parallel Asynchronous"
    table.add(PGMIO_PPA,
              {false, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_PRRBF_FILE_TYPE, PFG_POF_FILE_TYPE,
                       PFG_MAP_FILE_TYPE},
               {}, PGM_COMMON_XML_ENUM__INVALID__});
    // "Passive Parallel Synchronous"
    table.add(PGMIO_PPS,
              {false, {PFG_RBF_FILE_TYPE, PFG_TTF_FILE_TYPE, PFG_HEX_FILE_TYPE, PFG_PRRBF_FILE_TYPE, PFG_POF_FILE_TYPE,
                       PFG_MAP_FILE_TYPE},
               {}, PGM_COMMON_XML_ENUM__INVALID__});
    return table;
}
