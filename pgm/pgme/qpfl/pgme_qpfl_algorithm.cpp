// Set-up, grant, window selection and end of the quad-SPI flash loader
// algorithm.
#include "pgme_qpfl_algorithm.h"

#include "pgme_family_step.h"
#include "pgme_msgs.h"
#include "pgme_programmer.h"
#include "pgme_unknown_chain.h"

#include "genutil.h"
#include "jtagengine.h"
#include "settings.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr unsigned LOADER_FAMILY = 37;
constexpr unsigned NODE_ID = 11;
constexpr unsigned OLD_NODE_ID = 6;
constexpr unsigned GRANT_TIMEOUT_S = 5;
constexpr unsigned CODE_INITIATE_CONFIGURATION = 0;
constexpr unsigned CODE_READ_PATH = 1;
constexpr unsigned CODE_REQUEST = 16;
constexpr unsigned CODE_RELEASE = 255;
const char* const DUMMY_PART = "PGM_DUMMY_PART";
constexpr uint32_t PROGRAM_OR_ERASE = PGM_OP_PROGRAM | PGM_OP_ERASE;

bool is_dummy(const PGM_CHAIN_ELEMENT* element)
{
    return element->get_device_name() == DUMMY_PART;
}

bool names_flash_block(const std::string& name)
{
    return name.find("UFM") != std::string::npos || name.find("CFM") != std::string::npos;
}

}  // namespace

PGME_QPFL_ALGORITHM::PGME_QPFL_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                         VJI_CHAIN* jtag)
    : PGME_ALGORITHM(programmer, chain, jtag, "QPFL", "QPFL programming algorithm", "1.0", false)
{
    set_family_mask(LOADER_FAMILY);
}

PGME_QPFL_ALGORITHM::~PGME_QPFL_ALGORITHM()
{
    if (m_sld_node_locked)
        close_loader();
}

unsigned PGME_QPFL_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_QPFL, PGM_JTAG, *device_chain(), mask, index);
}

bool PGME_QPFL_ALGORITHM::unlock(bool)
{
    if (m_sld_node_locked)
        close_loader();
    return true;
}

void PGME_QPFL_ALGORITHM::check_position(unsigned position) const
{
    if (position == DEFAULT_STATE || position >= m_elements->size())
        PGME_INTERNAL_ERROR("device_index != DEFAULT_STATE && device_index < UINT(this->device_chain().size())");
}

bool PGME_QPFL_ALGORITHM::check_for_unknown_device_chain() const
{
    return pgme_chain_has_no_unknown_device(*m_elements);
}

void PGME_QPFL_ALGORITHM::reset_device_info()
{
    m_device_info = PGME_QPFL_DEVICE_INFO();
}

void PGME_QPFL_ALGORITHM::check_chain_active(unsigned position) const
{
    for (unsigned i = 0; i < m_elements->size(); ++i)
    {
        if (i == position && !m_op_mask[i].active)
            PGME_INTERNAL_ERROR("m_op_mask[i].active");
        if (i != position && m_op_mask[i].active)
            PGME_INTERNAL_ERROR("!m_op_mask[i].active");
    }
}

unsigned PGME_QPFL_ALGORITHM::get_total_active(bool no_flash_check) const
{
    if (!no_flash_check && M_FLASH == nullptr)
        PGME_INTERNAL_ERROR("no_flash_check || M_FLASH != NULL");
    unsigned result = 0;
    for (unsigned i = 0; i < m_elements->size(); ++i)
        result += m_op_mask[i].active ? 1 : 0;
    if (result > 1)
        PGME_INTERNAL_ERROR("result == 0 || result == 1");
    return result;
}

