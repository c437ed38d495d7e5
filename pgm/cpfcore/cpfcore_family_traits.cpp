#include "cpfcore_family_traits.h"

#include "pgmio_ccf.h"
#include "pgmio_internal_image.h"
#include "settings.h"

#include <algorithm>
#include <string>

namespace {

const std::vector<PGMIO_CONFIG_SCHEME> SRAM_SCHEMES = {PGMIO_PS_X1, PGMIO_PS_X2, PGMIO_PS_X4, PGMIO_PS_X8,
                                                      PGMIO_PPA,   PGMIO_PPS,   PGMIO_FPP,   PGMIO_AS,
                                                      PGMIO_AP,    PGMIO_AS_X4};
const std::vector<PGMIO_CONFIG_SCHEME> ADVANCED_SCHEMES = {PGMIO_PS_X1, PGMIO_FPP,      PGMIO_PP_X16,  PGMIO_PP_X32,
                                                          PGMIO_AS,    PGMIO_AS_X4,    PGMIO_AVST_X8, PGMIO_AVST_X16,
                                                          PGMIO_AVST_X32};

}  // namespace

CPFCORE_FAMILY_TRAITS CPFCORE_FAMILY_TRAITS_TABLE::get(DEV_FAMILY_ENUM family)
{
    CPFCORE_FAMILY_TRAITS traits;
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
    default:
        traits.schemes = SRAM_SCHEMES;
        break;
    }
    traits.requires_cmf = pgm_family_has(family, PGM_FAMILY_FEATURE::CMF_BOOT);
    traits.boot_count = pgm_family_has(family, PGM_FAMILY_FEATURE::DUAL_BOOT_PAGES) ? 2 : 0;
    traits.internal_configuration = pgm_family_has(family, PGM_FAMILY_FEATURE::FLASH_FPGA);
    return traits;
}

bool CPFCORE_FAMILY_TRAITS_TABLE::has_single_image_trait(const PGM_DEVICE* device)
{
    if (!device || !device->has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA))
        return false;
    const std::string& name = device->get_name();
    return name.size() > 2 && name.compare(name.size() - 2, 2, "SC") == 0;
}

bool CPFCORE_FAMILY_TRAITS::takes_scheme(PGMIO_CONFIG_SCHEME scheme) const
{
    const auto has = [this](PGMIO_CONFIG_SCHEME wanted) {
        return std::find(schemes.begin(), schemes.end(), wanted) != schemes.end();
    };
    if (scheme == PGMIO_FPP || scheme == PGMIO_PP_X8)
        return has(PGMIO_FPP) || has(PGMIO_PP_X8);
    return has(scheme);
}

CPFCORE_SCHEME_RULE cpfcore_scheme_rule(const PGM_DEVICE& device, PGMIO_CONFIG_SCHEME scheme,
                                        PGMIO_CONFIG_SCHEME compiled)
{
    const CPFCORE_FAMILY_TRAITS traits = CPFCORE_FAMILY_TRAITS_TABLE::get(device.get_user_family_type());
    if (scheme == PGMIO_INTERNAL)
        return traits.internal_configuration ? CPFCORE_SCHEME_TAKEN : CPFCORE_SCHEME_NOT_OF_FAMILY;
    if (!traits.takes_scheme(scheme))
        return CPFCORE_SCHEME_NOT_OF_FAMILY;
    if (scheme == PGMIO_AS && pgmio_is_internal_image_scheme(compiled) &&
        !cfg_is_on("pgm_allow_int_conf_img_in_asc", false))
        return CPFCORE_INTERNAL_IMAGE_IN_AS;
    return CPFCORE_SCHEME_TAKEN;
}

const PGM_CHAIN_ELEMENT* cpfcore_design_refused_by_scheme(const PGMIO_CCF& setup, CPFCORE_SCHEME_RULE& rule)
{
    const PGMIO_CONFIG_SCHEME scheme = setup.get_passive_prog_mode();
    for (unsigned page = 0; page < setup.get_n_pages(); ++page)
        for (unsigned position = 0; position < setup.get_width(); ++position)
        {
            const std::vector<PGM_CHAIN_ELEMENT*> chain = setup.get_device_chain(page, position);
            for (unsigned i = 0; i < chain.size() && i < setup.get_n_sof_files(position, page); ++i)
            {
                const PGM_DEVICE* device = chain[i]->get_device();
                const PGMIO_BITFIELD* data = chain[i]->get_bitfield();
                if (device == nullptr || data == nullptr)
                    continue;
                rule = cpfcore_scheme_rule(*device, scheme, data->get_prog_mode());
                if (rule != CPFCORE_SCHEME_TAKEN)
                    return chain[i];
            }
        }
    rule = CPFCORE_SCHEME_TAKEN;
    return nullptr;
}
