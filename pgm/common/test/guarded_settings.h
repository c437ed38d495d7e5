// Values of guarded settings as the tooling that issues access codes makes
// them, for the rows of the shared setting lists.
#pragma once

#include "pgm_common_export.h"
#include "pgm_ddb_struct_auto_export.h"

#include <string>

// The plain key name of a row.
inline std::string plain_name(const PGM_COMMON_INI_STRUCT& row)
{
    return PGM_COMMON_SECURITY::decode_string_data_string(row.key_name);
}

// The user text of a row's access code: stored and plain key name.
inline std::string code_user_text(const PGM_COMMON_INI_STRUCT& row)
{
    return row.key_name + plain_name(row);
}

// "<code>@<payload>" for a guarded boolean, integer or text.
inline std::string guarded_value(const PGM_COMMON_INI_STRUCT& row, const std::string& payload, bool build = false)
{
    return PGM_COMMON_SECURITY::gen_password(code_user_text(row), row.check_value, 8, false, build, true) + "@" +
           payload;
}

// "<timed code>@ON" (or the suffix given) for a timed guarded boolean,
// issued now for days days.
inline std::string timed_value(const PGM_COMMON_INI_STRUCT& row, BYTE days, const std::string& suffix = "@ON",
                               bool build = false, bool version = true)
{
    return PGM_COMMON_SECURITY::gen_timing_password(code_user_text(row), days, row.check_value, 8, false, build,
                                                    version) +
           suffix;
}
