// One row of the command-parameter table: whether the generator offers the
// parameter and lists it, its option word and help text, the parameters it
// depends on (with the values that enable it) and those it excludes, the
// families, input and output file types it applies to, and the setting that
// gates it. A moved row leaves its source with empty lists and texts.
#pragma once

#include "pfg_db_types.h"

#include <cstdint>
#include <optional>
#include <string>

// Rows are written with designated initialisers: a field a row leaves out
// keeps the value of a parameter offered nowhere.
struct PFG_DB_CMD_PARAM_DATA
{
    bool enabled = false;
    // Offered but kept out of the command line's listing.
    bool hidden = false;
    PFG_CMD_PARAM_LIST dependent_param{};
    // Values of the parameters depended on that enable this one; empty: any set value.
    PFG_XML_ENUM_LIST dependent_param_enum_value{};
    PFG_CMD_PARAM_LIST exclusive_param{};
    // Empty: the parameter has no command-line word.
    std::string option_name{};
    std::string description{};
    // A parameter of a family feature's families names the feature; the
    // table fills supported_family with them.
    std::optional<PGM_FAMILY_FEATURE> supported_feature{};
    // Empty lists: no restriction.
    PFG_DEV_FAMILY_LIST supported_family{};
    PFG_DEV_FAMILY_LIST excluded_family{};
    PFG_FIO_FILE_TYPE_LIST supported_input_file_type{};
    PFG_FILE_TYPE_LIST supported_output_file_type{};
    // The gate: when set, the setting at ini_key of the list of kind ini_type
    // decides whether the parameter may be used. Rows without a gate carry
    // PGM_COMMON_INI_TYPE_MAX and 0.
    bool enabled_by_ini = false;
    PGM_COMMON_INI_TYPE ini_type = PGM_COMMON_INI_TYPE_MAX;
    uint32_t ini_key = 0;
};
