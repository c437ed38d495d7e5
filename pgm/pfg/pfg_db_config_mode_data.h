// One row of the configuration-mode table: whether the generator offers the
// mode, the output file types the mode can produce, the configuration-device
// families that can hold its data, and the mode's name in project files (0
// for a mode without one). The row owns its lists.
#pragma once

#include "pfg_db_types.h"

class PFG_DB_CONFIG_MODE_DATA
{
public:
    PFG_DB_CONFIG_MODE_DATA(bool enabled, PFG_FILE_TYPE_LIST output_file_type,
                            PFG_DEV_FAMILY_LIST config_device_family, PGM_COMMON_XML_ENUM xml_enum);
    // Takes over the lists and leaves the source with empty ones.
    PFG_DB_CONFIG_MODE_DATA(PFG_DB_CONFIG_MODE_DATA&& other) noexcept;
    ~PFG_DB_CONFIG_MODE_DATA();

    bool enabled;
    PFG_FILE_TYPE_LIST output_file_type;
    PFG_DEV_FAMILY_LIST config_device_family;
    PGM_COMMON_XML_ENUM xml_enum;
};
