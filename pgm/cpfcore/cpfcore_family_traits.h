// What a conversion asks of a device family beyond its number: the
// compression flags, the boot pages, the CMF requirement and the
// configuration schemes of its configuration information, and the devices
// that carry device trait 22 (one internal-configuration image only).
// The suite keeps these with its device data; ours keeps them here, in one
// table, for the families the converter converts, and the scheme rules that
// zentrel_cpf and the converter window both ask.
#pragma once

#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgm_programming_data.h"

#include <vector>

struct CPFCORE_FAMILY_TRAITS
{
    bool compression = false;       // the family supports bitstream compression
    bool pp_x8_compression = false; // ... also in "Passive Parallel x8"
    bool pp_x16_compression = false;
    bool pp_x32_compression = false;
    bool requires_cmf = false;      // its active serial images boot from a CMF
    unsigned boot_count = 0;        // 2 or more: its pages are boot pages
    bool internal_configuration = false;
    std::vector<PGMIO_CONFIG_SCHEME> schemes;  // of the first configuration record

    // Whether the family is configured in the scheme (6 and 10, fast
    // passive parallel and passive parallel x8, are one).
    bool takes_scheme(PGMIO_CONFIG_SCHEME scheme) const;
};

// What a design compiled for `compiled` may not be converted to in the
// scheme `scheme` (internal configuration: the family's own flash).
enum CPFCORE_SCHEME_RULE
{
    CPFCORE_SCHEME_TAKEN,
    CPFCORE_SCHEME_NOT_OF_FAMILY,       // the device's family is not configured so
    CPFCORE_INTERNAL_IMAGE_IN_AS,       // an internal image in an active-serial chain
};
// (setting "pgm_allow_int_conf_img_in_asc" lets an internal image into one)
CPFCORE_SCHEME_RULE cpfcore_scheme_rule(const PGM_DEVICE& device, PGMIO_CONFIG_SCHEME scheme,
                                        PGMIO_CONFIG_SCHEME compiled);

class PGMIO_CCF;
// The first design of the setup that its configuration scheme refuses, with
// the rule that refuses it; null when every design is taken.
const PGM_CHAIN_ELEMENT* cpfcore_design_refused_by_scheme(const PGMIO_CCF& setup, CPFCORE_SCHEME_RULE& rule);

class CPFCORE_FAMILY_TRAITS_TABLE
{
public:
    static CPFCORE_FAMILY_TRAITS get(DEV_FAMILY_ENUM family);
    // Device trait 22: a flash FPGA that holds one internal image only.
    static bool has_single_image_trait(const PGM_DEVICE* device);
};
