// The chain scan of a JTAG run, the chain pre-check before the run and the
// chain of a key-provisioning run.
#include "zpgm_chain_lock.h"
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "gen_crc.h"
#include "genutil.h"
#include "pgme_msgs.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned SCAN_LOCK_TIMEOUT_MS = 3000;

// The checksum of the element's programming file as the file defines it
// (PGMIO_BITFIELD::get_checksum: the zlib CRC-32 over its blocks in order),
// which pgmfile prints too. The pages of a quad-SPI group's or a NAND
// flash's .pof were laid into one image when the file was read, so that
// image's CRC is another number: the file's is taken from the image at each
// page's place, in the file's order, then over its other blocks (the
// reserved area of a NAND flash), which such a file keeps after its pages.
uint32_t file_checksum(const PGM_CHAIN_ELEMENT& element)
{
    const PGMIO_BITFIELD* data = element.get_bitfield();
    const PGMIO_SECTION* image = data != nullptr ? data->find_section(PGM_POF_BLOCK_FLASH) : nullptr;
    if (!(element.has_qpfl_child || element.has_npfl_child) || image == nullptr || image->address != 0)
        return element.get_checksum(true);
    constexpr uint32_t ZIP_POLYNOMIAL = 0xEDB88320;
    uint32_t state = 0xFFFFFFFF;
    bool any = false;
    for (unsigned c = 0; c < element.get_n_children(PGM_POF_BLOCK_FLASH); ++c)
    {
        if (element.get_child_user_display_name(c).rfind("Page_", 0) != 0)
            continue;
        const uint64_t start = element.get_child_start_addr(c, PGM_POF_BLOCK_FLASH);
        const uint64_t bytes = (element.get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) + 7) / 8;
        if (start + bytes > image->data.n_bytes())
            return element.get_checksum(true);
        state = gen_crc_reflected(state, image->data.get_data() + start, size_t(bytes), ZIP_POLYNOMIAL);
        any = any || bytes != 0;
    }
    for (unsigned i = 0; i < data->get_n_sections(); ++i)
    {
        const PGMIO_SECTION& section = *data->get_section(i);
        if (section.kind == PGM_POF_BLOCK_FLASH || section.data.n_bytes() == 0)
            continue;
        state = gen_crc_reflected(state, section.data.get_data(), section.data.n_bytes(), ZIP_POLYNOMIAL);
        any = true;
    }
    return any ? ~state : 0;
}

// A chain that could not be scanned: the server's code, then its cause in
// the engine's words (a busy port, a cable not connected, ...). The chain
// is marked unreadable, so the run fails rather than the command line.
// Answers false.
bool refuse_scan(VJI_ERROR code, bool& chain_unreadable)
{
    zpgm_post(MSG_ZPGM::E::JTAG_SERVER_ERROR(int(code)));
    decode_error(code);
    chain_unreadable = true;
    return false;
}

// Reads the device records of the chain while the caller holds it.
VJI_ERROR read_device_records(VJI_CHAIN* chain, std::vector<VJI_DEVICE>& devices)
{
    unsigned count = 0;
    VJI_ERROR answer = vji_read_device_chain(chain, &count, nullptr, true);
    devices.clear();
    if (answer == VJI_BUFFER_TOO_SMALL && count != 0)
    {
        devices.assign(count, VJI_DEVICE{});
        answer = vji_read_device_chain(chain, &count, devices.data(), true);
        devices.resize(count);
    }
    return answer;
}

}  // namespace

bool ZPGM_FRAMEWORK::create_chain(bool allow_idcode_lookup)
{
    if (m_mode != PGM_JTAG || !m_chain.empty())
        return true;
    VJI_CHAIN* chain = m_programmer->get_chain_id();
    std::vector<VJI_DEVICE> devices;
    VJI_ERROR answer = VJI_NO_ERROR;
    {
        ZPGM_CHAIN_LOCK lock(chain, SCAN_LOCK_TIMEOUT_MS);
        if (lock.result() != VJI_NO_ERROR)
            return refuse_scan(lock.result(), m_chain_unreadable);
        const bool auto_adjust = PGME_PROGRAMMER::is_jtagclk_auto_adjust_enabled(chain);
        const unsigned clock_before = auto_adjust ? PGME_PROGRAMMER::get_jtagclk(chain) : 0;
        answer = read_device_records(chain, devices);
        if (auto_adjust)
        {
            const unsigned clock_after = PGME_PROGRAMMER::get_jtagclk(chain);
            const std::string text = PGME_PROGRAMMER::convert_jtagclk_to_string(clock_after, true);
            if (clock_after != clock_before && !text.empty())
                zpgm_post(MSG_ZPGM::I::HARDWARE_FREQUENCY_AUTO_ADJUSTED(text));
        }
    }
    if (answer != VJI_NO_ERROR)
        return refuse_scan(answer, m_chain_unreadable);
    for (const VJI_DEVICE& record : devices)
    {
        const std::string name = record.device_name != nullptr ? record.device_name : "";
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name, nullptr);
        const size_t slash = name.find('/', 1);
        if (device == nullptr && slash != std::string::npos)
            device = PGM_DEVICE_INDEX::lookup_device(name.substr(0, slash), nullptr);
        if (device == nullptr && allow_idcode_lookup)
            device = PGM_DEVICE_INDEX::lookup_device(uint32_t(record.device_id));
        if (device == nullptr)
        {
            bool is_user_defined = false;
            device = PGM_DEVICE_INDEX::lookup_unknown_device(record.device_id, &is_user_defined, true,
                                                             record.instruction_length);
            if (device != nullptr && is_user_defined)
                m_user_devices.push_back(device);
        }
        if (device == nullptr)
            continue;
        PGM_CHAIN_ELEMENT* element = new PGM_CHAIN_ELEMENT(nullptr);
        element->set_operation_mask(0);
        element->set_device(device);
        m_chain.push_back(element);
    }
    return true;
}

