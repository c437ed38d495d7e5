// Types of the generator parameter tables: the generator's own file types
// and file categories, and the list types that the rows hold.
//
// The tables also name values of enumerations that belong elsewhere and keep
// their numbers here: configuration schemes and device families of the
// programming-data layer, file and extension types of the file layer (16 bits
// wide), and the shared XML names, command parameters and setting kinds of
// the shared option and setting tables.
#pragma once

#include "filepaths.h"
#include "pgm_ddb_struct_auto_export.h"
#include "progdata.h"

#include <cstdint>
#include <vector>

// A file type of the generator, the key of the output-file-type table (0 to
// 28). PFG_INVALID_FILE_TYPE stands for no type in lookups.
enum PFG_FILE_TYPE : uint32_t
{
    PFG_RBF_FILE_TYPE = 0,
    PFG_SOF_FILE_TYPE = 1,
    PFG_HEX_FILE_TYPE = 2,
    PFG_TTF_FILE_TYPE = 3,
    PFG_JIC_FILE_TYPE = 4,
    PFG_POF_FILE_TYPE = 5,
    PFG_REMOTE_UPDATE_POF_FILE_TYPE = 6,
    PFG_LOCAL_UPDATE_POF_FILE_TYPE = 7,
    PFG_RPD_FILE_TYPE = 8,
    PFG_PMSF_FILE_TYPE = 9,
    PFG_MERGED_MSF_FILE_TYPE = 10,
    PFG_MERGED_PMSF_FILE_TYPE = 11,
    PFG_HIOF_FILE_TYPE = 12,
    PFG_MARREL_HEX_FILE_TYPE = 13,  // hexadecimal output of the older configuration devices
    PFG_CVP_CORE_RBF_FILE_TYPE = 14,
    PFG_HPS_CORE_RBF_FILE_TYPE = 15,
    PFG_PERIPH_RBF_FILE_TYPE = 16,
    PFG_PERIPH_JIC_FILE_TYPE = 17,
    PFG_PERIPH_POF_FILE_TYPE = 18,
    PFG_PRRBF_FILE_TYPE = 19,
    PFG_MAP_FILE_TYPE = 20,
    PFG_SEC_RPD_FILE_TYPE = 21,
    PFG_JAM_FILE_TYPE = 22,
    PFG_JBC_FILE_TYPE = 23,
    PFG_SVF_FILE_TYPE = 24,
    PFG_EKP_FILE_TYPE = 25,
    PFG_PERIPH_RPD_FILE_TYPE = 26,
    PFG_HELPER_RBF_FILE_TYPE = 27,
    PFG_HELPER_RBF_CMD_FILE_TYPE = 28,
    PFG_INVALID_FILE_TYPE = 32,
};

// A group of output file types. Readers intersect the groups of several
// chosen types; a type in PFG_BITSTREAM_FILE_CATEGORY makes the project's
// bitstreams apply, one in PFG_FLASH_DEVICE_FILE_CATEGORY,
// PFG_PERIPH_JIC_FILE_CATEGORY or PFG_PERIPH_POF_FILE_CATEGORY its flash
// devices.
enum PFG_FILE_CATEGORY : uint32_t
{
    PFG_BITSTREAM_FILE_CATEGORY = 0,
    PFG_FLASH_DEVICE_FILE_CATEGORY = 1,
    PFG_REMOTE_UPDATE_FILE_CATEGORY = 2,
    PFG_LOCAL_UPDATE_FILE_CATEGORY = 3,
    PFG_RPD_FILE_CATEGORY = 4,
    PFG_PMSF_FILE_CATEGORY = 5,
    PFG_MERGED_MSF_FILE_CATEGORY = 6,
    PFG_MERGED_PMSF_FILE_CATEGORY = 7,
    PFG_PR_RBF_FILE_CATEGORY = 8,
    PFG_HIOF_FILE_CATEGORY = 9,
    PFG_MARREL_HEX_FILE_CATEGORY = 10,
    PFG_CVP_FILE_CATEGORY = 11,
    PFG_HPS_FILE_CATEGORY = 12,
    PFG_PERIPH_JIC_FILE_CATEGORY = 13,
    PFG_PERIPH_POF_FILE_CATEGORY = 14,
};

static_assert(sizeof(PFG_FILE_TYPE) == 4 && sizeof(PFG_FILE_CATEGORY) == 4, "32-bit keys");
static_assert(sizeof(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM) == 4 && sizeof(PGM_COMMON_INI_TYPE) == 4,
              "32-bit keys");
static_assert(sizeof(FIO_FILE_TYPE) == 2 && sizeof(FIO_EXTENSION_TYPE) == 2, "16-bit file-layer types");

typedef std::vector<PFG_FILE_TYPE> PFG_FILE_TYPE_LIST;
typedef std::vector<PFG_FILE_CATEGORY> PFG_FILE_CATEGORY_LIST;
typedef std::vector<FIO_FILE_TYPE> PFG_FIO_FILE_TYPE_LIST;
typedef std::vector<DEV_FAMILY_ENUM> PFG_DEV_FAMILY_LIST;
typedef std::vector<PGMIO_CONFIG_SCHEME> PFG_CONFIG_SCHEME_LIST;
typedef std::vector<PGM_COMMON_XML_ENUM> PFG_XML_ENUM_LIST;
typedef std::vector<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM> PFG_CMD_PARAM_LIST;
