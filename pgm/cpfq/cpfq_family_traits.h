// What the converter window asks of a device family beyond its number: the
// compression flags, the boot pages, the CMF requirement and the
// configuration schemes of its configuration information, and the devices
// that carry device trait 22 (one internal-configuration image only).
// The suite keeps these with its device data; ours keeps them here, in one
// table, for the families the converter converts.
#pragma once

#include "pgm_device.h"
#include "pgm_programming_data.h"

#include <vector>

struct CPFQ_FAMILY_TRAITS
{
    bool compression = false;       // the family supports bitstream compression
    bool pp_x8_compression = false; // ... also in "Passive Parallel x8"
    bool pp_x16_compression = false;
    bool pp_x32_compression = false;
    bool requires_cmf = false;      // its active serial images boot from a CMF
    unsigned boot_count = 0;        // 2 or more: its pages are boot pages
    bool internal_configuration = false;
    std::vector<PGMIO_CONFIG_SCHEME> schemes;  // of the first configuration record
};

class CPFQ_FAMILY_TRAITS_TABLE
{
public:
    static CPFQ_FAMILY_TRAITS get(DEV_FAMILY_ENUM family);
    // Device trait 22: a flash FPGA that holds one internal image only.
    static bool has_single_image_trait(const PGM_DEVICE* device);
};
