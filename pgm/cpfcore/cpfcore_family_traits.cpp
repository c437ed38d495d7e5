/*
 * Turns the feature table's flags for a device family into conversion traits and scheme lists, and
 * applies them as rules first to one design, then to a whole setup. cpfcore_setup_refusal walks
 * the designs with each_design, asks the scheme rule, the chain rule and the boot-kind comparison
 * in that order, and stops at the first refusal; the output device comes last. Traits are built
 * anew for each question and no state is kept between calls, but several rules read settings
 * through cfg_is_on, so their answers follow those settings.
 */
#include "cpfcore_family_traits.h"

#include "pgmio_ccf.h"
#include "pgmio_internal_image.h"
#include "settings.h"

#include <algorithm>
#include <string>

namespace {

// The 4-Gbit CFI flash of the device selection.
constexpr DEV_DEVICE_ENUM CFI_4GB_DEVICE = DEV_DEVICE_ENUM(397);

// The configuration schemes of a family's first configuration record: the
// older SRAM families', and those of the families of advanced configuration.
const std::vector<PGMIO_CONFIG_SCHEME> SRAM_SCHEMES = {PGMIO_PS_X1, PGMIO_PS_X2, PGMIO_PS_X4, PGMIO_PS_X8,
                                                      PGMIO_PPA,   PGMIO_PPS,   PGMIO_FPP,   PGMIO_AS,
                                                      PGMIO_AP,    PGMIO_AS_X4};
const std::vector<PGMIO_CONFIG_SCHEME> ADVANCED_SCHEMES = {PGMIO_PS_X1, PGMIO_FPP,      PGMIO_PP_X16,  PGMIO_PP_X32,
                                                          PGMIO_AS,    PGMIO_AS_X4,    PGMIO_AVST_X8, PGMIO_AVST_X16,
                                                          PGMIO_AVST_X32};

}  // namespace

CPFCORE_FAMILY_TRAITS CPFCORE_FAMILY_TRAITS_TABLE::get(DEV_FAMILY_ENUM family)
{
    const auto has = [family](PGM_FAMILY_FEATURE feature) { return pgm_family_has(family, feature); };
    CPFCORE_FAMILY_TRAITS traits;
    traits.compression = has(PGM_FAMILY_FEATURE::COMPRESSION);
    traits.pp_x8_compression = has(PGM_FAMILY_FEATURE::PP_X8_COMPRESSION);
    traits.pp_x16_compression = has(PGM_FAMILY_FEATURE::PP_X16_COMPRESSION);
    traits.pp_x32_compression = has(PGM_FAMILY_FEATURE::PP_X32_COMPRESSION);
    traits.requires_cmf = has(PGM_FAMILY_FEATURE::CMF_BOOT);
    // The only values made here are 0 and 2, so the test for 2 or more in cpfcore_boot_kinds_mix
    // amounts to asking for this feature.
    traits.boot_count = has(PGM_FAMILY_FEATURE::DUAL_BOOT_PAGES) ? 2 : 0;
    // Decided before ADVANCED_CONFIGURATION: a family with both features gets the list holding
    // PGMIO_AS alone. PGMIO_INTERNAL is in no list; cpfcore_scheme_rule answers it from this flag.
    traits.internal_configuration = has(PGM_FAMILY_FEATURE::FLASH_FPGA);
    // A flash FPGA configures from its own flash or from a serial flash.
    if (traits.internal_configuration)
        traits.schemes = {PGMIO_AS};
    else
        traits.schemes = has(PGM_FAMILY_FEATURE::ADVANCED_CONFIGURATION) ? ADVANCED_SCHEMES : SRAM_SCHEMES;
    return traits;
}

bool CPFCORE_FAMILY_TRAITS_TABLE::has_single_image_trait(const PGM_DEVICE* device)
{
    if (!device || !device->has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA))
        return false;
    const std::string& name = device->get_name();
    // The size test keeps size() - 2 from wrapping below zero, which would make compare throw on a
    // one-character name. It also turns down a name that is just "SC": at least one character must
    // come before the suffix.
    return name.size() > 2 && name.compare(name.size() - 2, 2, "SC") == 0;
}

