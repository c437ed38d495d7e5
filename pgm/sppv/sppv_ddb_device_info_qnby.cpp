/*
 * Builds the database description of a device family from its programming-data files and writes it
 * out. populate_device_info reads the family's file first and the device's own file second,
 * because the frame size of the die is worked out with the data width found in the family file.
 * build_options_list reads the family file again and joins its option bits with the safety table
 * and the preservation bits. Both fill m_family_info and m_die_info, which the two write methods
 * then stream, so populating has to come before writing.
 */
#include "sppv_ddb_device_info.h"

#include "sppv_dat_file.h"
#include "sppv_ddb_pcf.h"
#include "sppv_device_option_auxiliary_map.h"
#include "sppv_msgs.h"
#include "sppv_text.h"

#include "devicenames.h"
#include "devparams.h"
#include "pgm_ddb_struct_auto_export.h"
#include "progdata.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

const char* const k_source = "pgm/sppv/sppv_ddb_device_info_qnby";

// Takes ownership of what the data server returns, so the data is freed when the caller's scope
// ends. Callers dereference the result without a test, since a null has already gone to
// sppv_internal_error here.
std::unique_ptr<NPCF_INFO> npcf_info(const std::string& name)
{
    std::unique_ptr<NPCF_INFO> info(NPCF_DATA_SERVER::zentrel_get_npcf_info(name, false, false, true));
    if (info == nullptr)
        sppv_internal_error("Invalid npcf file", k_source, __LINE__);
    return info;
}

// The result is a reference to what info hands out, not a copy, so the caller keeps the NPCF_INFO
// alive for as long as it reads the family.
const NPCF_FAMILY_INFO& family_parameters(const NPCF_INFO& info)
{
    const NPCF_FAMILY_INFO* family = info.get_family_info();
    if (family == nullptr)
        sppv_internal_error("family_info != NULL", k_source, __LINE__);
    return *family;
}

// Turns a missing entry into an internal error, which lets callers chain get_length() or
// get_ob_datas() straight onto the result.
const NPCF_DYN_DATA& dynamic_entry(const NPCF_BLOCK& block, unsigned entry)
{
    const NPCF_DYN_DATA* data = NPCF_MANAGER::search_dyn_data_from_list(block.get_dyn_values(), entry);
    if (data == nullptr)
        sppv_internal_error("dyn_data != NULL", k_source, __LINE__);
    return *data;
}

// sppv_tolower works in place, so the change is made on a copy and the caller's string stays as it
// was.
std::string lowered(const std::string& text)
{
    std::string result = text;
    sppv_tolower(result);
    return result;
}

// The decision rests on the type's name in the enum table: RESERVED in upper case anywhere in it
// is enough. A type the table does not know is an internal error, not an ordinary option.
bool is_reserved(unsigned type)
{
    std::string name;
    if (!NPCF_MANAGER::check_type_enum_supported(NPCF_ENUM_TABLE_OB_DATA, type, &name, nullptr))
        sppv_internal_error("Unrecognized device option", k_source, __LINE__);
    return name.find("RESERVED") != std::string::npos;
}

} // namespace

