// The generator parameter database: the fixed tables of configuration modes,
// output file types and command parameters, and PFG_DB, the only way into
// them.
//
// The tables are built while the library is loaded and never change
// afterwards, so every member may be called from any thread at any time.
// Each member finds its key with one ordered look-up. For a key without a
// row, a read gives false, 0, an empty text or an empty list, and a compare
// or a contains gives false; nothing is reported.
//
// Four kinds of member:
// - the key lists, copies in the order in which the rows are defined (not
//   ascending);
// - get_<field>(key): a copy of the field;
// - is_<field>(key, value): the key has a row and the field equals the value
//   (texts exactly, letter case included; flags compare with the given bool,
//   so is_enabled(key, false) asks for a row whose flag is off);
// - supports_<field>(key, value): the key has a row and its list field holds
//   the value (an empty list holds nothing).
// Members of one name for different tables are overloads on the key type.
#pragma once

#include "pfg_db_types.h"

#include <cstdint>
#include <string>

class PFG_DB
{
public:
    PFG_DB() = delete;

    static PFG_CONFIG_SCHEME_LIST get_all_config_mode_keys();
    static PFG_FILE_TYPE_LIST get_all_output_file_type_keys();
    static PFG_CMD_PARAM_LIST get_all_cmd_param_type_keys();

    // Configuration modes.
    static bool get_enabled(PGMIO_CONFIG_SCHEME key);
    static bool is_enabled(PGMIO_CONFIG_SCHEME key, bool value);
    static PFG_FILE_TYPE_LIST get_output_file_type(PGMIO_CONFIG_SCHEME key);
    static bool supports_output_file_type(PGMIO_CONFIG_SCHEME key, PFG_FILE_TYPE value);
    static PFG_DEV_FAMILY_LIST get_config_device_family(PGMIO_CONFIG_SCHEME key);
    static bool supports_config_device_family(PGMIO_CONFIG_SCHEME key, DEV_FAMILY_ENUM value);
    static PGM_COMMON_XML_ENUM get_xml_enum(PGMIO_CONFIG_SCHEME key);
    static bool is_xml_enum(PGMIO_CONFIG_SCHEME key, PGM_COMMON_XML_ENUM value);

    // Output file types.
    static bool get_enabled(PFG_FILE_TYPE key);
    static bool is_enabled(PFG_FILE_TYPE key, bool value);
    static bool get_virtual_type(PFG_FILE_TYPE key);
    static bool is_virtual_type(PFG_FILE_TYPE key, bool value);
    static bool get_secondary(PFG_FILE_TYPE key);
    static bool is_secondary(PFG_FILE_TYPE key, bool value);
    static bool get_cmd_only(PFG_FILE_TYPE key);
    static bool is_cmd_only(PFG_FILE_TYPE key, bool value);
    static bool get_independent_of_mode(PFG_FILE_TYPE key);
    static bool is_independent_of_mode(PFG_FILE_TYPE key, bool value);
    static bool get_default_checked_state(PFG_FILE_TYPE key);
    static bool is_default_checked_state(PFG_FILE_TYPE key, bool value);
    static PFG_FILE_TYPE_LIST get_secondary_file_type(PFG_FILE_TYPE key);
    static bool supports_secondary_file_type(PFG_FILE_TYPE key, PFG_FILE_TYPE value);
    static bool get_no_input_file(PFG_FILE_TYPE key);
    static bool is_no_input_file(PFG_FILE_TYPE key, bool value);
    static PFG_FIO_FILE_TYPE_LIST get_input_file_type(PFG_FILE_TYPE key);
    static bool supports_input_file_type(PFG_FILE_TYPE key, FIO_FILE_TYPE value);
    static PFG_DEV_FAMILY_LIST get_config_device_family(PFG_FILE_TYPE key);
    static bool supports_config_device_family(PFG_FILE_TYPE key, DEV_FAMILY_ENUM value);
    static PFG_DEV_FAMILY_LIST get_supported_family(PFG_FILE_TYPE key);
    static bool supports_supported_family(PFG_FILE_TYPE key, DEV_FAMILY_ENUM value);
    static PFG_DEV_FAMILY_LIST get_excluded_family(PFG_FILE_TYPE key);
    static bool supports_excluded_family(PFG_FILE_TYPE key, DEV_FAMILY_ENUM value);
    static PFG_FILE_CATEGORY_LIST get_file_category(PFG_FILE_TYPE key);
    static bool supports_file_category(PFG_FILE_TYPE key, PFG_FILE_CATEGORY value);
    static std::string get_description(PFG_FILE_TYPE key);
    static bool is_description(PFG_FILE_TYPE key, std::string value);
    static bool get_require_flash_loader(PFG_FILE_TYPE key);
    static bool is_require_flash_loader(PFG_FILE_TYPE key, bool value);
    static bool get_has_option(PFG_FILE_TYPE key);
    static bool is_has_option(PFG_FILE_TYPE key, bool value);
    static PGM_COMMON_XML_ENUM get_xml_enum(PFG_FILE_TYPE key);
    static bool is_xml_enum(PFG_FILE_TYPE key, PGM_COMMON_XML_ENUM value);
    static FIO_EXTENSION_TYPE get_fio_ext_enum(PFG_FILE_TYPE key);
    static bool is_fio_ext_enum(PFG_FILE_TYPE key, FIO_EXTENSION_TYPE value);
    static std::string get_file_name_suffix(PFG_FILE_TYPE key);
    static bool is_file_name_suffix(PFG_FILE_TYPE key, std::string value);
    static std::string get_child_file_name_suffix(PFG_FILE_TYPE key);
    static bool is_child_file_name_suffix(PFG_FILE_TYPE key, std::string value);
    static std::string get_tooltip(PFG_FILE_TYPE key);
    static bool is_tooltip(PFG_FILE_TYPE key, std::string value);

    // Command parameters.
    static bool get_enabled(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool is_enabled(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, bool value);
    static bool get_hidden(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool is_hidden(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, bool value);
    static PFG_CMD_PARAM_LIST get_dependent_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool supports_dependent_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key,
                                         PGM_COMMON_XML_PFG_CMD_PARAM_ENUM value);
    static PFG_XML_ENUM_LIST get_dependent_param_enum_value(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool supports_dependent_param_enum_value(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, PGM_COMMON_XML_ENUM value);
    static PFG_CMD_PARAM_LIST get_exclusive_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool supports_exclusive_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key,
                                         PGM_COMMON_XML_PFG_CMD_PARAM_ENUM value);
    static std::string get_option_name(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool is_option_name(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, std::string value);
    static std::string get_description(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool is_description(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, std::string value);
    static PFG_DEV_FAMILY_LIST get_supported_family(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool supports_supported_family(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, DEV_FAMILY_ENUM value);
    static PFG_DEV_FAMILY_LIST get_excluded_family(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool supports_excluded_family(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, DEV_FAMILY_ENUM value);
    static PFG_FIO_FILE_TYPE_LIST get_supported_input_file_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool supports_supported_input_file_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, FIO_FILE_TYPE value);
    static PFG_FILE_TYPE_LIST get_supported_output_file_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool supports_supported_output_file_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, PFG_FILE_TYPE value);
    static bool get_enabled_by_ini(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool is_enabled_by_ini(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, bool value);
    static PGM_COMMON_INI_TYPE get_ini_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool is_ini_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, PGM_COMMON_INI_TYPE value);
    static uint32_t get_ini_key(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key);
    static bool is_ini_key(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, uint32_t value);
};