// The node of the position's FPGA (the hub list leaves the chain's dummy
// parts out): id 11, or 6 with "pgm_enable_old_pfl_node_id".
SLD_ERROR PGME_QPFL_ALGORITHM::open_loader(unsigned position, bool check_chain)
{
    unsigned hub_position = 0, hub_devices = 0;
    for (unsigned i = 0; i < m_elements->size(); ++i)
        if (!is_dummy(element(i)))
        {
            hub_position += i < position ? 1 : 0;
            ++hub_devices;
        }
    SLD_ERROR error = JAPI::open_sld_node(m_chain, m_hub, m_node, hub_position, hub_devices, NODE_ID, true,
                                          check_chain, nullptr, nullptr);
    if (error == SLD_NODE_NOT_FOUND && cfg_is_on("pgm_enable_old_pfl_node_id"))
        error = JAPI::open_sld_node(m_chain, m_hub, m_node, hub_position, hub_devices, OLD_NODE_ID, true,
                                    check_chain, nullptr, nullptr);
    return error;
}

// The hub of the position's FPGA as the debug-hub layer lists it says why
// no quad-SPI loader answered; a hub list that does not match the chain
// (or none at all) is a chain that can't be read, whatever a hub holds.
void PGME_QPFL_ALGORITHM::post_loader_absent(unsigned position, SLD_ERROR opened) const
{
    if (opened != SLD_NODE_NOT_FOUND && opened != SLD_NO_HUB)
    {
        pgme_post(MSG_PGME::E::BAD_JTAG_CHAIN());
        return;
    }
    unsigned hub_position = 0, count = 0;
    for (unsigned i = 0; i < position; ++i)
        hub_position += is_dummy(element(i)) ? 0 : 1;
    char* hardware = nullptr;
    char** devices = nullptr;
    const bool listed = m_programmer != nullptr &&
                        sld_get_hardware_name(m_programmer->get_vji_pid(), &hardware) == SLD_NO_ERROR &&
                        sld_get_device(hardware, &count, &devices) == SLD_NO_ERROR && hub_position < count;
    pgme_post_loader_not_found(listed ? hardware : nullptr, listed ? devices[hub_position] : nullptr,
                               int(position + 1), NODE_ID);
}

void PGME_QPFL_ALGORITHM::close_loader()
{
    m_sld_node_locked = false;
    sld_node_unlock(m_node);
    sld_node_close(m_node);
    sld_hub_close(m_hub);
    m_node = 0;
    m_hub = 0;
}

uint64_t PGME_QPFL_ALGORITHM::flash_data_bits(const PGM_CHAIN_ELEMENT& e) const
{
    return e.get_n_children(PGM_POF_BLOCK_FLASH) == 0 ? 0 : e.get_child_bitstream_size(0, PGM_POF_BLOCK_FLASH);
}

bool PGME_QPFL_ALGORITHM::check_element_data(unsigned position) const
{
    const PGM_CHAIN_ELEMENT* e = element(position);
    if (e == nullptr)
        PGME_INTERNAL_ERROR("element != NULL");
    const PGMIO_SECTION* section = e->get_bitfield() != nullptr ? e->get_bitfield()->find_section(PGM_POF_BLOCK_FLASH)
                                                                : nullptr;
    // An Examine of the whole group needs no data of its own.
    const bool reads_only = (e->get_n_children(PGM_POF_BLOCK_FLASH) != 0 &&
                             (e->get_child_operation_mask(0) & (PGM_OP_PROGRAM | PGM_OP_VERIFY)) == 0);
    if (reads_only && section == nullptr)
        return true;
    if (section == nullptr || section->data.n_bits() == 0)
        PGME_INTERNAL_ERROR("element->get_bitfield()->get_sec_base_address() != NULL");
    if (e->get_n_children(PGM_POF_BLOCK_FLASH) == 0 || e->get_sec_device(0) == nullptr)
        PGME_INTERNAL_ERROR("device->get_pcf_info() != NULL");
    if (flash_data_bits(*e) != section->data.n_bits())
        PGME_INTERNAL_ERROR("size == element->get_bitfield()->get_sec_bit_size()");
    return true;
}

