// PFG_DB: the tables and their accessors. The tables are built here, during
// the library's static initialisation and in this order, and destroyed in
// the reverse order when the library is unloaded.
#include "pfg_db.h"

#include "pfg_db_tables.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace
{

// MD5 digests of the table sources as first released, kept beside the tables
// for the record; nothing reads them.
const std::string pfg_db_config_mode_MD5 = "b7f19165ea69c9358c69dc99c4cb6f92";
const std::string pfg_db_output_file_type_MD5 = "fec804b1fc16b2fa0c578b2f41dd8b50";
const std::string pfg_db_cmd_param_MD5 = "625b09f82782c6ba47343f854a5542b8";

const PFG_DB_CONFIG_MODE_DB config_modes = pfg_db_build_config_mode_table();
const PFG_DB_OUTPUT_FILE_TYPE_DB output_file_types = pfg_db_build_output_file_type_table();
const PFG_DB_CMD_PARAM_DB cmd_params = pfg_db_build_cmd_param_table();

// The field of the key's row, or the field type's zero value.
template <class KEY, class ROW, class FIELD>
FIELD read(const PFG_DB_TABLE<KEY, ROW>& table, KEY key, FIELD ROW::*field)
{
    const ROW* row = table.find(key);
    return row ? row->*field : FIELD{};
}

template <class KEY, class ROW, class FIELD>
bool compare(const PFG_DB_TABLE<KEY, ROW>& table, KEY key, FIELD ROW::*field,
             const std::type_identity_t<FIELD>& value)
{
    const ROW* row = table.find(key);
    return row && row->*field == value;
}

template <class KEY, class ROW, class ELEMENT>
bool contains(const PFG_DB_TABLE<KEY, ROW>& table, KEY key, std::vector<ELEMENT> ROW::*field,
              std::type_identity_t<ELEMENT> value)
{
    const ROW* row = table.find(key);
    return row && std::find((row->*field).begin(), (row->*field).end(), value) != (row->*field).end();
}

}  // namespace

PFG_CONFIG_SCHEME_LIST PFG_DB::get_all_config_mode_keys()
{
    return config_modes.keys();
}

PFG_FILE_TYPE_LIST PFG_DB::get_all_output_file_type_keys()
{
    return output_file_types.keys();
}

PFG_CMD_PARAM_LIST PFG_DB::get_all_cmd_param_type_keys()
{
    return cmd_params.keys();
}

// Configuration modes.

bool PFG_DB::get_enabled(PGMIO_CONFIG_SCHEME key)
{
    return read(config_modes, key, &PFG_DB_CONFIG_MODE_DATA::enabled);
}

bool PFG_DB::is_enabled(PGMIO_CONFIG_SCHEME key, bool value)
{
    return compare(config_modes, key, &PFG_DB_CONFIG_MODE_DATA::enabled, value);
}

PFG_FILE_TYPE_LIST PFG_DB::get_output_file_type(PGMIO_CONFIG_SCHEME key)
{
    return read(config_modes, key, &PFG_DB_CONFIG_MODE_DATA::output_file_type);
}

bool PFG_DB::supports_output_file_type(PGMIO_CONFIG_SCHEME key, PFG_FILE_TYPE value)
{
    return contains(config_modes, key, &PFG_DB_CONFIG_MODE_DATA::output_file_type, value);
}

PFG_DEV_FAMILY_LIST PFG_DB::get_config_device_family(PGMIO_CONFIG_SCHEME key)
{
    return read(config_modes, key, &PFG_DB_CONFIG_MODE_DATA::config_device_family);
}

bool PFG_DB::supports_config_device_family(PGMIO_CONFIG_SCHEME key, DEV_FAMILY_ENUM value)
{
    return contains(config_modes, key, &PFG_DB_CONFIG_MODE_DATA::config_device_family, value);
}

PGM_COMMON_XML_ENUM PFG_DB::get_xml_enum(PGMIO_CONFIG_SCHEME key)
{
    return read(config_modes, key, &PFG_DB_CONFIG_MODE_DATA::xml_enum);
}