bool SPPV_DDB_DEVICE_INFO_QNBY::populate_device_info(const PGM_DEVICE* device, const std::string& die_name)
{
    if (device == nullptr)
        sppv_internal_error("pgm_device", k_source, __LINE__);
    if (!device->get_fbgen_flow())
        sppv_internal_error("pgm_device->get_fbgen_flow()", k_source, __LINE__);
    m_die_info.m_name = die_name;
    m_device_name = dstr_get_user_string(device->get_die_type());
    m_family_info.m_configuration_data_type = CONFIGURATION_DATA_TYPE_QNBY;

    {
        // The inner scope releases the family file's data before the device file is opened below.
        // Only values copied into the two records outlive it.
        const std::unique_ptr<NPCF_INFO> info = npcf_info(lowered(device->get_family_pcf()));
        const NPCF_FAMILY_INFO& family = family_parameters(*info);
        m_family_info.m_cb_data_width = family.get_config_data_width();
        // A width of zero also passes this test; the frame size calculation further down handles
        // it.
        if (m_family_info.m_cb_data_width % 8 != 0)
            sppv_internal_error("m_family_info.m_cb_data_width % 8 == 0", k_source, __LINE__);
        for (const NPCF_BLOCK& block : *family.get_block_info_list()) {
            switch (block.get_block_type()) {
            case NPCF_BLOCK_CB_HEADER1:
                // Makes a word with as many low bits set as the block is long: length 16 gives
                // 0xFFFF. A 32-bit value cannot be shifted by 32, so lengths from 32 up take the
                // all-ones branch.
                m_family_info.m_header_word =
                    block.get_length() >= 32 ? 0xFFFFFFFFu : (1u << block.get_length()) - 1;
                break;
            case NPCF_BLOCK_SYNC1: // the preamble
                // front() on an empty list is undefined, so both a missing and an empty list stop
                // here. Only the first constant is used.
                if (block.get_const_values() == nullptr || block.get_const_values()->empty())
                    sppv_internal_error("const_data_list", k_source, __LINE__);
                m_family_info.m_preamble = block.get_const_values()->front().get_value();
                break;
            case NPCF_BLOCK_PAD1: // the filler before the options
                m_family_info.m_option_filler_words = block.get_length();
                break;
            case NPCF_BLOCK_OPTION_BITS:
                m_family_info.m_option_words = block.get_length();
                // The list is searched twice below, so it is checked once before either lookup.
                if (block.get_dyn_values() == nullptr)
                    sppv_internal_error("dyn_data_list", k_source, __LINE__);
                m_family_info.m_jtag_bits = dynamic_entry(block, NPCF_DYN_DATA_JTAG_ID).get_length();
                m_family_info.m_option_reg_bits = dynamic_entry(block, NPCF_DYN_DATA_OPTION_BITS).get_length();
                break;
            case NPCF_BLOCK_IOCSR:
                if (block.get_frame() == nullptr)
                    sppv_internal_error("frame != NULL", k_source, __LINE__);
                m_die_info.m_csr_frame_words = block.get_frame()->get_core_size();
                break;
            case NPCF_BLOCK_POSTAMBLE:
                m_die_info.m_postamble_words = block.get_length();
                break;
            // Other block types add nothing to the description. A listed type that the family
            // lacks leaves its field untouched, with no message.
            default:
                break;
            }
        }
    }

    // The second file belongs to the device itself and supplies the values that differ from die to
    // die.
    const std::unique_ptr<NPCF_INFO> info = npcf_info(lowered(device->get_pcf()));
    const NPCF_DEVICE_INFO* parameters = info->get_device_info();
    if (parameters == nullptr)
        sppv_internal_error("device_info != NULL", k_source, __LINE__);
    // Read from the family pass above, so this part cannot be moved ahead of it. The test for zero
    // below protects the division.
    const uint32_t width = m_family_info.m_cb_data_width;
    m_die_info.m_cram_frame_count = parameters->get_const_uint(NPCF_PARAMETER_CRAM_FRAME_COUNT, nullptr);
    m_die_info.m_cram_frame_words =
        width == 0 ? 0 : (width + parameters->get_const_uint(NPCF_PARAMETER_CRAM_BIT_COUNT, nullptr)) / width;
    if (parameters->get_parameter_list() == nullptr)
        sppv_internal_error("parameter_list != NULL", k_source, __LINE__);
    const NPCF_PARAMETER* iocsr = NPCF_MANAGER::search_parameter_from_list(
        parameters->get_parameter_list(), NPCF_PARAMETER_IOCSR_CFF, NPCF_IOCSR_CHAIN_LENGTHS);
    if (iocsr == nullptr)
        sppv_internal_error("iocsr != NULL", k_source, __LINE__);
    m_die_info.m_csr_chains = iocsr->get_length();
    m_die_info.m_csr_bits = 0;
    const std::vector<uint32_t>& lengths = *iocsr->get_const_values();
    // Keeps the longest chain, not the sum. The index is bounded by both the list and the chain
    // count: with lengths 100, 180, 250 and a count of 2, the result is 180.
    for (size_t i = 0; i < lengths.size() && i < m_die_info.m_csr_chains; ++i)
        m_die_info.m_csr_bits = std::max(m_die_info.m_csr_bits, lengths[i]);
    return true;
}