bool CPFCORE_FAMILY_TRAITS::takes_scheme(PGMIO_CONFIG_SCHEME scheme) const
{
    const auto has = [this](PGMIO_CONFIG_SCHEME wanted) {
        return std::find(schemes.begin(), schemes.end(), wanted) != schemes.end();
    };
    // The lists above hold PGMIO_FPP but not PGMIO_PP_X8, so a plain search would refuse the
    // latter for every family. A flash FPGA's list has neither, and both stay refused.
    if (scheme == PGMIO_FPP || scheme == PGMIO_PP_X8)
        return has(PGMIO_FPP) || has(PGMIO_PP_X8);
    return has(scheme);
}

CPFCORE_SCHEME_RULE cpfcore_scheme_rule(const PGM_DEVICE& device, PGMIO_CONFIG_SCHEME scheme,
                                        PGMIO_CONFIG_SCHEME compiled)
{
    const CPFCORE_FAMILY_TRAITS traits = CPFCORE_FAMILY_TRAITS_TABLE::get(device.get_user_family_type());
    // Must come before takes_scheme, which would refuse PGMIO_INTERNAL even for a flash FPGA
    // because no scheme list contains it.
    if (scheme == PGMIO_INTERNAL)
        return traits.internal_configuration ? CPFCORE_SCHEME_TAKEN : CPFCORE_SCHEME_NOT_OF_FAMILY;
    if (!traits.takes_scheme(scheme))
        return CPFCORE_SCHEME_NOT_OF_FAMILY;
    if (scheme == PGMIO_AS && pgmio_is_internal_image_scheme(compiled) &&
        !cfg_is_on("pgm_allow_int_conf_img_in_asc", false))
        return CPFCORE_INTERNAL_IMAGE_IN_AS;
    return CPFCORE_SCHEME_TAKEN;
}

CPFCORE_SCHEME_RULE cpfcore_as_chain_rule(const PGM_DEVICE& device, bool slave)
{
    if (!cpfcore_without_passive_serial(device))
        return CPFCORE_SCHEME_TAKEN;
    // A slave is refused whatever the setting says; the setting below frees the master only. With
    // two such devices in a chain, the master's refusal is reported while the setting is off, and
    // the slave's once it is on.
    if (slave)
        return CPFCORE_NO_PASSIVE_SERIAL_SLAVE;
    return cfg_is_on("pgm_allow_brelk10_as_multi_device_configuration", false) ? CPFCORE_SCHEME_TAKEN
                                                                              : CPFCORE_NO_PASSIVE_SERIAL_MASTER;
}

bool cpfcore_without_passive_serial(const PGM_DEVICE& device)
{
    return pgm_family_has(device.get_family_type(), PGM_FAMILY_FEATURE::NO_PASSIVE_SERIAL);
}

bool cpfcore_boot_kinds_mix(const PGM_DEVICE& first, const PGM_DEVICE& second)
{
    const CPFCORE_FAMILY_TRAITS a = CPFCORE_FAMILY_TRAITS_TABLE::get(first.get_user_family_type());
    const CPFCORE_FAMILY_TRAITS b = CPFCORE_FAMILY_TRAITS_TABLE::get(second.get_user_family_type());
    // Both directions are tested, so the order of the arguments doesn't matter. A family with
    // neither trait mixes with nothing.
    return (a.requires_cmf && b.boot_count >= 2) || (b.requires_cmf && a.boot_count >= 2);
}

bool cpfcore_output_device_offered(const PGM_DEVICE& device)
{
    return device.get_die_type() != CFI_4GB_DEVICE || cfg_is_on("pgm_allow_cfi4g", false);
}

CPFCORE_PR_COMPRESSION_REFUSAL cpfcore_pr_compression_refusal(const PGM_CHAIN_ELEMENT& element)
{
    const PGM_DEVICE* device = element.get_device();
    CPFCORE_PR_COMPRESSION_REFUSAL refusal;
    // The two reasons are found independently, so both can be set at once. Without a device only
    // of_family is left false.
    refusal.with_cvp = element.is_cvp_pcie_image(true);
    refusal.of_family = device != nullptr &&
                        pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::UNCOMPRESSED_PR_STREAMS) &&
                        !cfg_is_on("pgm_allow_drvv_pr_compression", false);
    return refusal;
}