bool PFG_DB::is_xml_enum(PGMIO_CONFIG_SCHEME key, PGM_COMMON_XML_ENUM value)
{
    return compare(config_modes, key, &PFG_DB_CONFIG_MODE_DATA::xml_enum, value);
}

// Output file types.

bool PFG_DB::get_enabled(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::enabled);
}

bool PFG_DB::is_enabled(PFG_FILE_TYPE key, bool value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::enabled, value);
}

bool PFG_DB::get_virtual_type(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::virtual_type);
}

bool PFG_DB::is_virtual_type(PFG_FILE_TYPE key, bool value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::virtual_type, value);
}

bool PFG_DB::get_secondary(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::secondary);
}

bool PFG_DB::is_secondary(PFG_FILE_TYPE key, bool value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::secondary, value);
}

bool PFG_DB::get_cmd_only(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::cmd_only);
}

bool PFG_DB::is_cmd_only(PFG_FILE_TYPE key, bool value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::cmd_only, value);
}

bool PFG_DB::get_independent_of_mode(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::independent_of_mode);
}

bool PFG_DB::is_independent_of_mode(PFG_FILE_TYPE key, bool value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::independent_of_mode, value);
}

bool PFG_DB::get_default_checked_state(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::default_checked_state);
}

bool PFG_DB::is_default_checked_state(PFG_FILE_TYPE key, bool value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::default_checked_state, value);
}

PFG_FILE_TYPE_LIST PFG_DB::get_secondary_file_type(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::secondary_file_type);
}

bool PFG_DB::supports_secondary_file_type(PFG_FILE_TYPE key, PFG_FILE_TYPE value)
{
    return contains(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::secondary_file_type, value);
}

bool PFG_DB::get_no_input_file(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::no_input_file);
}

bool PFG_DB::is_no_input_file(PFG_FILE_TYPE key, bool value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::no_input_file, value);
}

PFG_FIO_FILE_TYPE_LIST PFG_DB::get_input_file_type(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::input_file_type);
}

bool PFG_DB::supports_input_file_type(PFG_FILE_TYPE key, FIO_FILE_TYPE value)
{
    return contains(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::input_file_type, value);
}

PFG_DEV_FAMILY_LIST PFG_DB::get_config_device_family(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::config_device_family);
}

bool PFG_DB::supports_config_device_family(PFG_FILE_TYPE key, DEV_FAMILY_ENUM value)
{
    return contains(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::config_device_family, value);
}

PFG_DEV_FAMILY_LIST PFG_DB::get_supported_family(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::supported_family);
}

bool PFG_DB::supports_supported_family(PFG_FILE_TYPE key, DEV_FAMILY_ENUM value)
{
    return contains(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::supported_family, value);
}

PFG_DEV_FAMILY_LIST PFG_DB::get_excluded_family(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::excluded_family);
}

bool PFG_DB::supports_excluded_family(PFG_FILE_TYPE key, DEV_FAMILY_ENUM value)
{
    return contains(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::excluded_family, value);
}

PFG_FILE_CATEGORY_LIST PFG_DB::get_file_category(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::file_category);
}

bool PFG_DB::supports_file_category(PFG_FILE_TYPE key, PFG_FILE_CATEGORY value)
{
    return contains(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::file_category, value);
}

std::string PFG_DB::get_description(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::description);
}

bool PFG_DB::is_description(PFG_FILE_TYPE key, std::string value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::description, value);
}

bool PFG_DB::get_require_flash_loader(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::require_flash_loader);
}

bool PFG_DB::is_require_flash_loader(PFG_FILE_TYPE key, bool value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::require_flash_loader, value);
}

bool PFG_DB::get_has_option(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::has_option);
}

bool PFG_DB::is_has_option(PFG_FILE_TYPE key, bool value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::has_option, value);
}

PGM_COMMON_XML_ENUM PFG_DB::get_xml_enum(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::xml_enum);
}

bool PFG_DB::is_xml_enum(PFG_FILE_TYPE key, PGM_COMMON_XML_ENUM value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::xml_enum, value);
}

FIO_EXTENSION_TYPE PFG_DB::get_fio_ext_enum(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::fio_ext_enum);
}

