/*
 * Runs the JTAG in-system programming passes of a chain of configuration devices: init identifies
 * them, erase, program, verify, blank_check and exam work on their memory, and end finishes the
 * run. Each pass selects its devices in m_op_mask, takes the client's lock through the first
 * selected device, enters ISP mode, walks the blocks or pages and closes through close_pass or, on
 * an error, fail. Devices that have nothing left to do are bypassed inside a pass, so the lock and
 * the handle list are rebuilt with follow_lock after the selection changes. Scans share the
 * elements' pdata arrays for both sent and captured bits, and m_current_instruction tells the
 * status poll what it waits for. The silicon IDs read by init select the block constants that
 * erase needs, so init has to come first.
 */
#include "pgme_tallow_algorithm.h"

#include "pgme_algorithm_step.h"
#include "pgme_cpld_flags.h"
#include "pgme_msgs.h"
#include "pgme_tallow_data.h"

#include "settings.h"

#include <algorithm>
#include <cstring>

namespace {

using pgme_tallow::CONTROL_WORD;
using pgme_tallow::WORD_BITS;

constexpr PGM_INSTR_NAME ENABLE_ISP = PGM_INSTR_ISC_ENABLE;
constexpr PGM_INSTR_NAME LEAVE_ISP = PGM_INSTR_ISC_DISABLE;
constexpr PGM_INSTR_NAME ADDRESS = PGM_INSTR_ISC_ADDRESS_SHIFT;
constexpr PGM_INSTR_NAME ERASE = PGM_INSTR_ERASE;
constexpr PGM_INSTR_NAME PROGRAM = PGM_INSTR_ISC_PROGRAM;
constexpr PGM_INSTR_NAME INIT_CONFIG = PGM_INSTR_INIT_CONFIG;
constexpr PGM_INSTR_NAME SILICON_ID = PGM_INSTR_READ_SILICON_ID;

// load_instruction counts: 1 gives 16 idle clocks, the others none.
constexpr unsigned WITH_IDLE = 1, NO_IDLE = 13;

constexpr unsigned LOCK_WAIT_MS = 10000;
// The waits passed to delay are in microseconds, so this one is 1 ms and LEAVE_WAIT is 100 ms;
// only the lock time-out above is in milliseconds.
constexpr unsigned ISP_WAIT = 1000;
constexpr unsigned LEAVE_WAIT = 100000;
constexpr unsigned READ_WAIT = 100;
constexpr unsigned WORD_WAIT = 200;
// A poll reads the status at most this many times; POLL_WAIT is the length of one pause before a
// read, and the three *_POLL values below decide how many pauses each read gets.
constexpr unsigned POLLS = 100;
constexpr unsigned POLL_WAIT = 10000;
constexpr unsigned ERASE_POLL = 6000000;
constexpr unsigned END_POLL = 1500;
constexpr unsigned WORD_POLL = 400;
constexpr unsigned START_UP_CLOCKS = 256;
constexpr unsigned MODE_BITS = 2;
constexpr unsigned ADDRESS_BITS = 23;
constexpr unsigned READ_BITS = 18;
constexpr unsigned STATUS_BITS = 2;
constexpr unsigned READY = 0x2;  // captured bit 1
// The two status bits have four values: 1 and 2 are named here, and poll_status takes 0 and 3 as a
// failed operation.
constexpr unsigned STATUS_BUSY = 1, STATUS_READY = 2;
// 32768 words are 65536 bytes, or 16 pages of 2048 words; the bottom area ends just before the
// control word at 0x8000.
constexpr uint32_t BOOT_WORDS = 32768;
constexpr uint64_t BOOT_BYTES = 2 * uint64_t(BOOT_WORDS);
constexpr unsigned ERASE_OPERATIONS = PGME_ERASE_OR_PROGRAM;

// Builds a scan array of the given width with the value in its low bits. The copy stops at 32 bits
// because the value has no more, whatever the width asked for.
PGM_BIT_ARRAY value_bits(uint32_t value, unsigned bits)
{
    PGM_BIT_ARRAY array(bits);
    array.set_data_in_dword(0, std::min(bits, 32u), value);
    return array;
}

}  // namespace

PGME_TALLOW_ALGORITHM::PGME_TALLOW_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain,
                                             VJI_CHAIN* chain, bool quiet_open)
    : PGME_JTAG_ALGORITHM(programmer, jtag_chain, chain, "TALLOW", "JTAG ISP multi-device TALLOW programming algorithm",
                          "1.0", quiet_open)
{
    // The family mask has to be set before reset_flags, which selects devices through
    // set_active_device and reads that mask there.
    set_family_mask(DEV_FAMILY_TALLOW);
    reset_flags();
}

PGME_TALLOW_ALGORITHM::~PGME_TALLOW_ALGORITHM()
{
    release_lock();
}

// Counts from the chain and the registry without looking at m_op_mask, so devices bypassed during
// a pass still count. The passes return this number once all their work succeeded.
unsigned PGME_TALLOW_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_TALLOW, PGM_JTAG, *device_chain(), mask, index);
}

// The base class unlocks even when the client refused to release the lock; the result is true only
// if both succeeded.
bool PGME_TALLOW_ALGORITHM::unlock(bool all)
{
    const bool released = release_lock();
    return PGME_ALGORITHM::unlock(all) && released;
}

bool PGME_TALLOW_ALGORITHM::client_ok(VJI_ERROR code) const
{
    if (code == VJI_NO_ERROR)
        return true;
    decode_error(code);
    return false;
}

// ------------------------------------------------------------ selection

void PGME_TALLOW_ALGORITHM::set_active_device(unsigned index, unsigned mask)
{
    // A call for one position leaves the count of all devices as it was.
    const unsigned written =
        pgme_select_cpld_devices(PGME_STEP_TALLOW, *device_chain(), *m_family_mask, m_op_mask, index, mask);
    if (index == PGME_ALL_DEVICES)
        m_n_active = written;
    // The chain object is given the same mask as m_op_mask, as set_bypass_device does after it
    // changes a flag. m_active_device keeps the index so that fail can select the same devices
    // again.
    m_jtag_chain->set_padding(index);
    m_jtag_chain->set_mask(m_op_mask);
    m_active_device = index;
}

