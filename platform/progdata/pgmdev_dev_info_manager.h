// The device-information manager: the columns of a device's record that the
// generator's layouts read, over the one device table (PGM_DEVICE_INDEX).
#pragma once

#include "pgm_device.h"

#include <cstdint>
#include <optional>

struct PGMDEV_DEV_INFO
{
    DEV_FAMILY_ENUM family = DEV_FAMILY_INVALID;
    bool use_sdm = false;                // configured through a secure device manager
    uint32_t cmf_flash_block_size = 0;   // in 4-byte words; 0 without a secure device manager
};

class PGMDEV_DEV_INFO_MANAGER
{
public:
    // The record of a built-in device; none for a number the table lacks.
    static std::optional<PGMDEV_DEV_INFO> get_db_by_device(DEV_DEVICE_ENUM device);
    // The record of the family's first device; none for a family without one.
    static std::optional<PGMDEV_DEV_INFO> get_db_by_family(DEV_FAMILY_ENUM family);
};
