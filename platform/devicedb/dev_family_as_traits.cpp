// Active serial traits of the families, from the family features: the SRAM
// FPGA families that read their configuration from a serial configuration
// device, and the one that does so only where its setting allows it.
#include "devicedb.h"

DEV_FAMILY_AS_TRAITS DEV_FAMILY_MANAGER::get_as_traits(DEV_FAMILY_ENUM family)
{
    DEV_FAMILY_AS_TRAITS traits;
    traits.as_support = pgm_family_has(family, PGM_FAMILY_FEATURE::ACTIVE_SERIAL);
    traits.as_x4_support = pgm_family_has(family, PGM_FAMILY_FEATURE::ACTIVE_SERIAL_X4);
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::ACTIVE_SERIAL_BY_SETTING))
        traits.as_setting = "pgm_allow_brelk10_as_multi_device_configuration";
    return traits;
}
