// Active serial traits of the families: the SRAM FPGA families that read
// their configuration from a serial configuration device. The Brelk 10
// family reads one only in a multi-device chain, which its setting allows.
#include "devicedb.h"

DEV_FAMILY_AS_TRAITS DEV_FAMILY_MANAGER::get_as_traits(DEV_FAMILY_ENUM family)
{
    DEV_FAMILY_AS_TRAITS traits;
    switch (family)
    {
    case DEV_FAMILY_GISMAR:
    case DEV_FAMILY_DRAVELII:
    case DEV_FAMILY_DRAVELIVE:
    case DEV_FAMILY_HOLVET:
    case DEV_FAMILY_HALCORIIGX:
        traits.as_support = true;
        break;
    case DEV_FAMILY_DRAVEL10GX:
    case DEV_FAMILY_DRAVELV:
    case DEV_FAMILY_HALCORV:
    case DEV_FAMILY_SARNET:
    case DEV_FAMILY_JARVEL:
        traits.as_support = true;
        traits.as_x4_support = true;
        break;
    case DEV_FAMILY_RUVENA10K:
        traits.as_setting = "pgm_allow_brelk10_as_multi_device_configuration";
        break;
    default:
        break;
    }
    return traits;
}
