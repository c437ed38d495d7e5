// Device-name layer: the display names of the device families and of the
// devices (dies) of the device database, and the family of a display name.
//
// The enumerations themselves belong to the programming-data layer, which
// numbers its devices; this layer names them. A die's display name is the
// name of the database's record with that device number. Only the device
// database's header of that layer is included, so callers with file-search
// records of their own can include this one.
//
// The names are built into the library and live as long as the process.
#pragma once

#include "pgm_device.h"
#include "pgm_part_table.h"

// The family whose display name is name, letter case ignored;
// DEV_FAMILY_GENERIC (68), which stands for "no family", when name is
// none (or null).
DEV_FAMILY_ENUM dstr_get_dev_family_enum_by_string(const char* name);

// Display names; the empty text for a value that names nothing.
const char* dstr_get_user_string(DEV_FAMILY_ENUM family);
const char* dstr_get_user_string(DEV_DEVICE_ENUM device);
// The family's name in the device database's own spelling ("EBBERLY"),
// which the algorithm library's operation keys carry; the empty text for
// a value that names no family.
const char* dstr_get_debug_string(DEV_FAMILY_ENUM family);

// A part's display name (its full name); the empty text for no part.
const char* dstr_get_user_string(DEV_PART_ENUM part);

// Whether a value names a family (1 to 68), a device record or a part row.
bool dstr_is_valid_dev_family_enum(DEV_FAMILY_ENUM family);
bool dstr_is_valid_dev_device_enum(DEV_DEVICE_ENUM device);
bool dstr_is_valid_dev_part_enum(DEV_PART_ENUM part);
