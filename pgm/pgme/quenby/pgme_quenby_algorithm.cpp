/*
 * Drives a chain of devices through JAPI_ENGINE, from opening and identifying them to the helpers
 * that later block operations rest on. The usual path is to select positions, stage an instruction
 * and a data register access for them, send both, then flush; captured bytes are read from the
 * engine after the flush. init() builds the engine, checks the JTAG id codes, enters the
 * programming mode, checks the flash ids and, except for the EKP variant, fills m_data with block
 * information. The per-position selection is shared state which several helpers replace, so it has
 * to be set again before an access to other devices. end() drops both the engine and m_data.
 */
#include "pgme_quenby_algorithm.h"

#include "pgme_family_step.h"
#include "pgme_msgs.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* DESCRIPTION = "JTAG ISP multi-device Brelk 10 programming algorithm";
constexpr unsigned IDCODE_BITS = 32;
constexpr unsigned ADDRESS_BITS = 23;
constexpr uint32_t FLASH_ID_ADDRESS = 0x80000;
constexpr unsigned QUEUE_PACK_STYLE = 2;

}  // namespace

// A cleared entry has all ones as its start addresses, so it cannot be mistaken for a block that
// begins at address 0.
void PGME_QUENBY_DEVICE_DATA::clear()
{
    *this = PGME_QUENBY_DEVICE_DATA();
    std::fill(std::begin(block_start_addr), std::end(block_start_addr), 0xFFFFFFFFu);
}

PGME_QUENBY_ALGORITHM::PGME_QUENBY_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                             VJI_CHAIN* vji_chain, unsigned hardware_id, bool ekp)
    : PGME_ALGORITHM(programmer, chain, vji_chain, ekp ? "Brelk 10 EKP" : "Brelk 10", DESCRIPTION, "1.0", false),
      m_hardware_id(hardware_id),
      m_is_ekp(ekp)
{
    set_family_mask(DEV_FAMILY_QUENBY);
}

PGME_QUENBY_ALGORITHM::~PGME_QUENBY_ALGORITHM()
{
    // In a destructor this call resolves to this class's own end(), which does nothing harmful if
    // the engine is already gone.
    end(PGME_ALL_DEVICES);
}

// The two flags are ignored. The variant picks the registry step to count, so an EKP run and a
// main run can find different devices active in the same chain.
unsigned PGME_QUENBY_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(m_is_ekp ? PGME_STEP_QUENBY_KEY : PGME_STEP_QUENBY_MAIN, PGM_JTAG,
                                       *device_chain(), mask, index);
}

// Looks the element up by its own position, not by its index in the list, which may hold null
// entries. Null means that nothing in the list sits at that position, and callers have to check
// for it.
PGM_CHAIN_ELEMENT* PGME_QUENBY_ALGORITHM::element_at(unsigned position) const
{
    for (PGM_CHAIN_ELEMENT* element : *m_elements)
        if (element != nullptr && element->get_position() == position)
            return element;
    return nullptr;
}

// ------------------------------------------------------------ init and end

bool PGME_QUENBY_ALGORITHM::init(unsigned device)
{
    // Closing first makes init() repeatable: an engine and block data from an earlier run never
    // mix with the new ones. A failed init() leaves its engine in place until end(), the next
    // init() or the destructor closes it.
    end(PGME_ALL_DEVICES);
    m_japi_engine = std::make_unique<JAPI_ENGINE>(DESCRIPTION, m_chain, positions(), VJI_PACK_STYLE(QUEUE_PACK_STYLE));
    unsigned count = 0;
    for (unsigned p = 0; p < positions(); ++p)
    {
        const PGM_CHAIN_ELEMENT* element = element_at(p);
        // Positions skipped here are not set up in the engine and do not enter count, the number
        // the identification steps below must reach.
        if (element == nullptr || !is_possible_active(p, device) ||
            n_active(PGME_ALL_DEVICES, false, false, p) == 0)
            continue;
        m_japi_engine->setup_element(p, unsigned(element->get_device()->get_family_type()));
        ++count;
    }
    if (count == 0)
    {
        PGME_INTERNAL_ERROR("active_count > 0");
        return false;
    }
    if (VJI_ERROR error = m_japi_engine->open_vji_devices(JAPI_ENGINE::ALL))
    {
        decode_error(error);
        return false;
    }
    // The order matters and the short-circuit keeps it: id codes are compared before any device is
    // put into its mode, and the flash id is read only after that. Both reads must reach the full
    // count, so with three active devices a result of 2 fails the whole init().
    if (read_id_code(device, true, true) != count || !enter_mode(device) || read_fid(device) != count)
        return false;
    // The EKP variant stops before m_data is sized. With it empty, check_active() and
    // select_for_block() find no device and file_image() returns null.
    if (m_is_ekp)
        return true;
    m_data.assign(positions(), PGME_QUENBY_DEVICE_DATA());
    get_pcf_block_info(device);
    return true;
}

