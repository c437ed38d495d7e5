// Queries over the generator parameter tables that combine rows: which
// device families the generator serves, which file type a project-file name
// or an extension stands for, what a selection of output types has in
// common, which configuration modes are offered, and whether a parameter's
// settings gate lets it be used.
//
// Each query reads the tables through PFG_DB afresh on every call and
// caches nothing. Output types and modes are visited in the order of the
// tables' key lists (the order the rows are defined in), never ascending. A
// type without a row has no lists and no names; PFG_INVALID_FILE_TYPE (32)
// stands for no type. Any thread may call them.
#pragma once

#include "pfg_db_types.h"

class PFG_DB_UTIL
{
public:
    PFG_DB_UTIL() = delete;

    // Device families the generator serves.
    static bool is_supported_family(DEV_FAMILY_ENUM family);
    // Families of configuration devices.
    static bool is_configuration_family(DEV_FAMILY_ENUM family);
    static bool is_supported_file_category(PFG_FILE_TYPE type, PFG_FILE_CATEGORY category);

    // The last type in key-list order whose project-file name (or extension)
    // is the value, PFG_INVALID_FILE_TYPE when none is: ".rbf" gives the
    // command-line helper image, the last of the seven raw binary types.
    static PFG_FILE_TYPE get_pfg_file_type_enum(PGM_COMMON_XML_ENUM xml_enum);
    static PFG_FILE_TYPE get_pfg_file_type_enum(FIO_EXTENSION_TYPE fio_ext_enum);

    // Whether some output type lists the type among its secondary file types.
    static bool has_parent(PFG_FILE_TYPE type);

    // Whether the parameter may be used: always for a parameter without a
    // settings gate, else as its gating setting says (default off). A gate
    // of a setting kind other than the three boolean kinds is an internal
    // error, which does not return.
    static bool param_enabled_by_ini(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param);

    // The union of the types' secondary file types, merged in selection
    // order (callers test membership).
    static PFG_FILE_TYPE_LIST get_common_secondary_file_types(const PFG_FILE_TYPE_LIST& types);
    // The given types, in order, that are not a secondary file type of any
    // of them.
    static PFG_FILE_TYPE_LIST get_primary_file_types(const PFG_FILE_TYPE_LIST& types);
    // The offered configuration modes, in key-list order.
    static PFG_CONFIG_SCHEME_LIST get_enabled_config_modes();

    // The values in every given type's list, in the order of the first
    // type's list; empty for an empty selection or when one type's list is
    // empty.
    static PFG_FILE_CATEGORY_LIST get_common_file_categories(const PFG_FILE_TYPE_LIST& types);
    static PFG_FIO_FILE_TYPE_LIST get_common_input_file_types(const PFG_FILE_TYPE_LIST& types);

    // The configuration-device families that the flash types of the
    // selection share, ascending. Types without families (the non-flash
    // ones) are passed over; a selection without families, or whose flash
    // types share none, gives an empty list.
    static PFG_DEV_FAMILY_LIST get_common_config_device_families(const PFG_FILE_TYPE_LIST& types);
};