void PGME_TALLOW_ALGORITHM::reset_flags()
{
    set_active_device(PGME_ALL_DEVICES, PGME_ALL_OPERATIONS);
}

// Takes one device out of the current selection and returns true when its first flag is clear. The
// index must name a real position, not all devices. The change lasts until the next
// set_active_device, and m_n_active stays as it was.
bool PGME_TALLOW_ALGORITHM::set_bypass_device(unsigned index, unsigned mask)
{
    if (index == PGME_ALL_DEVICES || index >= device_chain()->size())
    {
        PGME_INTERNAL_ERROR("device_index != DEFAULT_STATE");
        return false;
    }
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const unsigned own = PGME_FAMILY_REGISTRY::served(PGME_STEP_TALLOW, PGM_JTAG, element).own;
        PGME_ALG_OP_MASK& flags = m_op_mask[element->get_position()];
        // Devices whose first flag is already clear are skipped, so bypasses add up: with
        // positions 0, 1 and 2 selected, dropping 1 and then 2 leaves only 0 active, and the
        // second call does not bring 1 back.
        if (own == 0 || !flags.get(0) || !m_family_mask->is_set(element->get_device()->get_user_family_type()))
            continue;
        const bool other = element->get_position() != index;
        flags.set(0, other && (own & mask) != 0);
        flags.set(1, other);
        flags.set(2, other);
    }
    m_jtag_chain->set_mask(m_op_mask);
    return !m_op_mask[index].get(0);
}

// ------------------------------------------------------------ locking

bool PGME_TALLOW_ALGORITHM::follow_lock(HANDLES& handles)
{
    // The list is rebuilt on each call because the selection may have shrunk since the last one.
    // The lock belongs to the first active device's open, so bypassing that device means that the
    // lock has to move. No active device, or one without an open, gives false and leaves the lock
    // where it was.
    handles.clear();
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        handles.push_back(get_open_id(unsigned(get_id_index(element->get_position()))));
    if (handles.empty() || std::find(handles.begin(), handles.end(), nullptr) != handles.end())
        return false;
    if (handles.front() == m_locked)
        return true;
    // The new holder takes the lock before the old one lets it go, so the
    // chain is never free between them.
    if (!client_ok(vji_lock(handles.front(), LOCK_WAIT_MS, VJI_PACK_ALL)))
        return false;
    // m_locked names the new holder before the old one is released, so that after a failed unlock
    // a later release_lock lets go of the lock that was just taken.
    VJI_OPEN* old = m_locked;
    m_locked = handles.front();
    return old == nullptr || client_ok(vji_unlock(old));
}

bool PGME_TALLOW_ALGORITHM::release_lock()
{
    // m_locked is cleared before the client is called, so a second call does nothing and returns
    // true, even if this unlock fails.
    VJI_OPEN* locked = m_locked;
    m_locked = nullptr;
    return locked == nullptr || client_ok(vji_unlock(locked));
}

// Besides taking the lock, gives the size of the largest active device in bits, which the page
// loops divide by WORD_BITS to get their end, and the position of the first active device.
bool PGME_TALLOW_ALGORITHM::get_count_and_lock(HANDLES& handles, unsigned& bits, unsigned& first)
{
    uint64_t largest = 0;
    first = PGME_ALL_DEVICES;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        largest = std::max<uint64_t>(largest, pgme_tallow::tree(element).get_device_bit_count());
        if (first == PGME_ALL_DEVICES)
            first = element->get_position();
    }
    if (largest % 8 != 0)
        PGME_INTERNAL_ERROR("(marrel_bit_count % 8) == 0");
    bits = unsigned(largest);
    return follow_lock(handles);
}

// The result is 0 in every case: the counting passes return it directly, and the bool ones write
// fail() != 0 to get false. init passes false because read_silicon_id has already sent the devices
// out of ISP mode.
unsigned PGME_TALLOW_ALGORITHM::fail(bool leave_isp)
{
    // A failed step leaves ISP mode first: a device kept in it cannot
    // configure the FPGA.
    HANDLES handles;
    if (leave_isp && m_locked != nullptr)
    {
        // The selection is widened again first: devices bypassed in a block or page loop entered
        // ISP mode with the others and have to leave it too.
        set_active_device(m_active_device, PGME_ALL_OPERATIONS);
        if (follow_lock(handles))
            disable_isp(handles.data(), m_active_device);
    }
    unlock(true);
    return 0;
}

// Ends a successful pass. The mask is selected again because the loops may have bypassed the
// smaller devices, which also have to receive the leave instruction. If leaving ISP mode fails,
// the last release is not reached, so the lock is still held and the caller's fail can try to
// leave once more.
bool PGME_TALLOW_ALGORITHM::close_pass(unsigned index, unsigned mask)
{
    set_active_device(index, mask);
    HANDLES handles;
    unsigned bits = 0, first = 0;
    return release_lock() && get_count_and_lock(handles, bits, first) && disable_isp(handles.data(), index) &&
           release_lock();
}

// ------------------------------------------------------------ scans

void PGME_TALLOW_ALGORITHM::prepare(unsigned bits, uint32_t value, uint32_t expected, uint32_t mask)
{
    // Sets the same value, expected bits and compare mask for every active device, while a
    // bypassed device takes a single bit in the scan. A mask of 0 means that no captured bit is
    // compared.
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const bool active = is_active(element);
        element->pdata() = active ? value_bits(value, bits) : PGM_BIT_ARRAY(1);
        element->vdata() = active ? value_bits(expected, bits) : PGM_BIT_ARRAY(1);
        element->mdata() = active ? value_bits(mask, bits) : value_bits(1, 1);
    }
}

PGME_JTAG_CHAIN::BIT_ARRAYS PGME_TALLOW_ALGORITHM::shift_in()
{
    PGME_JTAG_CHAIN::BIT_ARRAYS arrays;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
        arrays.push_back(&element->pdata());
    return arrays;
}