// The device argument is ignored: the engine serves all positions and is closed as a whole, before
// the object is destroyed. Calling this twice is harmless.
bool PGME_QUENBY_ALGORITHM::end(unsigned)
{
    if (m_japi_engine)
    {
        m_japi_engine->close_vji_devices(JAPI_ENGINE::ALL);
        m_japi_engine.reset();
    }
    m_data.clear();
    return true;
}

// ------------------------------------------------------------ the queue

bool PGME_QUENBY_ALGORITHM::access_japi_engine(bool send_instruction, bool send_data, unsigned instruction_value,
                                               unsigned data_value, bool flag)
{
    if (!m_japi_engine)
        return false;
    VJI_ERROR error = VJI_NO_ERROR;
    if (send_instruction)
        error = m_japi_engine->send_instruction(instruction_value, flag);
    // Data goes out only if the instruction was accepted; otherwise it would be shifted under
    // whatever instruction came before.
    if (!error && send_data)
        error = m_japi_engine->send_dr(data_value);
    if (error)
        decode_error(error);
    return error == VJI_NO_ERROR;
}

bool PGME_QUENBY_ALGORITHM::japi_delay(unsigned microseconds)
{
    // A missing engine becomes VJI_BAD_HANDLE and is reported through decode_error(), whereas
    // access_japi_engine() returns false without a message.
    VJI_ERROR error = m_japi_engine ? m_japi_engine->delay(microseconds) : VJI_BAD_HANDLE;
    if (error)
        decode_error(error);
    return error == VJI_NO_ERROR;
}

bool PGME_QUENBY_ALGORITHM::japi_flush()
{
    VJI_ERROR error = m_japi_engine ? m_japi_engine->flush() : VJI_BAD_HANDLE;
    if (error)
        decode_error(error);
    return error == VJI_NO_ERROR;
}

unsigned PGME_QUENBY_ALGORITHM::get_element_instruction(const PGM_CHAIN_ELEMENT* element, PGM_INSTR_NAME name,
                                                        unsigned& length) const
{
    const PGM_BIT_ARRAY& code = element->instr(name);
    // length is the code's full bit count, while the returned value holds at most its first 32
    // bits.
    length = code.n_bits();
    return code.get_data_in_dword(0, std::min(length, 32u));
}

bool PGME_QUENBY_ALGORITHM::set_element_instruction(const PGM_CHAIN_ELEMENT* element, PGM_INSTR_NAME name,
                                                    unsigned position)
{
    unsigned length = 0;
    const unsigned value = get_element_instruction(element, name, length);
    return m_japi_engine->set_instruction(length, value, position) == VJI_NO_ERROR;
}

// Touches only positions that are already selected, so the selection has to be made before this
// call. The engine must exist.
bool PGME_QUENBY_ALGORITHM::set_japi_instruction(PGM_INSTR_NAME name, unsigned device)
{
    for (unsigned p = 0; p < positions(); ++p)
        if (selected(p) && is_possible_active(p, device))
            if (const PGM_CHAIN_ELEMENT* element = element_at(p))
                set_element_instruction(element, name, p);
    return true;
}

