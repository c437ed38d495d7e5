/*
 * Builds the version 1 device description in two passes and writes it out. populate_device_info()
 * fills widths, frame positions and die sizes from the device's constants; build_options_list()
 * gathers the option segments by kind, joins neighbours and appends the results to the family
 * info. Both come before write_family_info(), which writes what they stored, while
 * write_die_info() needs the first alone. The helpers at the top check fixed addresses, grow an
 * option and start a new one where a segment cannot be joined.
 */
#include "sppv_ddb_device_info.h"

#include "sppv_dat_file.h"
#include "sppv_ddb_pcf.h"
#include "sppv_device_option_auxiliary_map.h"
#include "sppv_msgs.h"

#include "devicenames.h"
#include "progdata.h"

#include <algorithm>
#include <map>

namespace {

const char* const k_source = "pgm/sppv/sppv_ddb_device_info_1";

// Option kinds whose place the rest of the verification relies on.
bool kind_at_expected_address(unsigned kind, unsigned address)
{
    static const std::map<unsigned, unsigned> k_fixed = {{PGMIO_PCF_OPTIONS_DECOMPRESSION, 35},
                                                         {PGMIO_PCF_OPTIONS_POF_ID, 11},
                                                         {PGMIO_PCF_OPTIONS_USER_CLOCK, 87},
                                                         {PGMIO_PCF_OPTIONS_CSR_REPETITION, 183}};
    const auto found = k_fixed.find(kind);
    // Kinds outside the table may sit at any address; PGMIO_PCF_OPTIONS_POF_ID passes at 11 alone.
    return found == k_fixed.end() || found->second == address;
}

// Joins a source segment to the option of its kind when together they fill
// one contiguous range of at most 64 bits; the option keeps its direction.
bool update_option_info(SPPV_DEVICE_OPTION_INFO& option, unsigned address, unsigned size)
{
    const uint32_t low = std::min(option.m_msb_position, option.m_lsb_position);
    const uint32_t high = std::max(option.m_msb_position, option.m_lsb_position);
    if (option.get_size() + size > 64 || size == 0)
        return false;
    const bool after = address == high + 1;
    const bool before = address + size == low;
    if (!after && !before)
        return false;
    // With bits 32 to 39 held, a segment at 40 of size 8 gives 32 to 47, and one at 24 of size 8
    // gives 24 to 39.
    const uint32_t new_low = before ? address : low;
    const uint32_t new_high = after ? address + size - 1 : high;
    const bool msb_above = option.m_msb_position >= option.m_lsb_position;
    option.m_msb_position = msb_above ? new_high : new_low;
    option.m_lsb_position = msb_above ? new_low : new_high;
    // The id follows the low end, as in create_option_info(), so joining in front changes it.
    option.m_id = static_cast<uint16_t>(new_low);
    return true;
}

// The option of a new segment that continues the appended option's name,
// safety type and direction.
SPPV_DEVICE_OPTION_INFO continue_option(const SPPV_DEVICE_OPTION_INFO& appended, unsigned address, unsigned size)
{
    SPPV_DEVICE_OPTION_AUXILIARY row;
    row.m_name = appended.m_name;
    row.m_safety_type = appended.m_safety_type;
    row.is_lsb0_numbering = appended.m_msb_position >= appended.m_lsb_position;
    return create_option_info(address, size, &row);
}

} // namespace

bool SPPV_DDB_DEVICE_INFO_1::populate_device_info(const PGM_DEVICE* device, const std::string& die_name)
{
    if (device == nullptr)
        sppv_internal_error("pgm_device", k_source, __LINE__);
    if (device->get_fbgen_flow())
        sppv_internal_error("pgm_device->get_fbgen_flow() == false", k_source, __LINE__);
    m_die_info.m_name = die_name;
    m_device_name = dstr_get_user_string(device->get_die_type());

    const PGMIO_PCF_FILE_INFO* file_info = sppv_ddb_pcf_file_info(device);
    const PGMIO_F2P_CONSTANTS* constants = file_info != nullptr ? file_info->get_f2p_constants() : nullptr;
    if (constants == nullptr)
        sppv_internal_error("f2p_constants != NULL", k_source, __LINE__);

    const PGMIO_F2P f2p(device, die_name);
    const PGMIO_F2P_DATA_ACCESS access(f2p);
    m_family_info.m_cb_data_width = constants->get_cb_data_width();
    if (m_family_info.m_cb_data_width % 8 != 0)
        sppv_internal_error("m_family_info.m_cb_data_width%8 ==0", k_source, __LINE__);
    const unsigned width = m_family_info.m_cb_data_width;
    m_family_info.m_cb_data_bytes = static_cast<uint8_t>(width / 8);
    // Shifting a 32-bit 1 by 32 is undefined, hence the separate case; width 16 gives 0xFFFF.
    m_family_info.m_header_word = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    m_family_info.m_preamble = access.get_option_preamble();
    m_family_info.m_jtag_bits = access.get_num_jtag_user_code_bits();
    m_family_info.m_option_words = 40;
    m_family_info.m_option_reg_bits = access.get_num_option_reg_bits();
    m_family_info.m_frame_pad_words =
        static_cast<uint8_t>(access.get_frame_start_pad_words() + (access.get_num_edcrc_bits() != 0 ? 1 : 0));
    m_family_info.m_csr_last_start_word =
        access.get_frame_start_word(PGMIO_F2P_DATA_ACCESS::LAST_PERIPHERY_FRAME, false);
    m_family_info.m_cram_first_start_word = access.get_frame_start_word(0, false);
    m_family_info.m_frame_start_word = access.get_frame_start_word(1, false);
    m_family_info.m_cram_last_start_word = access.get_frame_start_word(constants->get_n_frames() - 1, false);

    m_die_info.m_frame_words = constants->get_frame_length();
    m_die_info.m_cram_frame_count = constants->get_n_frames();
    m_die_info.m_csr_bits = 0;
    // Takes the longest chain over the data lines: lengths 100, 250 and 80 give 250.
    for (unsigned line = 0; line < width; ++line)
        m_die_info.m_csr_bits = std::max(m_die_info.m_csr_bits, constants->get_iocsr_chain_length(line));
    // Rounds up to whole words: at width 32, 64 bits take 2 words and 65 take 3.
    m_die_info.m_postamble_words = (access.get_num_device_postamble_bits() + width - 1) / width;
    return true;
}