// The captures go into the same pdata arrays that shift_in sends from. After a swap or a read the
// sent value is gone, so the next scan needs its data prepared again.
PGME_JTAG_CHAIN::OUT_BIT_ARRAYS PGME_TALLOW_ALGORITHM::captures()
{
    PGME_JTAG_CHAIN::OUT_BIT_ARRAYS arrays;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
        arrays.push_back(&element->pdata());
    return arrays;
}

// The captured bits against the ready pattern; a device that did not
// show it after the step is named.
bool PGME_TALLOW_ALGORITHM::swap_and_check(VJI_OPEN** handles, const char* step)
{
    VJI_OPEN** opens = opens_or_all(handles);
    // The captured bits are looked at only after the flush succeeded. With expected bits 0x2 and
    // mask 0x3, as the ISP steps use, a capture ending in binary 10 passes, while 00, 01 and 11
    // name the device as not ready.
    if (!m_jtag_chain->swap_dr(shift_in(), captures(), 0, opens, 1) || !client_ok(vji_flush(opens[0])))
        return false;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (!element->pdata().compare(element->vdata(), element->mdata()))
        {
            pgme_post(MSG_PGME::E::DEVICE_NOT_READY(int(element->get_position() + 1), step));
            return false;
        }
    return true;
}

// The name is recorded even when the load failed. poll_status takes its scan width and the wording
// of its message from it, so load instructions through this method and not directly through the
// base class.
bool PGME_TALLOW_ALGORITHM::load_instruction(PGM_INSTR_NAME name, unsigned count)
{
    const bool loaded = PGME_JTAG_ALGORITHM::load_instruction(name, count, nullptr);
    m_current_instruction = name;
    return loaded;
}

VJI_ERROR PGME_TALLOW_ALGORITHM::delay(unsigned microseconds, VJI_OPEN* open)
{
    return vji_delay(open, microseconds);
}

bool PGME_TALLOW_ALGORITHM::compare(const std::vector<std::vector<uint8_t>>& read,
                                    const std::vector<std::vector<uint8_t>>& expected, unsigned bytes,
                                    uint64_t base_address, bool blank_check)
{
    return pgme_tallow::compare(active_elements(), read, expected, bytes, base_address, blank_check);
}

bool PGME_TALLOW_ALGORITHM::all_ones_block(const uint8_t* bytes, unsigned count)
{
    return pgme_tallow::all_ones_block(bytes, count);
}

// ------------------------------------------------------------ ISP steps

bool PGME_TALLOW_ALGORITHM::enable_isp(VJI_OPEN** handles, ISC_CONFIG_MODE mode, unsigned)
{
    VJI_OPEN** opens = opens_or_all(handles);
    bool ok = load_instruction(ENABLE_ISP, NO_IDLE);
    // Read mode shifts no mode value and checks no ready status; two idle clocks take the place of
    // that scan. The other modes shift their number as two bits and need the ready pattern from
    // each active device.
    if (ok && mode == MODE_READ)
        ok = client_ok(vji_run_test_idle(opens[0], 2));
    else if (ok)
    {
        prepare(MODE_BITS, mode, READY, 0x3);
        ok = swap_and_check(handles, "entering ISP mode");
    }
    // The wait follows a refused entry too, and the return value still tells the refusal; the
    // callers then send the leave instruction.
    delay(ISP_WAIT, opens[0]);
    vji_flush(opens[0]);
    return ok;
}

// The 100 ms wait and the flush run even if the instruction could not be loaded, and the result is
// true only when both the load and the flush succeeded.
bool PGME_TALLOW_ALGORITHM::disable_isp(VJI_OPEN** handles, unsigned)
{
    VJI_OPEN** opens = opens_or_all(handles);
    const bool loaded = load_instruction(LEAVE_ISP, WITH_IDLE);
    delay(LEAVE_WAIT, opens[0]);
    return client_ok(vji_flush(opens[0])) && loaded;
}

// Sends one word address to all active devices and checks the status bits that come back in the
// same scan. Because these captures overwrite pdata, callers must prepare their own data after
// this call, not before it.
bool PGME_TALLOW_ALGORITHM::set_address(unsigned address, VJI_OPEN** handles, unsigned)
{
    prepare(ADDRESS_BITS, address, READY, 0x3);
    return load_instruction(ADDRESS, NO_IDLE) && swap_and_check(handles, "an address shift");
}

const char* PGME_TALLOW_ALGORITHM::step_waited_for() const
{
    return m_current_instruction == ERASE ? "the erase" : "programming";
}

// Waits until every active device reports ready, and fails on an error status, a failed scan or
// the end of the tries. The instruction loaded last must be the one being waited for. With reenter
// set, the devices also leave ISP mode and enter it again in erase mode.
bool PGME_TALLOW_ALGORITHM::poll_status(unsigned microseconds, VJI_OPEN** handles, bool reenter, unsigned index)
{
    VJI_OPEN** opens = opens_or_all(handles);
    if (!client_ok(vji_run_test_idle(opens[0], 1)) || !client_ok(vji_flush(opens[0])))
        return false;
    // The status is read through the data register of the running instruction, so the scan is as
    // wide as the address for an erase and as wide as a word for programming. Only the two low
    // bits are used.
    const unsigned bits = m_current_instruction == ERASE ? ADDRESS_BITS : WORD_BITS;
    prepare(bits, 0, 0, 0);
    // Turns the expected time into 10 ms pauses before each read. ERASE_POLL gives 6000009 /
    // 1000000 = 6 pauses, so 100 tries wait about 6 seconds in all; END_POLL and WORD_POLL give 0,
    // so their tries follow each other without a pause.
    const unsigned waits = unsigned((uint64_t(microseconds) + 9) / 1000000);
    bool ready = false;
    for (unsigned attempt = 0; attempt < POLLS && !ready; ++attempt)
    {
        for (unsigned k = 0; k < waits; ++k)
            delay(POLL_WAIT, opens[0]);
        // A failed read ends the poll at once, without a message.
        if (!m_jtag_chain->read_dr(captures(), false, 0, opens, 0) || vji_flush(opens[0]) != VJI_NO_ERROR)
            return false;
        ready = true;
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            const unsigned status = element->pdata().get_data_in_dword(0, STATUS_BITS);
            const bool failed = status != STATUS_BUSY && status != STATUS_READY;
            // A busy device is reported only on the last try, and an error status at once. The
            // second argument tells the message which of the two it was.
            if (failed || (status == STATUS_BUSY && attempt + 1 == POLLS))
                pgme_post_status_failure(int(element->get_position() + 1), !failed, status, step_waited_for());
            if (failed)
                return false;
            if (status == STATUS_BUSY)
            {
                // One busy device is enough to need another try, so the remaining devices are not
                // looked at until the next read. After the last try only the first busy device is
                // named.
                ready = false;
                break;
            }
        }
    }
    if (!reenter)
        return ready;
    // Re-entry selects erase mode, so it is accepted only when the last instruction was the erase.
    if (m_current_instruction != ERASE)
    {
        PGME_INTERNAL_ERROR("m_current_instruction == ERASE");
        return false;
    }
    // Re-entry leaves the devices in erase mode after a time-out too, but an
    // unfinished erase stays a failure.
    const bool reentered = disable_isp(handles, index) && enable_isp(handles, MODE_ERASE, index);
    return reentered && ready;
}