bool PGME_QPFL_ALGORITHM::init(unsigned position)
{
    check_position(position);
    m_sld_node_locked = false;
    if (!check_for_unknown_device_chain())
    {
        std::unique_ptr<MSG_O> message(MSG_PGME::O::SFL_CANT_PROGRAM_UNKNOWN_DEVICE_CHAIN());
        message->show();
        return false;
    }
    // The loader answers from whatever design runs: a file made for another
    // FPGA must not reach the flashes behind this one.
    if (!check_flash_files_fit_loaders(position))
        return false;
    if (const SLD_ERROR opened = open_loader(position, true); opened != SLD_NO_ERROR)
    {
        post_loader_absent(position, opened);
        return false;
    }
    m_sld_node_locked = true;
    check_element_data(position);
    // The two loader flags of this class; the parallel loader's are
    // pfl_loaded and has_pfl_child.
    element(position)->qpfl_loaded = true;
    element(position)->has_qpfl_child = true;
    const unsigned found = read_silicon_id(position);
    if (found == 0 || found == 0xFFFFFFFF)
        return false;
    manipulate_child_operation_mask(position, false);
    return true;
}

bool PGME_QPFL_ALGORITHM::end(unsigned position)
{
    check_position(position);
    bool result = true;
    if (m_sld_node_locked)
    {
        result = reset_qpfl_asmi_request();
        if (result && (element(position)->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION) != 0)
            result = load_qpfl_instruction(CODE_INITIATE_CONFIGURATION) && flush();
        close_loader();
    }
    m_device_info.child_mask_info.clear();
    return result;
}

bool PGME_QPFL_ALGORITHM::determine_qpfl_granted(unsigned position)
{
    check_position(position);
    check_chain_active(position);
    if (get_total_active(true) != 1)
        PGME_INTERNAL_ERROR("this->get_total_active(true) == 1");
    const time_t start = gen_get_seconds();
    if (!load_qpfl_instruction(CODE_REQUEST))
        return false;
    for (;;)
    {
        unsigned status = 0;
        if (!load_qpfl_instruction(CODE_REQUEST, &status) || !flush())
            return false;
        if ((status & 0x80) != 0)
        {
            m_device_info.device_count = uint8_t((status >> 1) & 0x1F);
            m_device_info.multi_io = (status & 0x40) != 0;
            return true;
        }
        if (gen_get_seconds() - start > time_t(GRANT_TIMEOUT_S))
        {
            pgme_post(MSG_PGME::E::SFL_GRANTED_FAILED(int(position + 1)));
            return false;
        }
    }
}

bool PGME_QPFL_ALGORITHM::reset_qpfl_asmi_request()
{
    if (get_total_active(true) != 1)
        PGME_INTERNAL_ERROR("this->get_total_active(true) == 1");
    return load_qpfl_instruction(CODE_RELEASE) && flush();
}

bool PGME_QPFL_ALGORITHM::load_qpfl_instruction(unsigned code, unsigned* captured)
{
    return sld_node_access_ir(m_node, code, captured) == SLD_NO_ERROR;
}

bool PGME_QPFL_ALGORITHM::set_io1_operation(unsigned value)
{
    const uint8_t bits = uint8_t(value);
    return load_qpfl_instruction(CODE_READ_PATH) && scan(2, &bits);
}

bool PGME_QPFL_ALGORITHM::scan(unsigned bits, const uint8_t* in, uint8_t* out)
{
    return sld_node_access_dr(m_node, bits, in, out) == SLD_NO_ERROR;
}

bool PGME_QPFL_ALGORITHM::flush()
{
    return sld_node_flush(m_node) == SLD_NO_ERROR;
}

bool PGME_QPFL_ALGORITHM::delay(unsigned microseconds)
{
    if (!m_sld_node_locked)
        PGME_INTERNAL_ERROR("m_sld_node_locked");
    return sld_node_delay(m_node, microseconds) == SLD_NO_ERROR;
}

