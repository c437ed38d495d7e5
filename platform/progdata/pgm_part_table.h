// The orderable parts of the built-in devices: one row per part, beside the
// device table, numbered by DEV_PART_ENUM. A part's name is the device's
// name in the device-name grammar's full form: the device record's name, the
// package (letter and pin count) and the operating range with the speed
// grade ("ZT1AF256C6"). The device database (platform/devicedb) lists and
// filters them.
#pragma once

#include "pgm_device.h"

#include <cstddef>
#include <cstdint>

// Part numbers; 0 is no part.
enum DEV_PART_ENUM : uint32_t
{
    DEV_PART_INVALID = 0,
};

// Traits a part may have; a row holds them as bits (1 << trait).
enum DEV_PART_TRAIT_ENUM : uint32_t
{
    DEV_PART_TRAIT_PRODUCTION = 1,  // released for production (not an engineering sample)
    DEV_PART_TRAIT_PREFERRED = 2,   // the package the family lists first for its device
    DEV_PART_TRAIT_OBSOLETE = 3,    // no longer sold
    DEV_PART_TRAIT_INTERNAL = 4,    // for the vendor's own use; tools list it only on request
};

struct PGM_PART_ROW
{
    DEV_PART_ENUM part;
    const char* name;
    DEV_DEVICE_ENUM device;  // a row of the device table, whose family the part shares
    const char* package_name;
    uint32_t package_number;
    uint32_t pof_id;  // the id programming files of the part carry
    uint32_t traits;  // bits of DEV_PART_TRAIT_ENUM
};

// The rows, in part-number order from part 1; *count gets their number.
const PGM_PART_ROW* pgm_part_rows(size_t* count);