// Sends a page one word at a time with a fixed 200 microsecond wait after each, without reading a
// status between words. The address and the program instruction must already be set, as
// program_page does.
bool PGME_TALLOW_ALGORITHM::program_with_delay(unsigned, unsigned first_word, VJI_OPEN** handles)
{
    VJI_OPEN** opens = opens_or_all(handles);
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    bool ok = true;
    for (unsigned k = 0; ok && k < PAGE_WORDS; ++k)
    {
        // Returning false on a stop makes program end through fail, which takes the devices out of
        // ISP mode.
        if (stop_asked())
            return false;
        for (PGM_CHAIN_ELEMENT* element : *device_chain())
            element->pdata() = is_active(element)
                                   ? value_bits(pgme_tallow::image_word(element, first_word + k), WORD_BITS)
                                   : PGM_BIT_ARRAY(1);
        ok = m_jtag_chain->load_dr(shift_in(), 0, opens, 3) && client_ok(delay(WORD_WAIT, opens[0]));
    }
    // The waits check nothing: a word that came while the last one still
    // ran was lost, and the device's error status tells it.
    return ok && poll_status(WORD_POLL, handles, false, PGME_ALL_DEVICES);
}

bool PGME_TALLOW_ALGORITHM::program_with_polling(unsigned, unsigned first_word, VJI_OPEN** handles)
{
    // A page of each device's data, 0xFF past the end of its image.
    const size_t n = device_chain()->size();
    std::vector<std::vector<uint8_t>> pages(n);
    // These pointers refer into pages, whose outer vector has its full size from the start and
    // whose pages are resized before their address is taken. Bypassed devices keep a null pointer.
    std::vector<const uint8_t*> buffers(n, nullptr);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        std::vector<uint8_t>& page = pages[element->get_position()];
        page.resize(PAGE_BYTES);
        pgme_tallow::image_bytes(element, uint64_t(first_word) * 2, page.data(), PAGE_BYTES);
        buffers[element->get_position()] = page.data();
    }
    // The client checks each word's completion before it sends the next;
    // the last word's is polled here, so that the next page's address
    // finds the devices ready.
    return m_jtag_chain->load_dr_loop(buffers.data(), WORD_BITS, opens_or_all(handles), PAGE_WORDS, 3) &&
           poll_status(WORD_POLL, handles, false, PGME_ALL_DEVICES);
}

// ------------------------------------------------------------ identification

unsigned PGME_TALLOW_ALGORITHM::read_silicon_id(unsigned index)
{
    std::vector<uint16_t> ids(device_chain()->size(), 0);
    // The stored IDs are zero while the read runs and are replaced at the end, so constants_of
    // does not look up an ID from an earlier run meanwhile.
    m_silicon_ids = ids;
    // A refused entry still took the devices into ISP mode: they leave it.
    bool read = enable_isp(nullptr, MODE_PROGRAM, index);
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    // Address 0 holds the high byte of the ID and address 1 the low byte. Bytes 0x12 and 0x34 give
    // 0x1200 after the first round and 0x1234 after the second.
    for (unsigned address = 0; read && address < 2; ++address)
    {
        read = set_address(address, nullptr, index);
        // The address shift has just left its captures in pdata, so the arrays are set to the
        // 18-bit read width before the ID is read.
        prepare(READ_BITS, 0, 0, 0);
        read = read && load_instruction(SILICON_ID, WITH_IDLE) &&
               m_jtag_chain->read_dr(captures(), false, 0, m_open_ids, 1) && client_ok(vji_flush(first_open_id()));
        for (PGM_CHAIN_ELEMENT* element : active)
        {
            if (!read)
                break;
            const unsigned p = element->get_position();
            // Bit 1 of the capture has to be set for the byte to count; the byte itself is in bits
            // 2 to 9, after the two status bits.
            if (!element->pdata()[1])
            {
                pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(p + 1)));
                read = false;
                break;
            }
            const uint16_t byte = uint16_t(element->pdata().get_data_in_dword(2, 8));
            ids[p] = uint16_t(address == 0 ? byte << 8 : ids[p] | byte);
        }
    }
    unsigned count = 0;
    for (PGM_CHAIN_ELEMENT* element : active)
    {
        if (!read)
            break;
        const unsigned p = element->get_position();
        const PGMIO_PCF_FILE_INFO* tree = pgme_tallow::file_info(element);
        const std::vector<PGMIO_TALLOW_CONSTANTS> none;
        const auto& records = tree != nullptr ? tree->get_tallow_constants_list() : none;
        // The ID must match a record of the constants that the element's file information lists.
        // An element without file information has no records and therefore fails here.
        const bool known = std::any_of(records.begin(), records.end(),
                                       [&](const PGMIO_TALLOW_CONSTANTS& record) { return record.silicon_id == ids[p]; });
        if (!known)
        {
            pgme_msg_debug("Tallow silicon ID: 0x%.4X", unsigned(ids[p]));
            pgme_tallow::post_silicon_id_mismatch(*element, ids[p]);
            read = false;
            break;
        }
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", unsigned(ids[p]));
        pgme_post(MSG_PGME::I::DISPLAY_SIID(int(p + 1), text));
        ++count;
    }
    // Leaving ISP mode is tried whatever happened above. The count is returned only if both the
    // reading and the leaving succeeded, and init compares it with the number of devices.
    const bool left = disable_isp(nullptr, index);
    m_silicon_ids = ids;
    return read && left ? count : 0;
}