uint32_t PGME_QPFL_ALGORITHM::swap_data(uint32_t value, unsigned count)
{
    if (count > 32 || count % 8 != 0)
        PGME_INTERNAL_ERROR("count <= 32 && (count % 8) == 0");
    uint32_t result = 0;
    for (unsigned k = 0; k < count; ++k)
        result |= ((value >> k) & 1u) << (count - 1 - k);
    return result;
}

uint32_t PGME_QPFL_ALGORITHM::swap_byte(uint32_t value, unsigned count)
{
    if (count == 0 || count > 4)
        PGME_INTERNAL_ERROR("count > 0 && count <= 4");
    uint32_t result = 0;
    for (unsigned k = 0; k < count; ++k)
        result |= ((value >> (8 * k)) & 0xFFu) << (8 * (count - 1 - k));
    return result;
}

uint64_t PGME_QPFL_ALGORITHM::make_opcode_qword(uint8_t opcode, uint32_t value, unsigned width)
{
    return uint64_t(swap_data(opcode, 8)) | (uint64_t(swap_data(value, width)) << 8);
}

bool PGME_QPFL_ALGORITHM::check_region_overlap(uint32_t start1, uint32_t end1, uint32_t start2, uint32_t end2)
{
    return start1 <= uint32_t(end2 - 1) && start2 <= uint32_t(end1 - 1);
}

void PGME_QPFL_ALGORITHM::transfer_geometry(unsigned device_count, unsigned addessing_bit, uint32_t& shift_count,
                                            uint32_t& last_byte_count)
{
    const uint32_t total = QPFL_PROGRAM_PAGE_SIZE * device_count + 4 + (addessing_bit == 32 ? 1 : 0);
    shift_count = (total + 32) / 33;
    last_byte_count = total - 33 * (shift_count - 1);
}

bool PGME_QPFL_ALGORITHM::is_loader_element(const PGM_CHAIN_ELEMENT* e) const
{
    return e->qpfl_loaded || e->has_qpfl_child || e->pfl_loaded || e->has_pfl_child;
}

void PGME_QPFL_ALGORITHM::manipulate_child_operation_mask(unsigned position, bool whole)
{
    check_position(position);
    m_device_info.child_mask_info.clear();
    if (whole)
    {
        PGME_QPFL_CHILD_MASK_INFO all;
        all.mask = 0xFFFFFFFF;
        all.end = 0xFFFFFFFF;
        m_device_info.child_mask_info.push_back(all);
        return;
    }
    const PGM_CHAIN_ELEMENT* e = element(position);
    if (!is_loader_element(e))
        return;
    for (unsigned c = 0; c < e->get_n_children(PGM_POF_BLOCK_FLASH); ++c)
    {
        if (names_flash_block(e->get_child_user_display_name(c)))
            continue;
        PGME_QPFL_CHILD_MASK_INFO entry;
        entry.mask = e->get_child_operation_mask(c);
        entry.start = uint32_t(e->get_child_start_addr(c, PGM_POF_BLOCK_FLASH));
        entry.end = uint32_t(entry.start + (e->get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) + 7) / 8);
        m_device_info.child_mask_info.push_back(entry);
    }
}

bool PGME_QPFL_ALGORITHM::check_operation_mask(unsigned position, unsigned current_op_mask, uint32_t child_mask)
{
    if (child_mask == 0)
        return false;
    PGME_ALG_OP_MASK& flags = m_op_mask[position];
    bool set = false;
    auto mark = [&](unsigned bit) {
        flags.set(bit, true);
        set = true;
    };
    if (current_op_mask == PGM_OP_ERASE && (child_mask & PROGRAM_OR_ERASE) != 0)
        mark(4);
    const uint32_t m = current_op_mask & child_mask;
    if (m & PGM_OP_PROGRAM)
        mark(7);
    if (m & PGM_OP_BLANK_CHECK)
        mark(flags.get(4) ? 5 : 6);
    if (m & PGM_OP_VERIFY)
    {
        const bool programmed = flags.get(7);
        mark(programmed ? 8 : 9);
        mark(programmed ? 10 : 11);
    }
    if (m & PGM_OP_EXAMINE)
        mark(12);
    if (m & PGM_OP_SECURITY)
        mark(13);
    return set;
}