bool PGME_QUENBY_ALGORITHM::set_japi_dr_access(unsigned length, unsigned bits_written, unsigned bits_captured,
                                               uint32_t value, unsigned device)
{
    for (unsigned p = 0; p < positions(); ++p)
    {
        if (!selected(p) || !is_possible_active(p, device))
            continue;
        m_japi_engine->set_dr_access(length, bits_written, bits_captured, p, 0);
        unsigned char* bits = m_japi_engine->get_element_write_dr_data(p);
        // A pure capture has bits_written 0 and needs no write data. Bits are only ever set below,
        // never cleared, so a zero value has nothing to add.
        if (bits == nullptr || bits_written == 0 || bits_written > 32 || value == 0)
            continue;
        // The value's most significant bit is shifted first.
        for (unsigned i = 0; i < bits_written; ++i)
            if ((value >> i) & 1)
            {
                // Mirrors the value within its width, as the buffer's lowest bit leaves first.
                // With 23 bits, value bit 22 goes to byte 0 bit 0, and value bit 0 gets k = 22,
                // which is byte 2 bit 6.
                const unsigned k = bits_written - 1 - i;
                bits[k / 8] |= uint8_t(1u << (k % 8));
            }
    }
    return true;
}

// Covers every position, selected or not, so that no buffer pointer handed to the engine earlier
// stays registered.
void PGME_QUENBY_ALGORITHM::drop_accesses()
{
    for (unsigned p = 0; p < positions(); ++p)
    {
        m_japi_engine->set_dr_write_access_ptr(0, nullptr, p);
        m_japi_engine->set_dr_read_access_ptr(0, nullptr, p);
    }
}

bool PGME_QUENBY_ALGORITHM::check_active(unsigned mask, unsigned device, unsigned first_block, unsigned last_block)
{
    for (unsigned p = 0; p < m_data.size(); ++p)
    {
        if (!reachable(p) || !is_possible_active(p, device))
            continue;
        // last_block is inclusive, but the scan stops short of DONE_BITS whatever the caller
        // passes.
        for (unsigned b = first_block; b <= last_block && b < DONE_BITS; ++b)
            if (m_data[p].op_mask[b] & mask)
                return true;
    }
    return false;
}

void PGME_QUENBY_ALGORITHM::deselect_all()
{
    for (unsigned p = 0; p < positions(); ++p)
        select(p, false);
}

unsigned PGME_QUENBY_ALGORITHM::count_selected() const
{
    unsigned count = 0;
    for (unsigned p = 0; p < positions(); ++p)
        count += selected(p) ? 1 : 0;
    return count;
}

// Replaces the current selection and returns how many devices were chosen; a null line suppresses
// the debug messages.
unsigned PGME_QUENBY_ALGORITHM::select_for_block(unsigned device, unsigned block, unsigned mask, const char* line)
{
    deselect_all();
    unsigned count = 0;
    for (unsigned p = 0; p < m_data.size(); ++p)
    {
        // A device with the operation set on its ICB entry is chosen for every block, even one
        // whose own mask is empty.
        if (!is_possible_active(p, device) || !((m_data[p].op_mask[ICB] | m_data[p].op_mask[block]) & mask))
            continue;
        select(p, true);
        ++count;
        if (line != nullptr)
            pgme_msg_debug(line, block == ICB ? "DSM_ICB_PROGRAM" : "ISC_PROGRAM", int(p + 1), int(block));
    }
    return count;
}

void PGME_QUENBY_ALGORITHM::progress(unsigned percent)
{
    if (m_programmer != nullptr)
        m_programmer->set_percent_complete(percent);
}

bool PGME_QUENBY_ALGORITHM::stopped()
{
    return m_programmer != nullptr && m_programmer->get_user_stop();
}

const uint8_t* PGME_QUENBY_ALGORITHM::file_image(unsigned position) const
{
    const PGM_CHAIN_ELEMENT* element = element_at(position);
    const PGMIO_BITFIELD* data = element != nullptr ? element->get_bitfield() : nullptr;
    if (data == nullptr || position >= m_data.size() || data->get_n_sections() == 0)
        return nullptr;
    // The image must hold every block it is read at: a file whose first
    // block is shorter than the flash image programs nothing.
    uint64_t end = 0;
    // Blocks of size 0 are skipped, so their start address does not matter. The sum is taken in 64
    // bits to keep a high start address from wrapping. A block at 0x1000 of 0x2000 bytes needs an
    // image of at least 0x3000 bytes.
    for (unsigned b = ICB; b <= CFM0; ++b)
        if (m_data[position].block_byte_size[b] != 0)
            end = std::max<uint64_t>(end, uint64_t(m_data[position].block_start_addr[b]) +
                                              m_data[position].block_byte_size[b]);
    return data->get_section(0)->data.n_bits() / 8 >= end ? data->get_base_address() : nullptr;
}