bool PGME_TALLOW_ALGORITHM::init(unsigned index)
{
    set_active_device(index, PGME_ALL_OPERATIONS);
    // Every instruction the devices have: the client refuses an instruction
    // that the open did not claim (a device of other codes, such as a
    // hosted one this algorithm does not know, then fails its
    // identification by name rather than by a refused scan).
    std::vector<unsigned> codes;
    for (const PGM_CHAIN_ELEMENT* element : active_elements())
        for (unsigned name = 0; name < PGM_INSTR_COUNT; ++name)
        {
            const unsigned code = element->instr(PGM_INSTR_NAME(name)).get_data_in_dword(0, 10);
            if (code != PGM_INSTR_ABSENT && std::find(codes.begin(), codes.end(), code) == codes.end())
                codes.push_back(code);
        }
    if (!lock(codes.data(), unsigned(codes.size()), VJI_PACK_STREAM))
        return fail(false) != 0;
    VJI_OPEN* first = first_open_id();
    if (first == nullptr || !client_ok(vji_lock(first, LOCK_WAIT_MS, VJI_PACK_ALL)))
        return fail(false) != 0;
    // From here on release_lock can give the lock back, on the error path as well.
    m_locked = first;
    bool ok = true;
    if (delay(ISP_WAIT, first) != VJI_NO_ERROR)
    {
        pgme_post(MSG_PGME::E::PROCESSING_ERROR("Unable to delay"));
        ok = false;
    }
    const unsigned n = n_active(PGME_ALL_OPERATIONS, false, false, PGME_ALL_DEVICES);
    // Each step runs only if the one before it succeeded: silicon IDs are read only when every
    // device showed its ID code.
    ok = ok && read_id_code(PGME_ALL_DEVICES, true, true) == n;
    ok = ok && read_silicon_id(PGME_ALL_DEVICES) == n;
    // release_lock stands first so that it runs even when identification failed. After success the
    // lock is free but the devices stay open, and each pass takes the lock itself.
    if (!release_lock() || !ok)
        return fail(false) != 0;
    return true;
}

// ------------------------------------------------------------ helpers of the passes

const PGMIO_TALLOW_CONSTANTS* PGME_TALLOW_ALGORITHM::constants_of(const PGM_CHAIN_ELEMENT* element) const
{
    return pgme_tallow::tree(element).get_tallow_constants(silicon_id(element->get_position()));
}

bool PGME_TALLOW_ALGORITHM::stop_asked() const
{
    return m_programmer != nullptr && m_programmer->get_user_stop();
}

void PGME_TALLOW_ALGORITHM::progress(uint64_t done, uint64_t total)
{
    // The cap is needed because the loops report the end of a full page: for 5000 words the last
    // page starts at 4096 and reports 6144, which would be 122 percent. A total of 0 reports
    // nothing and avoids the division.
    if (m_programmer != nullptr && total != 0)
        m_programmer->set_percent_complete(unsigned(std::min<uint64_t>(done * 100 / total, 100)));
}

// The result decides how program_page writes: true selects fixed waits, false the client's own
// check of each word. The name is compared by its first ten characters, so longer names with the
// same beginning match too.
bool PGME_TALLOW_ALGORITHM::fast_cable() const
{
    if (m_programmer == nullptr)
        return false;
    const char* name = m_programmer->get_vji_hardware_name();
    return (m_programmer->get_vji_feautures() & 0x400) != 0 ||
           (name != nullptr && std::strncmp(name, "USB-Lancer", 10) == 0);
}

void PGME_TALLOW_ALGORITHM::drop_smaller(unsigned word, unsigned mask)
{
    // A device is out once the page starts at or past its end: one of 65536 words takes part for
    // the last time at word 63488 and is dropped at 65536.
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (pgme_tallow::words(element) <= word)
            set_bypass_device(element->get_position(), mask);
}

// True only when the page is all ones in the image of every active device. An erased word reads as
// ones, so such a page needs no programming.
bool PGME_TALLOW_ALGORITHM::page_is_blank(unsigned word, unsigned bytes) const
{
    std::vector<uint8_t> page(bytes);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        pgme_tallow::image_bytes(element, uint64_t(word) * 2, page.data(), bytes);
        if (!all_ones_block(page.data(), bytes))
            return false;
    }
    return true;
}

// ------------------------------------------------------------ erase

bool PGME_TALLOW_ALGORITHM::erase(unsigned index)
{
    pgme_msg_debug("erase");
    set_active_device(index, ERASE_OPERATIONS);
    HANDLES handles;
    unsigned bits = 0, first = 0;
    if (!get_count_and_lock(handles, bits, first) || !enable_isp(handles.data(), MODE_ERASE, index))
        return fail() != 0;
    progress(0, 1);
    if (index == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_ERASE("Marrel4/8/16"));
    else
        pgme_post(MSG_PGME::I::PERFORMING_ERASE_ON_DEVICE(int(index + 1)));
    // Tells whether the first 65536 bytes of every active image are all ones. An active device
    // without an image makes it false.
    bool bottom_blank = true;
    std::vector<uint8_t> bottom(BOOT_BYTES);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        pgme_tallow::image_bytes(element, 0, bottom.data(), unsigned(BOOT_BYTES));
        bottom_blank = bottom_blank && element->get_bitfield() != nullptr &&
                       all_ones_block(bottom.data(), unsigned(BOOT_BYTES));
    }
    unsigned blocks = 0;
    // The largest block count serves only the progress display; the loop below ends through last.
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (const PGMIO_TALLOW_CONSTANTS* constants = constants_of(element))
            blocks = std::max<unsigned>(blocks, unsigned(std::max<int>(constants->block_count, 0)));
    const bool by_data = cfg_is_on("erase_blocks", false);
    // Passed by reference and carried from block to block: once erase_block has cleared it, no
    // later block of this erase asks for re-entry.
    bool reenter = true, last = false, ok = true;
    for (unsigned block = 0; ok && !last; ++block)
    {
        ok = erase_block(index, block, by_data, reenter, bottom_blank, last) && !stop_asked();
        progress(block + 1, blocks);
    }
    if (!ok || !close_pass(index, ERASE_OPERATIONS))
        return fail() != 0;
    progress(1, 1);
    return true;
}