bool SPPV_DDB_DEVICE_INFO_1::build_options_list(const PGM_DEVICE* device)
{
    if (device == nullptr)
        sppv_internal_error("pgm_device", k_source, __LINE__);
    // Ends in a fatal message when the device has no file info, so file_info below needs no null
    // test.
    const std::vector<uint8_t>& preserved = sppv_ddb_preservation_bits(device);
    const PGMIO_PCF_FILE_INFO* file_info = sppv_ddb_pcf_file_info(device);
    const std::vector<PGMIO_PCF_OPTIONS>* sources = file_info->get_options_list();
    if (sources == nullptr)
        sppv_internal_error("pgm_options_list != NULL", k_source, __LINE__);
    const SPPV_DEVICE_OPTION_AUXILIARY_MAP safety(
        SPPV_DEVICE_OPTION_AUXILIARY_MAP::get_lst_file_name(device->get_user_family_type()));

    // Holds the one option per kind that can still grow; finished ones move to m_options.
    std::map<unsigned, SPPV_DEVICE_OPTION_INFO> by_kind;
    for (const PGMIO_PCF_OPTIONS& source : *sources) {
        const unsigned address = source.get_bit_address();
        if (address == PGMIO_PCF_OPTIONS::NO_BIT_ADDRESS)
            continue;
        const unsigned kind = source.get_kind();
        const auto mapped = by_kind.find(kind);
        if (mapped != by_kind.end()) {
            // Only the open option of the kind is tried, so the order of the sources matters.
            // Segments at 40 (size 8), 48 (size 8) and 100 (size 4) give 40 to 55, which is pushed
            // at the third, and then 100 to 103.
            if (!update_option_info(mapped->second, address, source.get_size())) {
                m_family_info.m_options.push_back(mapped->second);
                mapped->second = continue_option(mapped->second, address, source.get_size());
            }
            continue;
        }
        // Reached while the kind has no option yet, so a continuation segment is not held to the
        // fixed address.
        if (!kind_at_expected_address(kind, address))
            sppv_internal_error("The SPPV device option IDs does not translate into correct PCFs device option IDs",
                                k_source, __LINE__);
        // A row names the option unless the kind is reserved. Otherwise the preservation bit at
        // the address decides: set, the segment becomes a nameless REQUISITE option; clear, it is
        // dropped and a later segment of the kind may still open one.
        const SPPV_DEVICE_OPTION_AUXILIARY* row = safety.find_row(address);
        if (row != nullptr && kind != PGMIO_PCF_OPTIONS_RESERVED)
            by_kind[kind] = create_option_info(address, source.get_size(), row);
        else if (sppv_ddb_get_bit(preserved, address))
            by_kind[kind] = create_option_info(address, source.get_size(), nullptr);
    }
    // Map order puts these in ascending kind, after the pieces pushed in the loop.
    for (const auto& [kind, option] : by_kind)
        m_family_info.m_options.push_back(option);
    return true;
}

unsigned SPPV_DDB_DEVICE_INFO_1::get_compatible_database() const
{
    // The base name is needed: unqualified, the call would reach this override and recurse without
    // end.
    return SPPV_DEVICE_INFO_1::get_compatible_database();
}

void SPPV_DDB_DEVICE_INFO_1::write_family_info(SPPV_DAT_OFILE& file) const
{
    file << m_family_info;
}

void SPPV_DDB_DEVICE_INFO_1::write_die_info(SPPV_DAT_OFILE& file) const
{
    file << m_die_info;
}