// ------------------------------------------------------------ identification

unsigned PGME_QUENBY_ALGORITHM::read_id_code(unsigned device, bool, bool)
{
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    for (unsigned p = 0; p < positions(); ++p)
        select(p, is_possible_active(p, device) && reachable(p));
    stage_on_selected(PGM_INSTR_IDCODE);
    set_japi_dr_access(IDCODE_BITS, 0, IDCODE_BITS, 0, device);
    // The capture buffers are read only after the flush, because sending alone may leave the
    // access queued.
    if (!send(true, true, 1) || !japi_flush())
        return 0;
    unsigned count = 0;
    for (unsigned p = 0; p < positions(); ++p)
    {
        const PGM_CHAIN_ELEMENT* element = element_at(p);
        if (!selected(p) || element == nullptr)
            continue;
        const unsigned char* bytes = m_japi_engine->get_element_read_dr_data(p);
        // The first captured byte is the lowest, so FD 1E 0B 02 gives 020B1EFD. A missing buffer
        // counts as id 0.
        const uint32_t id = bytes == nullptr ? 0
                                             : uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                                   uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        char found[16];
        std::snprintf(found, sizeof found, "%08X", id);
        const PGM_JTAG_INFO* jtag = element->get_device()->get_jtag_info();
        if (jtag == nullptr || !jtag->compare_idcode(id))
        {
            post_idcode_mismatch(int(p + 1), jtag != nullptr ? jtag->idcode(0) : 0u, id);
            // The first mismatch ends the loop; the short count is what makes init() fail, and
            // later devices are not reported.
            return count;
        }
        pgme_post(MSG_PGME::I::DISPLAY_IDCODE(int(p + 1), found));
        ++count;
    }
    return count;
}

// Works device by device, since the address to read depends on each one's flash width. Any failure
// returns the count so far, which init() sees as too low.
unsigned PGME_QUENBY_ALGORITHM::read_fid(unsigned device)
{
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    unsigned count = 0;
    for (unsigned p = 0; p < positions(); ++p)
    {
        select(p, false);
        const PGM_CHAIN_ELEMENT* element = element_at(p);
        if (element == nullptr || !is_possible_active(p, device) || !reachable(p))
            continue;
        select(p, true);
        // The flash width is the bit size of the done area's row.
        const std::vector<PGM_QUENBY_FLASH_ROW> rows = flash_rows(element);
        uint64_t width = 0;
        for (const PGM_QUENBY_FLASH_ROW& row : rows)
            if (row.type == 8)
                width = row.bits;
        // Width stays 0 when no row has type 8. An empty table ends the read quietly, while a
        // table with another width also raises the internal error.
        if (width != 64 && width != 128)
        {
            if (!rows.empty())
                PGME_INTERNAL_ERROR("flash_width == 64 || flash_width == 128");
            return count;
        }
        m_japi_engine->reset(JAPI_ENGINE::ALL);
        stage_on_selected(PGM_INSTR_ISC_ADDRESS_SHIFT);
        // A 64-bit flash is read at 0x80005 and a 128-bit one at 0x80009. Passing p as the device
        // limits the access to this position.
        set_japi_dr_access(ADDRESS_BITS, ADDRESS_BITS, 0, uint32_t(FLASH_ID_ADDRESS + 4 * (width / 64) + 1), p);
        if (!send(true, true, 1) || !japi_flush())
            return count;
        m_japi_engine->reset(JAPI_ENGINE::ALL);
        stage_on_selected(PGM_INSTR_ISC_READ);
        set_japi_dr_access(32, 0, 32, 0, p);
        // The address has been sent and flushed by now, so this read returns the word it points
        // at.
        if (!send(true, true, 1) || !japi_flush())
            return count;
        const unsigned char* bytes = m_japi_engine->get_element_read_dr_data(p);
        const uint32_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                              uint32_t(bytes[3]) << 24;
        const bool passed = element->check_qnby_fid(word, true);
        pgme_msg_debug("QNBY: flash id of device %d is %08X", int(p + 1), word);
        m_japi_engine->reset(JAPI_ENGINE::ALL);
        select(p, false);
        if (!passed)
            return count;
        ++count;
    }
    return count;
}