namespace {

bool is_active_serial(PGMIO_CONFIG_SCHEME scheme)
{
    return scheme == PGMIO_AS || scheme == PGMIO_AS_X4;
}

// The setup's designs, page by page, lane by lane, in chain order.
template <class VISIT>
bool each_design(const PGMIO_CCF& setup, VISIT visit)
{
    for (unsigned page = 0; page < setup.get_n_pages(); ++page)
        for (unsigned position = 0; position < setup.get_width(); ++position)
        {
            const std::vector<PGM_CHAIN_ELEMENT*> chain = setup.get_device_chain(page, position);
            // Elements beyond the shorter of the two counts are not visited: a chain of 3 with 2
            // files gives indexes 0 and 1 and a count of 2. An element skipped for lack of a
            // device or bitfield still keeps its place, so the one after it is still seen as a
            // slave. Visitors rely on that filter and use both pointers untested.
            const unsigned n = std::min<unsigned>(chain.size(), setup.get_n_sof_files(position, page));
            for (unsigned i = 0; i < n; ++i)
                if (chain[i]->get_device() != nullptr && chain[i]->get_bitfield() != nullptr &&
                    !visit(page, *chain[i], i, n))
                    return false;
        }
    // Also reached when there is no design at all. Both callers ignore the result and read what
    // their visitor captured.
    return true;
}

}  // namespace

CPFCORE_SETUP_REFUSAL cpfcore_setup_refusal(const PGMIO_CCF& setup)
{
    CPFCORE_SETUP_REFUSAL refusal;
    const PGMIO_CONFIG_SCHEME scheme = setup.get_passive_prog_mode();
    const bool active_serial = is_active_serial(scheme);
    // The first design of each page, whose family boots the page.
    std::vector<const PGM_CHAIN_ELEMENT*> page_firsts(setup.get_n_pages(), nullptr);
    each_design(setup, [&](unsigned page, const PGM_CHAIN_ELEMENT& design, unsigned index, unsigned count) {
        // Set before the rules are asked, so that a refusal already names its design. The pointer
        // is to the element itself, not into the chain vector, which is gone after each lane.
        refusal.design = &design;
        refusal.rule = cpfcore_scheme_rule(*design.get_device(), scheme, design.get_bitfield()->get_prog_mode());
        // Multi-device configuration is active serial's one-bit scheme.
        if (refusal.rule == CPFCORE_SCHEME_TAKEN && scheme == PGMIO_AS && count > 1)
            refusal.rule = cpfcore_as_chain_rule(*design.get_device(), index > 0);
        if (refusal.rule != CPFCORE_SCHEME_TAKEN)
            return false;
        if (page_firsts[page] == nullptr)
            page_firsts[page] = &design;
        // Only the design at the head of a chain is compared for its boot kind; slaves are done
        // once their scheme and chain rules pass.
        if (!active_serial || index > 0)
            return true;
        // Pages not yet reached are still null. If page 0 starts with a CMF design A and page 1
        // with a boot-page design B, A finds nothing to compare with, then B meets A: design
        // becomes B and other becomes A.
        for (const PGM_CHAIN_ELEMENT* other : page_firsts)
            if (other != nullptr && other != &design &&
                cpfcore_boot_kinds_mix(*design.get_device(), *other->get_device()))
            {
                refusal.rule = CPFCORE_BOOT_KINDS_MIXED;
                refusal.other = other;
                return false;
            }
        return true;
    });
    if (refusal.rule != CPFCORE_SCHEME_TAKEN)
        return refusal;
    // The walk leaves the last accepted design here; it is cleared because from now on a null
    // design tells the caller that the refusal concerns the output device, or that there is none.
    refusal.design = nullptr;
    const PGM_DEVICE* output_device = PGM_DEVICE_INDEX::lookup_device(setup.get_device());
    // A device the index doesn't find is not refused here.
    if (output_device != nullptr && !cpfcore_output_device_offered(*output_device))
        refusal.rule = CPFCORE_DEVICE_NOT_OFFERED;
    return refusal;
}

const PGM_CHAIN_ELEMENT* cpfcore_design_in_the_clear(const PGMIO_CCF& setup)
{
    const PGM_CHAIN_ELEMENT* found = nullptr;
    each_design(setup, [&found](unsigned, const PGM_CHAIN_ELEMENT& design, unsigned, unsigned) {
        if (design.get_bitfield()->is_encryption_enabled() && design.get_key_bytes(PGM_AES_KEY_1).empty())
            found = &design;
        // Returning false once a design is found ends the walk, so the first match in page, lane
        // and chain order is kept.
        return found == nullptr;
    });
    return found;
}