// Appends to m_family_info.m_options without clearing it, so a second call on the same object
// would list the options twice.
bool SPPV_DDB_DEVICE_INFO_QNBY::build_options_list(const PGM_DEVICE* device)
{
    if (device == nullptr)
        sppv_internal_error("pgm_device", k_source, __LINE__);
    const std::vector<uint8_t>& preserved = sppv_ddb_preservation_bits(device);
    // The family name as the device gives it, not lowered.
    const std::unique_ptr<NPCF_INFO> info = npcf_info(device->get_family_pcf());
    const NPCF_FAMILY_INFO& family = family_parameters(*info);
    const NPCF_BLOCK* block =
        NPCF_MANAGER::search_block_from_list(family.get_block_info_list(), NPCF_BLOCK_OPTION_BITS);
    if (block == nullptr)
        sppv_internal_error("block != NULL", k_source, __LINE__);
    const NPCF_DYN_DATA& entry = dynamic_entry(*block, NPCF_DYN_DATA_OPTION_BITS);
    if (entry.get_ob_datas() == nullptr)
        sppv_internal_error("ob_list != NULL", k_source, __LINE__);
    const SPPV_DEVICE_OPTION_AUXILIARY_MAP safety(
        SPPV_DEVICE_OPTION_AUXILIARY_MAP::get_lst_file_name(device->get_user_family_type()));

    // Keyed by option type, so the options come out in rising type order whatever their order in
    // the file, and a later entry of the same type replaces an earlier one.
    std::map<unsigned, SPPV_DEVICE_OPTION_INFO> by_type;
    for (const NPCF_OB_DATA& datum : *entry.get_ob_datas()) {
        const unsigned type = datum.get_ob_data_type();
        const unsigned index = datum.get_bit_index();
        // Cross-checks two known options against their fixed bit positions, 11 and 35, so that a
        // file with a different numbering stops the build.
        if ((type == NPCF_OB_DATA_POF_ID && index != 11) || (type == NPCF_OB_DATA_DECOMPRESSION && index != 35))
            sppv_internal_error("The SPPV device option IDs does not translate into correct NPCFs device option IDs",
                                k_source, __LINE__);
        const SPPV_DEVICE_OPTION_AUXILIARY* row = safety.find_row(index);
        // A safety row counts only for a type that is not reserved. Without a usable row, an
        // option is still kept if its preservation bit is set, then with a null row; otherwise it
        // is left out. A reserved type can therefore enter only by the second way.
        if (row != nullptr && !is_reserved(type))
            by_type[type] = create_option_info(index, datum.get_data_length(), row);
        else if (sppv_ddb_get_bit(preserved, index))
            by_type[type] = create_option_info(index, datum.get_data_length(), nullptr);
    }
    for (const auto& [type, option] : by_type)
        m_family_info.m_options.push_back(option);
    return true;
}

// Taking the number from SPPV_DEVICE_INFO_QNBY keeps the version written to a database equal to
// the one that class reports.
unsigned SPPV_DDB_DEVICE_INFO_QNBY::get_compatible_database() const
{
    return SPPV_DEVICE_INFO_QNBY::get_compatible_database();
}

void SPPV_DDB_DEVICE_INFO_QNBY::write_family_info(SPPV_DAT_OFILE& file) const
{
    file << m_family_info;
}

void SPPV_DDB_DEVICE_INFO_QNBY::write_die_info(SPPV_DAT_OFILE& file) const
{
    file << m_die_info;
}