// One block of every device that has it: last is set once every device
// reached its last block.
bool PGME_TALLOW_ALGORITHM::erase_block(unsigned index, unsigned block, bool by_data, bool& reenter,
                                        bool bottom_blank, bool& last)
{
    // Each block starts from the full selection again, because the previous one may have bypassed
    // devices that still have later blocks to erase.
    set_active_device(index, ERASE_OPERATIONS);
    std::vector<uint32_t> starts(device_chain()->size(), 0);
    last = true;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const unsigned p = element->get_position();
        const PGMIO_TALLOW_CONSTANTS* constants = constants_of(element);
        const unsigned n = constants != nullptr ? unsigned(std::max<int>(constants->block_count, 0)) : 0;
        // This also bypasses a device without constants, whose count is 0, so every device that
        // stays active has constants for the lookup further down.
        if (n <= block)
        {
            set_bypass_device(p, ERASE_OPERATIONS);
            continue;
        }
        // Counted before a blank block can bypass the device, so skipping does not end the loop
        // early. With devices of 7 and 11 blocks, block 6 leaves last false because of the larger
        // one, and block 10 sets it.
        last = last && block + 1 >= n;
        starts[p] = constants->block_start[block];
        const uint64_t end = block + 1 < n ? constants->block_start[block + 1] : pgme_tallow::words(element);
        if (end <= starts[p])
            PGME_INTERNAL_ERROR("next_block > start_block");
        // With the erase_blocks setting on, a block whose image data is all ones is left as it is
        // on the device. A device without an image has no data to judge by, so its blocks are all
        // erased.
        if (!by_data || element->get_bitfield() == nullptr || end <= starts[p])
            continue;
        std::vector<uint8_t> bytes(size_t(end - starts[p]) * 2);
        pgme_tallow::image_bytes(element, uint64_t(starts[p]) * 2, bytes.data(), unsigned(bytes.size()));
        if (all_ones_block(bytes.data(), unsigned(bytes.size())))
            set_bypass_device(p, ERASE_OPERATIONS);
    }
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    // No device needs this block, which is a success; last is already right, so the caller goes on
    // or stops correctly.
    if (active.empty())
        return true;
    HANDLES handles;
    if (!follow_lock(handles))
        return false;
    // One scan carries a different address for each device, since the block layouts may differ;
    // prepare could only send the same value to all.
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
        element->pdata() = is_active(element) ? value_bits(starts[element->get_position()], ADDRESS_BITS)
                                              : PGM_BIT_ARRAY(1);
    for (PGM_CHAIN_ELEMENT* element : active)
    {
        pgme_msg_debug("Erase address: 0x%.8X", starts[element->get_position()]);
        // Re-entry is kept only while the bottom area is blank and the block of every active
        // device starts below its boundary address. One device at or past its boundary turns it
        // off for all.
        reenter = reenter && bottom_blank && starts[element->get_position()] < constants_of(element)->boundary_address;
    }
    return load_instruction(ERASE, NO_IDLE) && m_jtag_chain->load_dr(shift_in(), 0, handles.data(), 3) &&
           poll_status(ERASE_POLL, handles.data(), reenter, PGME_ALL_DEVICES);
}

// ------------------------------------------------------------ program

unsigned PGME_TALLOW_ALGORITHM::program(unsigned index)
{
    pgme_msg_debug("program");
    // Cleared first, so that a run that fails or is stopped leaves it false and end does not write
    // the control word.
    m_programmed = false;
    set_active_device(index, PGM_OP_PROGRAM);
    HANDLES handles;
    unsigned bits = 0, first = 0;
    if (!get_count_and_lock(handles, bits, first) || !enable_isp(handles.data(), MODE_PROGRAM, index))
        return fail();
    progress(0, 1);
    // The setting makes programming begin at word 32768, which skips the first 16 pages.
    const unsigned start = cfg_is_on("tallow_skip_bottom_boot_during_program", false) ? BOOT_WORDS : 0;
    if (index == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    else
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(int(index + 1)));
    const unsigned words = bits / WORD_BITS;
    bool ok = true;
    for (unsigned word = start; ok && word < words; word += PAGE_WORDS)
    {
        const unsigned bytes = std::min(2 * (words - word), PAGE_BYTES);
        // Once the smaller devices are out, their images no longer count in the blank test and
        // their handles leave the list that follow_lock rebuilds.
        drop_smaller(word, PGM_OP_PROGRAM);
        if (active_elements().empty() || page_is_blank(word, bytes))
            continue;
        ok = follow_lock(handles) && program_page(index, word, handles.data()) && !stop_asked();
        progress(uint64_t(word) + PAGE_WORDS, words);
    }
    if (!ok || !close_pass(index, PGM_OP_PROGRAM))
        return fail();
    m_programmed = true;
    return n_active(PGM_OP_PROGRAM, false, false, PGME_ALL_DEVICES);
}

// The page's set-up (the read register filled with ones, the address, the
// program instruction), then its 2048 words.
bool PGME_TALLOW_ALGORITHM::program_page(unsigned index, unsigned word, VJI_OPEN** handles)
{
    prepare(READ_BITS, 0x3FFFF, 0, 0);
    // The program instruction comes last because the word scans that follow go to the register it
    // selects. The order of the conditions also stops at the first step that fails.
    if (!load_instruction(m_read_instruction, NO_IDLE) || !m_jtag_chain->load_dr(shift_in(), 0, handles, 3) ||
        !set_address(word, handles, index) || !load_instruction(PROGRAM, NO_IDLE))
        return false;
    return fast_cable() ? program_with_delay(index, word, handles) : program_with_polling(index, word, handles);
}

