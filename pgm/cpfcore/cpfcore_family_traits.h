// What a conversion asks of a device family beyond its number: the
// compression flags, the boot pages, the CMF requirement and the
// configuration schemes of its configuration information, and the devices
// that carry device trait 22 (one internal-configuration image only).
// Which families have which is the family feature table's
// (pgm_family_has); this module gives them the converter's shape, with the
// scheme lists those features stand for, and the scheme rules that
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
// scheme `scheme` (internal configuration: the family's own flash), and
// what a setup may not hold.
enum CPFCORE_SCHEME_RULE
{
    CPFCORE_SCHEME_TAKEN,
    CPFCORE_SCHEME_NOT_OF_FAMILY,       // the device's family is not configured so
    CPFCORE_INTERNAL_IMAGE_IN_AS,       // an internal image in an active-serial chain
    CPFCORE_NO_PASSIVE_SERIAL_SLAVE,    // a family without passive serial as an active-serial slave
    CPFCORE_NO_PASSIVE_SERIAL_MASTER,   // ... as the master of slaves
    CPFCORE_BOOT_KINDS_MIXED,           // active-serial pages booting from a CMF and from boot pages
    CPFCORE_DEVICE_NOT_OFFERED,         // an output device offered only by a setting
};
// (setting "pgm_allow_int_conf_img_in_asc" lets an internal image into one)
CPFCORE_SCHEME_RULE cpfcore_scheme_rule(const PGM_DEVICE& device, PGMIO_CONFIG_SCHEME scheme,
                                        PGMIO_CONFIG_SCHEME compiled);

// An active-serial chain's first device is its master and every other one a
// slave, configured in passive serial: a family without passive serial is
// no slave, and the master of slaves only where the setting
// "pgm_allow_brelk10_as_multi_device_configuration" allows it.
CPFCORE_SCHEME_RULE cpfcore_as_chain_rule(const PGM_DEVICE& device, bool slave);
// Whether the device's family has no passive serial (so its chain takes no
// slave without the setting above).
bool cpfcore_without_passive_serial(const PGM_DEVICE& device);

// Active-serial images boot either from a CMF or from boot pages: two
// pages whose designs boot the other way may not share a setup.
bool cpfcore_boot_kinds_mix(const PGM_DEVICE& first, const PGM_DEVICE& second);

// Whether a conversion may write for the output device: the 4-Gbit CFI
// flash only with the setting "pgm_allow_cfi4g".
bool cpfcore_output_device_offered(const PGM_DEVICE& device);

// Why a compressed partial-reconfiguration stream of the design is not
// made (either or both): CvP, or a family whose PR streams stay
// uncompressed unless the setting "pgm_allow_drvv_pr_compression" is on.
struct CPFCORE_PR_COMPRESSION_REFUSAL
{
    bool with_cvp = false;
    bool of_family = false;
};
CPFCORE_PR_COMPRESSION_REFUSAL cpfcore_pr_compression_refusal(const PGM_CHAIN_ELEMENT& element);

class PGMIO_CCF;
// What the setup holds that a conversion may not take: the first design
// its configuration scheme or its active-serial chain refuses (other: the
// design of another page whose boot kind it mixes with), or an output
// device not offered (design null). rule is CPFCORE_SCHEME_TAKEN, and the
// design null, when the setup may be converted.
struct CPFCORE_SETUP_REFUSAL
{
    CPFCORE_SCHEME_RULE rule = CPFCORE_SCHEME_TAKEN;
    const PGM_CHAIN_ELEMENT* design = nullptr;
    const PGM_CHAIN_ELEMENT* other = nullptr;
};
CPFCORE_SETUP_REFUSAL cpfcore_setup_refusal(const PGMIO_CCF& setup);

// The first design of the setup built to be encrypted (the programmer
// refuses to configure it and asks for an encrypted file) that the
// conversion would write in the clear: its element holds no key. Null when
// there is none.
const PGM_CHAIN_ELEMENT* cpfcore_design_in_the_clear(const PGMIO_CCF& setup);

class CPFCORE_FAMILY_TRAITS_TABLE
{
public:
    static CPFCORE_FAMILY_TRAITS get(DEV_FAMILY_ENUM family);
    // Device trait 22: a flash FPGA that holds one internal image only.
    static bool has_single_image_trait(const PGM_DEVICE* device);
};
