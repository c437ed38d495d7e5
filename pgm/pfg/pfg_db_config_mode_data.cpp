#include "pfg_db_config_mode_data.h"

#include <utility>

PFG_DB_CONFIG_MODE_DATA::PFG_DB_CONFIG_MODE_DATA(bool enabled, PFG_FILE_TYPE_LIST output_file_type,
                                                 PFG_DEV_FAMILY_LIST config_device_family,
                                                 PGM_COMMON_XML_ENUM xml_enum)
    : enabled(enabled), output_file_type(std::move(output_file_type)),
      config_device_family(std::move(config_device_family)), xml_enum(xml_enum)
{
}

PFG_DB_CONFIG_MODE_DATA::PFG_DB_CONFIG_MODE_DATA(PFG_DB_CONFIG_MODE_DATA&& other) noexcept
    : enabled(other.enabled), output_file_type(std::exchange(other.output_file_type, {})),
      config_device_family(std::exchange(other.config_device_family, {})), xml_enum(other.xml_enum)
{
}

PFG_DB_CONFIG_MODE_DATA::~PFG_DB_CONFIG_MODE_DATA() = default;