// ------------------------------------------------------------ read-back

bool PGME_TALLOW_ALGORITHM::read_page(VJI_OPEN** handles, std::vector<std::vector<uint8_t>>& read)
{
    std::vector<uint8_t*> buffers(device_chain()->size(), nullptr);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        // The page is cleared before each read, so no bytes of the previous page can remain in it.
        // A bypassed device keeps a null buffer.
        std::vector<uint8_t>& page = read[element->get_position()];
        page.assign(PAGE_BYTES, 0);
        buffers[element->get_position()] = page.data();
    }
    // Each capture has 18 bits: two status bits and then the 16 data bits of one word, which are
    // what the page receives.
    return m_jtag_chain->read_dr_loop(buffers.data(), READ_BITS, handles, PAGE_WORDS, STATUS_BITS);
}

// Selects the operation's devices, locks them and enters read mode; 0 when
// that failed (the devices are closed).
unsigned PGME_TALLOW_ALGORITHM::start_read(unsigned index, unsigned mask, HANDLES& handles, unsigned& bits)
{
    set_active_device(index, mask);
    unsigned first = 0;
    if (!get_count_and_lock(handles, bits, first) || !enable_isp(handles.data(), MODE_READ, index))
        return fail();
    progress(0, 1);
    return 1;
}

unsigned PGME_TALLOW_ALGORITHM::verify(unsigned index)
{
    if (index == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_VERIFY(""));
    else
        pgme_post(MSG_PGME::I::PERFORMING_VERIFY_ON_DEVICE("", int(index + 1)));
    HANDLES handles;
    unsigned bits = 0;
    if (start_read(index, PGM_OP_VERIFY, handles, bits) == 0)
        return 0;
    const unsigned words = bits / WORD_BITS;
    bool ok = true;
    for (unsigned word = 0; ok && word < words; word += PAGE_WORDS)
    {
        drop_smaller(word, PGM_OP_VERIFY);
        if (active_elements().empty())
            continue;
        // Each page sets its own address, unlike blank_check and exam, because the set of active
        // devices can shrink between pages.
        ok = follow_lock(handles) && verify_page(word, handles) && !stop_asked();
        progress(uint64_t(word) + PAGE_WORDS, words);
    }
    if (!ok || !close_pass(index, PGM_OP_VERIFY))
        return fail();
    return n_active(PGM_OP_VERIFY, false, false, PGME_ALL_DEVICES);
}

bool PGME_TALLOW_ALGORITHM::verify_page(unsigned word, HANDLES& handles)
{
    // The order matters: the address first, then the read instruction with its idle clocks, then
    // the 100 microsecond wait before the first word is read.
    if (!set_address(word, handles.data(), PGME_ALL_DEVICES) || !load_instruction(m_read_instruction, WITH_IDLE) ||
        !client_ok(delay(READ_WAIT, handles[0])))
        return false;
    const size_t n = device_chain()->size();
    std::vector<std::vector<uint8_t>> read(n), expected(n);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        std::vector<uint8_t>& want = expected[element->get_position()];
        want.resize(PAGE_BYTES);
        pgme_tallow::image_bytes(element, uint64_t(word) * 2, want.data(), PAGE_BYTES);
    }
    if (!read_page(handles.data(), read))
        return false;
    // 0x8000 is a multiple of 2048, so the control word is the first word of its page and its high
    // byte is byte 1. The done bit, bit 13 of the word, is bit 5 of that byte. What is expected
    // there depends on whether programming was also asked for, because end clears the bit only
    // later.
    if (word == CONTROL_WORD)
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            const unsigned p = element->get_position();
            expected[p][1] = pgme_tallow::expected_control_high_byte(
                element, m_op_mask[p].get(PGME_CPLD_FLAG_PROGRAM_ASKED), expected[p][1], read[p][1]);
        }
    return compare(read, expected, PAGE_BYTES, uint64_t(word) * 2, false);
}

unsigned PGME_TALLOW_ALGORITHM::blank_check(unsigned index)
{
    if (index == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK());
    else
        pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK_ON_DEVICE(int(index + 1)));
    HANDLES handles;
    unsigned bits = 0;
    if (start_read(index, PGM_OP_BLANK_CHECK, handles, bits) == 0)
        return 0;
    const unsigned words = bits / WORD_BITS;
    const size_t n = device_chain()->size();
    std::vector<std::vector<uint8_t>> read(n), expected(n);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        expected[element->get_position()].assign(PAGE_BYTES, 0xFF);
    bool ok = set_address(0, handles.data(), index) && load_instruction(m_read_instruction, WITH_IDLE) &&
              client_ok(delay(READ_WAIT, handles[0]));
    // The device steps its address after each read: one address for all.
    for (unsigned word = 0; ok && word < words; word += PAGE_WORDS)
    {
        // A stop is noticed before the next page is read. The byte address passed on is twice the
        // word address, so word 2048 is byte 4096.
        ok = !stop_asked() && read_page(handles.data(), read) &&
             compare(read, expected, PAGE_BYTES, uint64_t(word) * 2, true);
        progress(uint64_t(word) + PAGE_WORDS, words);
    }
    if (!ok || !close_pass(index, PGM_OP_BLANK_CHECK))
        return fail();
    return n_active(PGM_OP_BLANK_CHECK, false, false, PGME_ALL_DEVICES);
}

