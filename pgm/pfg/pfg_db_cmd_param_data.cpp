#include "pfg_db_cmd_param_data.h"

#include <utility>

PFG_DB_CMD_PARAM_DATA::PFG_DB_CMD_PARAM_DATA(bool enabled, bool hidden, PFG_CMD_PARAM_LIST dependent_param,
                                             PFG_XML_ENUM_LIST dependent_param_enum_value,
                                             PFG_CMD_PARAM_LIST exclusive_param, std::string option_name,
                                             std::string description, PFG_DEV_FAMILY_LIST supported_family,
                                             PFG_DEV_FAMILY_LIST excluded_family,
                                             PFG_FIO_FILE_TYPE_LIST supported_input_file_type,
                                             PFG_FILE_TYPE_LIST supported_output_file_type, bool enabled_by_ini,
                                             PGM_COMMON_INI_TYPE ini_type, uint32_t ini_key)
    : enabled(enabled), hidden(hidden), dependent_param(std::move(dependent_param)),
      dependent_param_enum_value(std::move(dependent_param_enum_value)),
      exclusive_param(std::move(exclusive_param)), option_name(std::move(option_name)),
      description(std::move(description)), supported_family(std::move(supported_family)),
      excluded_family(std::move(excluded_family)), supported_input_file_type(std::move(supported_input_file_type)),
      supported_output_file_type(std::move(supported_output_file_type)), enabled_by_ini(enabled_by_ini),
      ini_type(ini_type), ini_key(ini_key)
{
}

PFG_DB_CMD_PARAM_DATA::PFG_DB_CMD_PARAM_DATA(PFG_DB_CMD_PARAM_DATA&& other) noexcept
    : enabled(other.enabled), hidden(other.hidden), dependent_param(std::exchange(other.dependent_param, {})),
      dependent_param_enum_value(std::exchange(other.dependent_param_enum_value, {})),
      exclusive_param(std::exchange(other.exclusive_param, {})), option_name(std::exchange(other.option_name, {})),
      description(std::exchange(other.description, {})),
      supported_family(std::exchange(other.supported_family, {})),
      excluded_family(std::exchange(other.excluded_family, {})),
      supported_input_file_type(std::exchange(other.supported_input_file_type, {})),
      supported_output_file_type(std::exchange(other.supported_output_file_type, {})),
      enabled_by_ini(other.enabled_by_ini), ini_type(other.ini_type), ini_key(other.ini_key)
{
}

PFG_DB_CMD_PARAM_DATA::~PFG_DB_CMD_PARAM_DATA() = default;