// The flashes behind a loader and the blocks of a device take only the
// operations that their kind of memory has.
bool ZPGM_FRAMEWORK::children_take_operations(const PGM_CHAIN_ELEMENT& element, unsigned element_legal_mask)
{
    const unsigned legal = PGME_PROGRAMMER::child_legal_mask(element_legal_mask);
    for (unsigned child = 0; child < element.get_n_children(PGM_POF_BLOCK_FLASH); ++child)
    {
        const unsigned mask = element.get_child_operation_mask(child);
        if ((mask & ~legal) == 0)
            continue;
        std::string letters;
        get_op_mask_string(mask, letters);
        zpgm_post(MSG_ZPGM::E::INVALID_PGM_OPERATION(letters));
        return false;
    }
    return true;
}

bool ZPGM_FRAMEWORK::pre_check_chain()
{
    if ((m_mode == PGM_IN_SOCKET || m_mode == PGM_ACTIVE_SERIAL) && m_chain.size() > 1)
    {
        zpgm_post(MSG_ZPGM::E::MULTI_DEVICE_CHAIN());
        return false;
    }
    unsigned all_operations = 0;
    unsigned legal_mask = 0;
    int position = 1;
    for (PGM_CHAIN_ELEMENT* element : m_chain)
    {
        ZPGM_ASSERT(element != nullptr);
        const bool is_sfl = element->is_sfl();
        const bool has_key_file = !element->get_key_filename().empty();
        if (element->get_operation_mask() == PGM_OP_HPS_FUSE)
            element->set_operation_mask(0);
        const unsigned mask = element->get_operation_mask();
        bool failed = false;
        all_operations |= mask;
        if (mask == 0)
        {
            for (unsigned child = 0; child < element->get_n_children(7); ++child)
                all_operations |= element->get_child_operation_mask(child);
        }
        else if (m_mode == PGM_PASSIVE_SERIAL)
        {
            zpgm_post(MSG_ZPGM::E::PS_HAS_OPMASK(position));
            failed = true;
        }
        // A STAPL program names no device: its player judges the request.
        const bool stapl = element->get_device() == nullptr;
        if (!failed && !stapl && !PGME_PROGRAMMER::device_is_legal(m_mode, element->get_device(), &legal_mask,
                                                          FIO_PATH(element->get_filename()).extension(), true,
                                                          element->is_sram_quenby(nullptr)))
        {
            zpgm_post(MSG_ZPGM::E::DEVICE_IS_NOT_SUPP(element->get_device_name()));
            failed = true;
        }
        if (!failed && !stapl && (mask & ~legal_mask) != 0 && mask != PGM_OP_TRACE && !is_sfl)
        {
            std::string letters;
            get_op_mask_string(mask, letters);
            zpgm_post(MSG_ZPGM::E::INVALID_PGM_OPERATION(letters));
            failed = true;
        }
        if (!failed && !stapl)
            failed = !children_take_operations(*element, legal_mask);
        if (is_sfl)
            all_operations |= element->get_child_operation_mask(0);
        else if (has_key_file)
            all_operations |= element->get_key_operation_mask();
        if (failed)
            return false;
        if (m_mode == PGM_PASSIVE_SERIAL && element->get_filename().empty())
        {
            zpgm_post(MSG_ZPGM::E::INCOMPLETE_PS_CHAIN(position));
            return false;
        }
        // An Examine's file is the run's output, not a file it uses.
        const bool input = !element->get_filename().empty() && !examines(*element);
        const uint32_t checksum = input ? file_checksum(*element) : 0;
        if (checksum != 0)
            zpgm_post(MSG_ZPGM::I::FILE_CHECKSUM(FIO_PATH(element->get_filename()).fullpath(),
                                                 stl_sprintf("%08X", checksum), element->get_device_name(),
                                                 position));
        if (!element->get_pr_filename().empty())
            m_pr = true;
        ++position;
    }
    if (all_operations != 0 || m_mode == PGM_PASSIVE_SERIAL || m_pr)
        return true;
    zpgm_post(MSG_ZPGM::E::NO_PGM_OPERATION());
    return false;
}

bool ZPGM_FRAMEWORK::setup_chain_for_custom_engine()
{
    // Positions count from 1; without option device the first default is 1.
    int position = m_device_index;
    if (position == -1)
    {
        m_next_default_position = std::max(m_next_default_position, 1);
        position = m_next_default_position++;
    }
    if (!create_chain(true))
        return false;
    // Position 0 names no device: it is refused like a position past the chain.
    if (position < 1 || size_t(position) > m_chain.size())
    {
        zpgm_post(MSG_ZPGM::E::CHAIN_IS_SMALLER(position));
        return false;
    }
    if (!zpgm_is_trace_family(m_chain[size_t(position) - 1]->get_device()))
    {
        zpgm_post(MSG_ZPGM::E::DEVICE_DOES_NOT_SUPPORT_TRACE(position));
        return false;
    }
    m_bkp_position = position;
    return true;
}
