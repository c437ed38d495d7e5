// The configuration constants of this database's SRAM FPGA families. The
// values are this project's own. The configuration bit count of a device
// the part verification describes is that of its layout's stream
// (PGMIO_CONFIG_STREAM::part_verification_bits); of any other device of a
// die here, the die's core (frames times frame length times word width).
#include "pgmio_f2p_table.h"

#include "progdata_util.h"

namespace {

using O = PGMIO_PCF_OPTIONS;
constexpr unsigned NONE = PGMIO_PCF_OPTIONS::NO_BIT_ADDRESS;

// The 8-bit family: options split into segments, one without an address.
const std::vector<PGMIO_PCF_OPTIONS> OPTIONS_8 = {
    O(PGMIO_PCF_OPTIONS_POF_ID, 4, 11),        O(PGMIO_PCF_OPTIONS_POF_ID, 4, 15),
    O(PGMIO_PCF_OPTIONS_DECOMPRESSION, 1, 35), O(PGMIO_PCF_OPTIONS_USER_CLOCK, 2, 87),
    O(PGMIO_PCF_OPTIONS_RESERVED, 3, 40),      O(PGMIO_PCF_OPTIONS_CONF_CLOCK, 4, 100),
    O(PGMIO_PCF_OPTIONS_USER_IO_MODE, 2, 120), O(PGMIO_PCF_OPTIONS_SPARE, 2, NONE),
    O(PGMIO_PCF_OPTIONS_IO_STANDARD, 2, 130),  O(PGMIO_PCF_OPTIONS_IO_STANDARD, 2, 140),
};

// The 32-bit families share one option register, with the periphery
// repetition option.
const std::vector<PGMIO_PCF_OPTIONS> OPTIONS_32 = {
    O(PGMIO_PCF_OPTIONS_POF_ID, 8, 11),         O(PGMIO_PCF_OPTIONS_DECOMPRESSION, 1, 35),
    O(PGMIO_PCF_OPTIONS_USER_CLOCK, 3, 87),     O(PGMIO_PCF_OPTIONS_CSR_REPETITION, 2, 183),
    O(PGMIO_PCF_OPTIONS_CRC_CHECK, 1, 200),
};

// A 32-bit family; edcrc_bits adds a frame pad word, preservation tells
// whether it has strict-preservation data.
PGMIO_F2P_FAMILY_ROW family_32(DEV_FAMILY_ENUM family, const char* pcf, unsigned edcrc_bits, bool preservation)
{
    return {family, pcf, 32, 0x6A6A6A6A, 32, 440, 1, edcrc_bits, 0x1C52A, 0x13E84, 0, 0x9F42,
            preservation, OPTIONS_32, {}};
}

const std::vector<PGMIO_F2P_FAMILY_ROW>& families()
{
    static const std::vector<PGMIO_F2P_FAMILY_ROW> rows = {
        {DEV_FAMILY_GISMAR, "gismar", 8, 0x6A, 32, 160, 0, 0, 0x01, 0x02, 0x00, 0x03, true, OPTIONS_8, {120, 121}},
        family_32(DEV_FAMILY_OMBRELV, "ombrelv", 16, true),
        family_32(DEV_FAMILY_OMBRELVGZ, "ombrelvgz", 0, false),
        family_32(DEV_FAMILY_DRAVELV, "dravelv", 16, true),
        family_32(DEV_FAMILY_HALCORV, "halcorv", 16, true),
        family_32(DEV_FAMILY_BRANNOCK, "brannock", 16, true),
        // The flash FPGAs: the device-parameter library describes their
        // bitstreams; here only the preservation of their option bits.
        {DEV_FAMILY_QUENBY, "Quenby", 0, 0, 0, 384, 0, 0, 0, 0, 0, 0, true, {}, {90}},
    };
    return rows;
}

const std::vector<PGMIO_F2P_DIE_ROW>& dies()
{
    static const std::vector<PGMIO_F2P_DIE_ROW> rows = {
        {"zt4p16", DEV_FAMILY_GISMAR, 48, 5, 100, 100, 0, {}},
        {"zt4p25", DEV_FAMILY_GISMAR, 56, 7, 150, 128, 0, {}},
        {"zt4p99", DEV_FAMILY_GISMAR, 40, 4, 60, 64, 0, {}},
        {"zt5p20", DEV_FAMILY_OMBRELV, 44, 4, 200, 320, 0, {}},
        {"zt5p40", DEV_FAMILY_OMBRELV, 52, 6, 260, 400, 0, {}},
        {"zo5e80", DEV_FAMILY_OMBRELV, 96, 4096, 1536, 320, 0, {}},
        {"zt2p10", DEV_FAMILY_OMBRELVGZ, 40, 4, 120, 320, 0, {}},
        {"zo5g90", DEV_FAMILY_OMBRELVGZ, 128, 4096, 1536, 320, 0, {}},
        {"zd5a20", DEV_FAMILY_DRAVELV, 96, 2048, 1536, 320, 0, {}},
        {"zh5g40", DEV_FAMILY_HALCORV, 128, 3584, 1536, 320, 0, {}},
        // One die of each family of the bitstream cross-checker's test tree,
        // named by its part code.
        {"hv1sgxa", DEV_FAMILY_HALCORV, 48, 24, 1536, 320, 8, {{2, 3}, {7, 9}}},
        {"ov1gxa", DEV_FAMILY_OMBRELV, 40, 20, 1280, 320, 6, {{1, 1}, {15, 16}}},
        {"dv1gxa", DEV_FAMILY_DRAVELV, 44, 18, 1408, 320, 4, {{4, 8}}},
        {"br1pa", DEV_FAMILY_BRANNOCK, 36, 16, 1152, 320, 10, {{0, 0}, {7, 7}, {12, 13}}},
    };
    return rows;
}

}  // namespace

const PGMIO_F2P_FAMILY_ROW* pgmio_f2p_family(DEV_FAMILY_ENUM family)
{
    for (const PGMIO_F2P_FAMILY_ROW& row : families())
        if (row.family == family)
            return &row;
    return nullptr;
}

const PGMIO_F2P_DIE_ROW* pgmio_f2p_die(const std::string& pcf)
{
    const std::string key = progdata_lower(pcf);
    for (const PGMIO_F2P_DIE_ROW& row : dies())
        if (progdata_lower(row.pcf) == key)
            return &row;
    return nullptr;
}

PGMIO_F2P_CONSTANTS pgmio_f2p_constants(const PGMIO_F2P_FAMILY_ROW& family, const PGMIO_F2P_DIE_ROW& die)
{
    const unsigned lines = family.cb_data_width;
    std::vector<unsigned> chains(lines);
    for (unsigned line = 0; line < lines; ++line)
        chains[line] = die.longest_chain - (line * 7) % (die.longest_chain / 2);
    if (lines > 0)
        chains[lines / 2] = die.longest_chain;
    PGMIO_F2P_CONSTANTS constants(family.cb_data_width, die.n_frames, die.frame_length, std::move(chains));
    constants.ed_row_count = die.ed_row_count;
    constants.eram_ranges = die.eram_ranges;
    return constants;
}

std::vector<uint8_t> pgmio_f2p_preservation_bits(const PGMIO_F2P_FAMILY_ROW& family)
{
    std::vector<uint8_t> bits((family.option_reg_bits + 7) / 8, 0xFF);
    for (unsigned address : family.unpreserved)
        bits[address >> 3] &= static_cast<uint8_t>(~(1u << (address & 7)));
    return bits;
}