bool PFG_DB::is_fio_ext_enum(PFG_FILE_TYPE key, FIO_EXTENSION_TYPE value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::fio_ext_enum, value);
}

std::string PFG_DB::get_file_name_suffix(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::file_name_suffix);
}

bool PFG_DB::is_file_name_suffix(PFG_FILE_TYPE key, std::string value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::file_name_suffix, value);
}

std::string PFG_DB::get_child_file_name_suffix(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::child_file_name_suffix);
}

bool PFG_DB::is_child_file_name_suffix(PFG_FILE_TYPE key, std::string value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::child_file_name_suffix, value);
}

std::string PFG_DB::get_tooltip(PFG_FILE_TYPE key)
{
    return read(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::tooltip);
}

bool PFG_DB::is_tooltip(PFG_FILE_TYPE key, std::string value)
{
    return compare(output_file_types, key, &PFG_DB_OUTPUT_FILE_TYPE_DATA::tooltip, value);
}

// Command parameters.

bool PFG_DB::get_enabled(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::enabled);
}

bool PFG_DB::is_enabled(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, bool value)
{
    return compare(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::enabled, value);
}

bool PFG_DB::get_hidden(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::hidden);
}

bool PFG_DB::is_hidden(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, bool value)
{
    return compare(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::hidden, value);
}

PFG_CMD_PARAM_LIST PFG_DB::get_dependent_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::dependent_param);
}

bool PFG_DB::supports_dependent_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM value)
{
    return contains(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::dependent_param, value);
}

PFG_XML_ENUM_LIST PFG_DB::get_dependent_param_enum_value(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::dependent_param_enum_value);
}

bool PFG_DB::supports_dependent_param_enum_value(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, PGM_COMMON_XML_ENUM value)
{
    return contains(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::dependent_param_enum_value, value);
}

PFG_CMD_PARAM_LIST PFG_DB::get_exclusive_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::exclusive_param);
}

bool PFG_DB::supports_exclusive_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM value)
{
    return contains(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::exclusive_param, value);
}

std::string PFG_DB::get_option_name(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::option_name);
}

bool PFG_DB::is_option_name(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, std::string value)
{
    return compare(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::option_name, value);
}

std::string PFG_DB::get_description(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::description);
}

bool PFG_DB::is_description(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, std::string value)
{
    return compare(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::description, value);
}

PFG_DEV_FAMILY_LIST PFG_DB::get_supported_family(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::supported_family);
}

bool PFG_DB::supports_supported_family(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, DEV_FAMILY_ENUM value)
{
    return contains(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::supported_family, value);
}

PFG_DEV_FAMILY_LIST PFG_DB::get_excluded_family(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::excluded_family);
}

bool PFG_DB::supports_excluded_family(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, DEV_FAMILY_ENUM value)
{
    return contains(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::excluded_family, value);
}

PFG_FIO_FILE_TYPE_LIST PFG_DB::get_supported_input_file_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::supported_input_file_type);
}

bool PFG_DB::supports_supported_input_file_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, FIO_FILE_TYPE value)
{
    return contains(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::supported_input_file_type, value);
}

PFG_FILE_TYPE_LIST PFG_DB::get_supported_output_file_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::supported_output_file_type);
}

bool PFG_DB::supports_supported_output_file_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, PFG_FILE_TYPE value)
{
    return contains(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::supported_output_file_type, value);
}

bool PFG_DB::get_enabled_by_ini(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::enabled_by_ini);
}

bool PFG_DB::is_enabled_by_ini(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, bool value)
{
    return compare(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::enabled_by_ini, value);
}

PGM_COMMON_INI_TYPE PFG_DB::get_ini_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::ini_type);
}

bool PFG_DB::is_ini_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, PGM_COMMON_INI_TYPE value)
{
    return compare(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::ini_type, value);
}

uint32_t PFG_DB::get_ini_key(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key)
{
    return read(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::ini_key);
}

bool PFG_DB::is_ini_key(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, uint32_t value)
{
    return compare(cmd_params, key, &PFG_DB_CMD_PARAM_DATA::ini_key, value);
}
