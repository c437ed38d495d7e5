#include "pfg_db_output_file_type_data.h"

#include <utility>

PFG_DB_OUTPUT_FILE_TYPE_DATA::PFG_DB_OUTPUT_FILE_TYPE_DATA(
    bool enabled, bool virtual_type, bool secondary, bool cmd_only, bool independent_of_mode,
    bool default_checked_state, PFG_FILE_TYPE_LIST secondary_file_type, bool no_input_file,
    PFG_FIO_FILE_TYPE_LIST input_file_type, PFG_DEV_FAMILY_LIST config_device_family,
    PFG_DEV_FAMILY_LIST supported_family, PFG_DEV_FAMILY_LIST excluded_family, PFG_FILE_CATEGORY_LIST file_category,
    std::string description, bool require_flash_loader, bool has_option, PGM_COMMON_XML_ENUM xml_enum,
    FIO_EXTENSION_TYPE fio_ext_enum, std::string file_name_suffix, std::string child_file_name_suffix,
    std::string tooltip)
    : enabled(enabled), virtual_type(virtual_type), secondary(secondary), cmd_only(cmd_only),
      independent_of_mode(independent_of_mode), default_checked_state(default_checked_state),
      secondary_file_type(std::move(secondary_file_type)), no_input_file(no_input_file),
      input_file_type(std::move(input_file_type)), config_device_family(std::move(config_device_family)),
      supported_family(std::move(supported_family)), excluded_family(std::move(excluded_family)),
      file_category(std::move(file_category)), description(std::move(description)),
      require_flash_loader(require_flash_loader), has_option(has_option), xml_enum(xml_enum),
      fio_ext_enum(fio_ext_enum), file_name_suffix(std::move(file_name_suffix)),
      child_file_name_suffix(std::move(child_file_name_suffix)), tooltip(std::move(tooltip))
{
}

PFG_DB_OUTPUT_FILE_TYPE_DATA::PFG_DB_OUTPUT_FILE_TYPE_DATA(PFG_DB_OUTPUT_FILE_TYPE_DATA&& other) noexcept
    : enabled(other.enabled), virtual_type(other.virtual_type), secondary(other.secondary),
      cmd_only(other.cmd_only), independent_of_mode(other.independent_of_mode),
      default_checked_state(other.default_checked_state),
      secondary_file_type(std::exchange(other.secondary_file_type, {})), no_input_file(other.no_input_file),
      input_file_type(std::exchange(other.input_file_type, {})),
      config_device_family(std::exchange(other.config_device_family, {})),
      supported_family(std::exchange(other.supported_family, {})),
      excluded_family(std::exchange(other.excluded_family, {})),
      file_category(std::exchange(other.file_category, {})), description(std::exchange(other.description, {})),
      require_flash_loader(other.require_flash_loader), has_option(other.has_option), xml_enum(other.xml_enum),
      fio_ext_enum(other.fio_ext_enum), file_name_suffix(std::exchange(other.file_name_suffix, {})),
      child_file_name_suffix(std::exchange(other.child_file_name_suffix, {})),
      tooltip(std::exchange(other.tooltip, {}))
{
}

PFG_DB_OUTPUT_FILE_TYPE_DATA::~PFG_DB_OUTPUT_FILE_TYPE_DATA() = default;
