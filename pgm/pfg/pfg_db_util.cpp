#include "pfg_db_util.h"

#include "pfg_db.h"

#include "messaging.h"
#include "pgm_common_export.h"

#include <algorithm>
#include <iterator>

namespace
{

const char* const MODULE_TAG = "PFG_COMMON";

bool holds(const auto& list, auto value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The values of the first type's list that stand in every type's list.
template <class ELEMENT>
std::vector<ELEMENT> common_values(const PFG_FILE_TYPE_LIST& types, std::vector<ELEMENT> (*list_of)(PFG_FILE_TYPE))
{
    if (types.empty())
        return {};
    std::vector<ELEMENT> result = list_of(types.front());
    for (PFG_FILE_TYPE type : types)
    {
        const std::vector<ELEMENT> list = list_of(type);
        std::erase_if(result, [&list](ELEMENT value) { return !holds(list, value); });
    }
    return result;
}

// The last type in key-list order whose field equals the value.
template <class VALUE>
PFG_FILE_TYPE last_type_with(bool (*is_field)(PFG_FILE_TYPE, VALUE), VALUE value)
{
    PFG_FILE_TYPE found = PFG_INVALID_FILE_TYPE;
    for (PFG_FILE_TYPE type : PFG_DB::get_all_output_file_type_keys())
        if (is_field(type, value))
            found = type;
    return found;
}

}  // namespace

bool PFG_DB_UTIL::is_supported_family(DEV_FAMILY_ENUM family)
{
    return pgm_family_has(family, PGM_FAMILY_FEATURE::GENERATOR_FAMILY);
}

bool PFG_DB_UTIL::is_configuration_family(DEV_FAMILY_ENUM family)
{
    return pgm_family_has(family, PGM_FAMILY_FEATURE::GENERATOR_CONFIG_DEVICE);
}

bool PFG_DB_UTIL::is_supported_file_category(PFG_FILE_TYPE type, PFG_FILE_CATEGORY category)
{
    return PFG_DB::supports_file_category(type, category);
}

PFG_FILE_TYPE PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM xml_enum)
{
    return last_type_with<PGM_COMMON_XML_ENUM>(&PFG_DB::is_xml_enum, xml_enum);
}

PFG_FILE_TYPE PFG_DB_UTIL::get_pfg_file_type_enum(FIO_EXTENSION_TYPE fio_ext_enum)
{
    return last_type_with<FIO_EXTENSION_TYPE>(&PFG_DB::is_fio_ext_enum, fio_ext_enum);
}

bool PFG_DB_UTIL::has_parent(PFG_FILE_TYPE type)
{
    const PFG_FILE_TYPE_LIST keys = PFG_DB::get_all_output_file_type_keys();
    return std::any_of(keys.begin(), keys.end(),
                       [type](PFG_FILE_TYPE key) { return PFG_DB::supports_secondary_file_type(key, type); });
}

bool PFG_DB_UTIL::param_enabled_by_ini(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    if (!PFG_DB::is_enabled_by_ini(param, true))
        return true;
    const DWORD ini = PFG_DB::get_ini_key(param);
    switch (PFG_DB::get_ini_type(param))
    {
    case PGM_COMMON_INI_TYPE_BOOLEAN:
        return PGM_COMMON_INI::get_boolean(ini, false);
    case PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN:
        // A code bound to the build number, else one that is not.
        return PGM_COMMON_INI::get_encrypted_boolean(ini, false, true) ||
               PGM_COMMON_INI::get_encrypted_boolean(ini, false, false);
    case PGM_COMMON_INI_TYPE_ENCRYPTED_TIMING_BOOLEAN:
        return PGM_COMMON_INI::get_encrypted_timing_boolean(ini, false, true, true, nullptr, nullptr);
    default:
        MSG_INTERNAL_ERROR::report("Found unsupported ini type", MODULE_TAG, __FILE_NAME__, __LINE__);
    }
}

PFG_FILE_TYPE_LIST PFG_DB_UTIL::get_common_secondary_file_types(const PFG_FILE_TYPE_LIST& types)
{
    PFG_FILE_TYPE_LIST result;
    for (PFG_FILE_TYPE type : types)
        for (PFG_FILE_TYPE secondary : PFG_DB::get_secondary_file_type(type))
            if (!holds(result, secondary))
                result.push_back(secondary);
    return result;
}

PFG_FILE_TYPE_LIST PFG_DB_UTIL::get_primary_file_types(const PFG_FILE_TYPE_LIST& types)
{
    const PFG_FILE_TYPE_LIST secondaries = get_common_secondary_file_types(types);
    PFG_FILE_TYPE_LIST result;
    std::copy_if(types.begin(), types.end(), std::back_inserter(result),
                 [&secondaries](PFG_FILE_TYPE type) { return !holds(secondaries, type); });
    return result;
}

PFG_CONFIG_SCHEME_LIST PFG_DB_UTIL::get_enabled_config_modes()
{
    PFG_CONFIG_SCHEME_LIST result;
    for (PGMIO_CONFIG_SCHEME mode : PFG_DB::get_all_config_mode_keys())
        if (PFG_DB::get_enabled(mode))
            result.push_back(mode);
    return result;
}

PFG_FILE_CATEGORY_LIST PFG_DB_UTIL::get_common_file_categories(const PFG_FILE_TYPE_LIST& types)
{
    return common_values<PFG_FILE_CATEGORY>(types, &PFG_DB::get_file_category);
}

PFG_FIO_FILE_TYPE_LIST PFG_DB_UTIL::get_common_input_file_types(const PFG_FILE_TYPE_LIST& types)
{
    return common_values<FIO_FILE_TYPE>(types, &PFG_DB::get_input_file_type);
}

PFG_DEV_FAMILY_LIST PFG_DB_UTIL::get_common_config_device_families(const PFG_FILE_TYPE_LIST& types)
{
    PFG_DEV_FAMILY_LIST result;
    bool started = false;
    for (PFG_FILE_TYPE type : types)
    {
        PFG_DEV_FAMILY_LIST families = PFG_DB::get_config_device_family(type);
        if (families.empty())
            continue;
        std::sort(families.begin(), families.end());
        if (!started)
        {
            // The first flash type starts the result. Flash types that share
            // nothing leave it empty for good: a later type must not bring
            // back families that an earlier one cannot use.
            result = families;
            started = true;
            continue;
        }
        PFG_DEV_FAMILY_LIST shared;
        std::set_intersection(result.begin(), result.end(), families.begin(), families.end(),
                              std::back_inserter(shared));
        result = shared;
    }
    return result;
}