bool PGME_QPFL_ALGORITHM::window_blank(const PGM_CHAIN_ELEMENT& e, unsigned offset, unsigned window) const
{
    const PGMIO_SECTION* section = e.get_bitfield() != nullptr ? e.get_bitfield()->find_section(PGM_POF_BLOCK_FLASH)
                                                               : nullptr;
    if (section == nullptr)
        return true;
    const uint64_t bytes = section->data.n_bits() / 8;
    const uint8_t* data = section->data.get_data();
    for (uint64_t i = offset; i < std::min<uint64_t>(bytes, uint64_t(offset) + window); ++i)
        if (data[i] != 0xFF)
            return false;
    return true;
}

// An erase window that touches a child which neither programs nor erases:
// the touched part of it is to be written again by the program step.
void PGME_QPFL_ALGORITHM::record_accidental_erase(unsigned offset, unsigned window, unsigned device_index)
{
    std::vector<PGME_QPFL_CHILD_MASK_INFO>& entries = m_device_info.child_mask_info;
    const uint32_t last = offset + window;
    for (size_t j = 1; j < entries.size(); ++j)
    {
        PGME_QPFL_CHILD_MASK_INFO& c = entries[j];
        if (!check_region_overlap(c.start, c.end, offset, last) || (c.mask & PROGRAM_OR_ERASE) != 0)
            continue;
        pgme_msg_debug("Erasing address 0x%08X - 0x%08X: Child at position %d (excluded UFM/CFM) is erased "
                       "accidentally (device %d)",
                       offset, last - 1, int(j), int(device_index + 1));
        m_device_info.accidental_erase = true;
        if (c.start <= offset && c.end <= last)
            c.front_erased = true, c.front_start = offset, c.front_end = c.end;
        else if (c.start > offset && c.end <= last)
            c.middle_erased = true, c.middle_start = c.start, c.middle_end = c.end;
        else if (c.start >= offset && c.end > last)
            c.back_erased = true, c.back_start = c.start, c.back_end = last;
        else
            PGME_INTERNAL_ERROR("Impossible logic");
    }
}

bool PGME_QPFL_ALGORITHM::reprograms_accidental_erase(unsigned offset, unsigned window)
{
    const uint32_t last = offset + window;
    const std::vector<PGME_QPFL_CHILD_MASK_INFO>& entries = m_device_info.child_mask_info;
    for (size_t j = 1; j < entries.size(); ++j)
    {
        const PGME_QPFL_CHILD_MASK_INFO& c = entries[j];
        const char* part = c.front_erased && check_region_overlap(c.front_start, c.front_end, offset, last) ? "Front"
                           : c.middle_erased && check_region_overlap(c.middle_start, c.middle_end, offset, last)
                               ? "Middle"
                           : c.back_erased && check_region_overlap(c.back_start, c.back_end, offset, last) ? "End"
                                                                                                          : nullptr;
        if (part == nullptr)
            continue;
        pgme_msg_debug("Programming address 0x%08X - 0x%08X: Child at position %d (excluded UFM/CFM) because it had "
                       "been accidentally erased (%s)",
                       offset, last - 1, int(j), part);
        return true;
    }
    return false;
}