unsigned PGME_TALLOW_ALGORITHM::exam(unsigned index)
{
    const size_t n = device_chain()->size();
    std::vector<std::vector<uint8_t>> images(n), read(n);
    // The devices are selected before start_read does it again, because the image buffers are
    // sized from the active ones.
    set_active_device(index, PGM_OP_EXAMINE);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const uint64_t count = pgme_tallow::tree(element).get_device_bit_count();
        if (count % 8 != 0)
        {
            PGME_INTERNAL_ERROR("(count % 8) == 0");
            // The image stays empty for such a size, and store_examined reports it and stores
            // nothing for that device.
            continue;
        }
        images[element->get_position()].assign(size_t(count / 8), 0);
    }
    HANDLES handles;
    unsigned bits = 0;
    if (start_read(index, PGM_OP_EXAMINE, handles, bits) == 0)
        return 0;
    if (index == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_EXAMINE());
    else
        pgme_post(MSG_PGME::I::PERFORMING_EXAMINE_ON_DEVICE(int(index + 1)));
    const unsigned words = bits / WORD_BITS;
    bool ok = set_address(0, handles.data(), index) && load_instruction(m_read_instruction, WITH_IDLE) &&
              client_ok(delay(READ_WAIT, handles[0]));
    for (unsigned word = 0; ok && word < words; word += PAGE_WORDS)
    {
        ok = !stop_asked() && read_page(handles.data(), read);
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            std::vector<uint8_t>& image = images[element->get_position()];
            const size_t at = size_t(word) * 2;
            // Copying stops at the end of each device's own image, since the loop runs to the size
            // of the largest. An image of 65536 bytes gets its last page at word 30720 and nothing
            // at word 32768, where the offset equals its size.
            if (ok && at < image.size())
                std::memcpy(image.data() + at, read[element->get_position()].data(),
                            std::min<size_t>(PAGE_BYTES, image.size() - at));
        }
        progress(uint64_t(word) + PAGE_WORDS, words);
    }
    // No device was bypassed in this loop, so the handles still cover them all and the selection
    // need not be made again as in close_pass.
    if (!ok || !disable_isp(handles.data(), index) || !release_lock())
        return fail();
    // Images are stored only after the whole read and the leaving of ISP mode succeeded; a stopped
    // or failed examine hands over nothing.
    store_examined(images);
    return n_active(PGM_OP_EXAMINE, false, false, PGME_ALL_DEVICES);
}

void PGME_TALLOW_ALGORITHM::store_examined(std::vector<std::vector<uint8_t>>& images)
{
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        std::vector<uint8_t>& image = images[element->get_position()];
        if (image.empty())
        {
            PGME_INTERNAL_ERROR("data_ptr != NULL");
            continue;
        }
        pgme_tallow::store_image(element, image);
    }
}

// ------------------------------------------------------------ end

// Word 0x8000 again with its done bit cleared, on the devices whose image
// holds it.
bool PGME_TALLOW_ALGORITHM::write_control_word(unsigned index)
{
    set_active_device(index, PGM_OP_PROGRAM);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (!pgme_tallow::holds_control_word(element))
            set_bypass_device(element->get_position(), PGM_OP_PROGRAM);
    HANDLES handles;
    // If no selected image reaches the control word there is nothing to write, and that counts as
    // success.
    if (active_elements().empty())
        return true;
    if (!follow_lock(handles) || !set_address(CONTROL_WORD, handles.data(), index))
        return false;
    // Each device gets its own word, because the control word comes from its own image.
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
        element->pdata() = is_active(element) ? value_bits(pgme_tallow::ended_control_word(element), WORD_BITS)
                                              : PGM_BIT_ARRAY(1);
    return load_instruction(PROGRAM, NO_IDLE) && m_jtag_chain->load_dr(shift_in(), 0, handles.data(), 3) &&
           poll_status(END_POLL, handles.data(), false, PGME_ALL_DEVICES) && control_word_took(handles);
}

// The control word read back after end wrote it: a device whose word did
// not take (a done bit that never reached it) fails the run by name.
bool PGME_TALLOW_ALGORITHM::control_word_took(HANDLES& handles)
{
    if (!set_address(CONTROL_WORD, handles.data(), PGME_ALL_DEVICES) ||
        !load_instruction(m_read_instruction, WITH_IDLE) || !client_ok(delay(READ_WAIT, handles[0])))
        return false;
    // The address shift left its captures in pdata, so the arrays are prepared again at the read
    // width.
    prepare(READ_BITS, 0, 0, 0);
    if (!m_jtag_chain->read_dr(captures(), false, 0, handles.data(), 0) || !client_ok(vji_flush(handles[0])))
        return false;
    bool took = true;
    // The check stands before took in the condition, so that every device is checked even after
    // one has failed.
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        took = pgme_tallow::check_ended_control_word(*element,
                                                     uint16_t(element->pdata().get_data_in_dword(2, WORD_BITS))) &&
               took;
    return took;
}

bool PGME_TALLOW_ALGORITHM::start_configuration()
{
    bool wanted = false;
    // One flagged device is enough, and the instruction is then loaded for the whole current
    // selection.
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        wanted = wanted || (element->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION) != 0;
    // The clocks go through m_locked, so this must run while the lock is still held; end releases
    // it only afterwards. When no device asks for a start, the result is true and nothing is sent.
    return !wanted || (load_instruction(INIT_CONFIG, WITH_IDLE) &&
                       client_ok(vji_run_test_idle(m_locked, START_UP_CLOCKS)) && client_ok(vji_flush(m_locked)));
}

bool PGME_TALLOW_ALGORITHM::end(unsigned index)
{
    pgme_msg_debug("end");
    set_active_device(index, PGME_ALL_OPERATIONS);
    HANDLES handles;
    unsigned bits = 0, first = 0;
    if (active_elements().empty())
        return unlock(true);
    bool ok = get_count_and_lock(handles, bits, first) && enable_isp(handles.data(), MODE_PROGRAM, index);
    // The control word is written only after a program call that ran to its end; otherwise ISP
    // mode is just entered and left again.
    ok = ok && (!m_programmed || write_control_word(index));
    // ISP mode is left whatever happened before, so that the devices do
    // not stay in it; the FPGA starts only after a sound end.
    set_active_device(index, PGME_ALL_OPERATIONS);
    const bool left = follow_lock(handles) && disable_isp(handles.data(), index);
    ok = ok && left && start_configuration();
    // release_lock and, below, unlock stand first in their conditions, so both run after a failure
    // too and the devices are closed either way.
    ok = release_lock() && ok;
    return unlock(true) && ok;
}
