/*
 * Answers by device family which compression widths and configuration schemes a conversion may
 * use. A switch sets the compression flags and scheme list, then the family's feature flags fill
 * the remaining fields for every family alike. The single-image question is answered from one
 * device's name instead. Nothing is kept between calls.
 */
#include "cpfq_family_traits.h"

#include <string>

namespace {

const std::vector<PGMIO_CONFIG_SCHEME> SRAM_SCHEMES = {PGMIO_PS_X1, PGMIO_PS_X2, PGMIO_PS_X4, PGMIO_PS_X8,
                                                      PGMIO_PPA,   PGMIO_PPS,   PGMIO_FPP,   PGMIO_AS,
                                                      PGMIO_AP,    PGMIO_AS_X4};
// Against SRAM_SCHEMES, this list drops PS x2 to x8, PPA, PPS and AP, and gains PP x16, PP x32 and
// the AVST widths.
const std::vector<PGMIO_CONFIG_SCHEME> ADVANCED_SCHEMES = {PGMIO_PS_X1, PGMIO_FPP,      PGMIO_PP_X16,  PGMIO_PP_X32,
                                                          PGMIO_AS,    PGMIO_AS_X4,    PGMIO_AVST_X8, PGMIO_AVST_X16,
                                                          PGMIO_AVST_X32};

}  // namespace

CPFQ_FAMILY_TRAITS CPFQ_FAMILY_TRAITS_TABLE::get(DEV_FAMILY_ENUM family)
{
    CPFQ_FAMILY_TRAITS traits;
    switch (family)
    {
    case DEV_FAMILY_QUENBY:  // flash FPGAs: their own flash, or a serial flash
        traits.compression = true;
        traits.schemes = {PGMIO_AS};
        break;
    case DEV_FAMILY_OMBRELV:
    case DEV_FAMILY_OMBRELVGZ:
    case DEV_FAMILY_DRAVELV:
        traits.compression = true;
        traits.pp_x8_compression = true;
        traits.schemes = SRAM_SCHEMES;
        break;
    case DEV_FAMILY_DRAVEL10GX:
    case DEV_FAMILY_HALCORV:
        traits.compression = traits.pp_x8_compression = traits.pp_x16_compression = true;
        traits.schemes = ADVANCED_SCHEMES;
        break;
    case DEV_FAMILY_SARNET:
        traits.compression = traits.pp_x8_compression = traits.pp_x16_compression = traits.pp_x32_compression = true;
        traits.schemes = ADVANCED_SCHEMES;
        break;
    case DEV_FAMILY_KIRROW:
    case DEV_FAMILY_VEXLO:
    case DEV_FAMILY_LUNSTER:
        traits.compression = true;
        traits.schemes = ADVANCED_SCHEMES;
        break;
    // A family without a case of its own gets no compression flag, so one that supports
    // compression must be listed above.
    default:
        traits.schemes = SRAM_SCHEMES;
        break;
    }
    traits.requires_cmf = pgm_family_has(family, PGM_FAMILY_FEATURE::CMF_BOOT);
    traits.boot_count = pgm_family_has(family, PGM_FAMILY_FEATURE::DUAL_BOOT_PAGES) ? 2 : 0;
    traits.internal_configuration = pgm_family_has(family, PGM_FAMILY_FEATURE::FLASH_FPGA);
    return traits;
}

bool CPFQ_FAMILY_TRAITS_TABLE::has_single_image_trait(const PGM_DEVICE* device)
{
    if (!device || !device->has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA))
        return false;
    const std::string& name = device->get_name();
    // The length test runs first because size() - 2 is unsigned and would wrap for a shorter name.
    // A 7-character name is compared from position 5.
    return name.size() > 2 && name.compare(name.size() - 2, 2, "SC") == 0;
}