bool PGME_QPFL_ALGORITHM::set_active_device(unsigned offset, unsigned device_index, unsigned current_op_mask,
                                            unsigned size)
{
    check_position(device_index);
    if (current_op_mask == DEFAULT_STATE)
        PGME_INTERNAL_ERROR("current_op_mask != DEFAULT_STATE");
    bool result = false;
    for (unsigned i = 0; i < m_elements->size(); ++i)
        for (unsigned bit = 0; bit < 14; ++bit)
            if (bit != 3)
                m_op_mask[i].set(bit, false);
    PGM_CHAIN_ELEMENT* e = element(device_index);
    if (!is_loader_element(e))
        return false;
    if (e->get_n_children(PGM_POF_BLOCK_FLASH) < 1)
        PGME_INTERNAL_ERROR("element->get_n_children() >= 1");
    const PGM_DEVICE* device = e->get_sec_device(0);
    if (device == nullptr)
        PGME_INTERNAL_ERROR("device != NULL");
    if (!m_family_mask->is_set(device->get_family_type()))
        return false;
    const uint64_t data_bits = flash_data_bits(*e);
    unsigned window = 0;
    if (current_op_mask == EVERY_OPERATION)
        window = size != 0 ? size : QPFL_PROGRAM_PAGE_SIZE * m_device_info.device_count;
    else
    {
        if (M_FLASH == nullptr)
            PGME_INTERNAL_ERROR("(current_op_mask == (PGM_OP_ERASE | PGM_OP_BLANK_CHECK | PGM_OP_PROGRAM | "
                                "PGM_OP_VERIFY | PGM_OP_EXAMINE)) || (M_FLASH != NULL)");
        window = size != 0                           ? size
                 : current_op_mask == PGM_OP_ERASE ? m_device_info.device_count * M_FLASH->sector_bytes()
                                                     : QPFL_PROGRAM_PAGE_SIZE * m_device_info.device_count;
    }
    if (offset == DEFAULT_STATE)
    {
        const int first = e->find_cfi_device_page();
        for (unsigned c = first < 0 ? 0 : unsigned(first); c < e->get_n_children(PGM_POF_BLOCK_FLASH) && !result; ++c)
            result = (e->get_child_operation_mask(c) & current_op_mask) != 0;
    }
    else if (offset < (data_bits + 7) / 8 && !m_device_info.child_mask_info.empty())
    {
        const std::vector<PGME_QPFL_CHILD_MASK_INFO>& entries = m_device_info.child_mask_info;
        if (check_operation_mask(device_index, current_op_mask, entries[0].mask))
        {
            result = true;
            if (current_op_mask == PGM_OP_ERASE)
            {
                const double sectors =
                    double(data_bits) / (double(m_device_info.device_count) * M_FLASH->sector_bytes() * 8);
                if (M_FLASH->bulk_erase_s <= sectors * M_FLASH->sector_erase_s && M_FLASH->dies == 1)
                    m_bulk_erase = true;
            }
            else if (current_op_mask == PGM_OP_PROGRAM)
                result = !window_blank(*e, offset, window);
        }
        else
        {
            for (size_t j = 1; j < entries.size(); ++j)
                if (check_region_overlap(entries[j].start, entries[j].end, offset, offset + window) &&
                    check_operation_mask(device_index, current_op_mask, entries[j].mask))
                    result = true;
            if (current_op_mask == PGM_OP_ERASE && result)
                record_accidental_erase(offset, window, device_index);
            if (current_op_mask == PGM_OP_PROGRAM && !result)
                result = reprograms_accidental_erase(offset, window);
        }
    }
    m_op_mask[device_index].active = result ? 1 : 0;
    m_op_mask[device_index].set(1, true);
    m_op_mask[device_index].set(2, true);
    return result;
}

void PGME_QPFL_ALGORITHM::set_child_operation_mask(PGM_CHAIN_ELEMENT* e)
{
    if (e == nullptr)
        return;
    for (unsigned c = 0; c < e->get_n_children(PGM_POF_BLOCK_FLASH); ++c)
        if (e->get_child_user_display_name(c).find("QSPI") != std::string::npos)
        {
            e->set_child_operation_mask(PGM_OP_EXAMINE, c);
            return;
        }
}
