// Typed settings by index into the shared setting lists (PGM_COMMON_INI).
// Nothing is cached: each call unscrambles the key name and, for a guarded
// setting, derives the expected access code afresh.
#include "pgm_common_export.h"
#include "pgm_common_report.h"

#include "memtrack.h"
#include "settings.h"

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

#include "pgm_ddb_struct_auto_export.h"

namespace {

constexpr size_t CODE_SIZE = 8;
constexpr char CODE_END = '@';

// A row's stored key name and its plain form.
struct KEY_NAME
{
    std::string encoded;
    std::string name;
    DWORD check_value;
};

template <size_t N>
KEY_NAME key_name(const std::array<PGM_COMMON_INI_STRUCT, N>& list, DWORD ini, const char* bound_condition)
{
    PGM_COMMON_CHECK(ini < N, bound_condition);
    const PGM_COMMON_INI_STRUCT& row = list[ini];
    PGM_COMMON_CHECK(row.key_name.size() > 0, "encoded_name.size() > 0");
    return {row.key_name, PGM_COMMON_SECURITY::decode_string_data_string(row.key_name), row.check_value};
}

// The payload of a guarded value "<code>@<payload>", or false when the
// value holds no payload or another code.
bool guarded_payload(const std::string& value, const std::string& user_text, DWORD key, bool build, bool version,
                     std::string& payload)
{
    if (value.size() <= CODE_SIZE + 1 || value[CODE_SIZE] != CODE_END)
        return false;
    const std::string code = PGM_COMMON_SECURITY::gen_password(user_text, key, DWORD(CODE_SIZE), false, build, version);
    if (value.compare(0, CODE_SIZE, code) != 0)
        return false;
    payload = value.substr(CODE_SIZE + 1);
    return true;
}

bool table_payload(const KEY_NAME& key, bool build, bool version, std::string& payload)
{
    return guarded_payload(cfg_get_value(key.name), key.encoded + key.name, key.check_value, build, version,
                           payload);
}

bool ends_with_any_case(const std::string& value, const std::string& suffix)
{
    return value.size() >= suffix.size() &&
           PGM_COMMON::compare_string(value.substr(value.size() - suffix.size()), suffix, false);
}

}  // namespace

bool PGM_COMMON_INI::get_boolean(DWORD ini, bool default_value)
{
    return cfg_is_on(key_name(PGM_COMMON_INI_BOOLEAN_ENUM_LIST, ini, "ini < PGM_COMMON_INI_BOOLEAN_MAX").name,
                     default_value);
}

int PGM_COMMON_INI::get_integer(DWORD ini, int default_value)
{
    return cfg_get_int_value(key_name(PGM_COMMON_INI_INTEGER_ENUM_LIST, ini, "ini < PGM_COMMON_INI_INTEGER_MAX").name,
                             default_value);
}

std::string PGM_COMMON_INI::get_string(DWORD ini)
{
    return cfg_get_value(key_name(PGM_COMMON_INI_STRING_ENUM_LIST, ini, "ini < PGM_COMMON_INI_STRING_MAX").name);
}

bool PGM_COMMON_INI::get_encrypted_boolean(DWORD ini, bool default_value, bool build)
{
    const KEY_NAME key = key_name(PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM_LIST, ini,
                                  "ini < PGM_COMMON_INI_ENCRYPTED_BOOLEAN_MAX");
    std::string payload;
    if (!table_payload(key, build, true, payload))
        return default_value;
    if (PGM_COMMON::compare_string(payload, "ON", false))
        return true;
    if (PGM_COMMON::compare_string(payload, "OFF", false))
        return false;
    return default_value;
}

int PGM_COMMON_INI::get_encrypted_integer(DWORD ini, int default_value, bool build)
{
    const KEY_NAME key = key_name(PGM_COMMON_INI_ENCRYPTED_INTEGER_ENUM_LIST, ini,
                                  "ini < PGM_COMMON_INI_ENCRYPTED_INTEGER_MAX");
    std::string payload;
    if (!table_payload(key, build, true, payload))
        return default_value;
    const bool negative = payload[0] == '-';
    if (negative)
        payload.erase(0, 1);
    if (payload.empty())
        return default_value;
    bool ok = false;
    const DWORD value = PGM_COMMON::convert_string_to_dword(payload, false, &ok);
    if (!ok)
        return default_value;
    return negative ? int(0u - value) : int(value);
}

std::string PGM_COMMON_INI::get_encrypted_string(DWORD ini, bool build)
{
    const KEY_NAME key = key_name(PGM_COMMON_INI_ENCRYPTED_STRING_ENUM_LIST, ini,
                                  "ini < PGM_COMMON_INI_ENCRYPTED_STRING_MAX");
    std::string payload;
    return table_payload(key, build, true, payload) ? payload : std::string();
}

std::string PGM_COMMON_INI::get_general_ini(std::string ini, bool build, bool version)
{
    PGM_COMMON_CHECK(!ini.empty(), "!ini.empty()");
    std::string payload;
    return guarded_payload(cfg_get_value(ini), ini, 0, build, version, payload) ? payload : std::string();
}

bool PGM_COMMON_INI::get_encrypted_timing_boolean(DWORD ini, bool default_value, bool build, bool version,
                                                  BYTE* days, DWORD* seconds)
{
    const KEY_NAME key = key_name(PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST, ini,
                                  "ini < PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_MAX");
    std::string value = cfg_get_value(key.name);
    if (days)
        *days = 0;
    if (seconds)
        *seconds = 0;
    if (value.size() <= 4)
        return default_value;
    bool on = false;
    if (ends_with_any_case(value, "@OFF"))
        value.erase(value.size() - 4);
    else if (ends_with_any_case(value, "@ON"))
    {
        value.erase(value.size() - 3);
        on = true;
    }
    else
        return default_value;
    if (value.size() <= 12)
        return default_value;

    std::string password;
    DWORD issue_time = 0;
    DWORD since = 0;
    BYTE day_count = 0;
    const bool intact = PGM_COMMON_SECURITY::decode_timing_password(value, password, issue_time, since, day_count);
    if (day_count != 0)
    {
        if (days)
            *days = day_count;
        if (seconds)
            *seconds = since;
    }
    if (!intact || password.size() != CODE_SIZE ||
        password != PGM_COMMON_SECURITY::gen_password(key.encoded + key.name, key.check_value, DWORD(CODE_SIZE),
                                                      false, build, version))
        return default_value;
    return on;
}
