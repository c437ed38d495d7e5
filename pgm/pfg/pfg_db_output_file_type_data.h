// One row of the output-file-type table: how the generator offers a file
// type (on its own, only beside another type, as the core of a split output,
// only on the command line), what it needs and accepts, which families it
// serves, and how it is named, labelled and explained. The row owns its six
// lists and four texts.
#pragma once

#include "pfg_db_types.h"

#include <string>

class PFG_DB_OUTPUT_FILE_TYPE_DATA
{
public:
    PFG_DB_OUTPUT_FILE_TYPE_DATA(bool enabled, bool virtual_type, bool secondary, bool cmd_only,
                                 bool independent_of_mode, bool default_checked_state,
                                 PFG_FILE_TYPE_LIST secondary_file_type, bool no_input_file,
                                 PFG_FIO_FILE_TYPE_LIST input_file_type, PFG_DEV_FAMILY_LIST config_device_family,
                                 PFG_DEV_FAMILY_LIST supported_family, PFG_DEV_FAMILY_LIST excluded_family,
                                 PFG_FILE_CATEGORY_LIST file_category, std::string description,
                                 bool require_flash_loader, bool has_option, PGM_COMMON_XML_ENUM xml_enum,
                                 FIO_EXTENSION_TYPE fio_ext_enum, std::string file_name_suffix,
                                 std::string child_file_name_suffix, std::string tooltip);
    // Takes over the lists and texts and leaves the source with empty ones.
    PFG_DB_OUTPUT_FILE_TYPE_DATA(PFG_DB_OUTPUT_FILE_TYPE_DATA&& other) noexcept;
    ~PFG_DB_OUTPUT_FILE_TYPE_DATA();

    bool enabled;
    // The core part of an output split into a core file and child files.
    bool virtual_type;
    // Made only as a secondary file of another type.
    bool secondary;
    bool cmd_only;
    bool independent_of_mode;
    bool default_checked_state;
    // The secondary types this type can produce; for a split type its child types.
    PFG_FILE_TYPE_LIST secondary_file_type;
    bool no_input_file;
    PFG_FIO_FILE_TYPE_LIST input_file_type;
    PFG_DEV_FAMILY_LIST config_device_family;
    // Empty: no restriction.
    PFG_DEV_FAMILY_LIST supported_family;
    PFG_DEV_FAMILY_LIST excluded_family;
    PFG_FILE_CATEGORY_LIST file_category;
    // The label, ending in the extension in brackets.
    std::string description;
    bool require_flash_loader;
    bool has_option;
    PGM_COMMON_XML_ENUM xml_enum;
    FIO_EXTENSION_TYPE fio_ext_enum;
    std::string file_name_suffix;
    std::string child_file_name_suffix;
    std::string tooltip;
};
