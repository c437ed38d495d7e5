/*
 * Erases, programs, reads back and finalises Marrel2 flash CPLDs over JTAG, several devices of a
 * chain in one pass. init takes the locks, enters ISP mode and checks the identities; the steps
 * after it rely on that, and end leaves ISP mode and gives the locks up. Each step selects its
 * devices, takes the client lock, loads an instruction and scans one register per chain position.
 * Word 0 is written twice: program leaves bit 30 as the image has it, and end clears it if
 * m_programmed still holds, so an interrupted or failed run stays recognisable.
 */
#include "pgme_cpld_algorithm.h"

#include "pgme_algorithm_step.h"
#include "pgme_cpld_flags.h"
#include "pgme_msgs.h"

#include <algorithm>
#include <cstring>

namespace {

// The waits below are in microseconds, as they go to delay(); only the lock wait is in
// milliseconds.
constexpr unsigned LOCK_WAIT_MS = 10000;
constexpr unsigned ISP_WAIT = 1000;
constexpr unsigned PROGRAM_WAIT = 500;
constexpr unsigned ADDRESS_WAIT = 100;
// Status polls: the first after 10 us, each wait twice the last up to
// 10 ms; the bulk erase is waited for 20 s of the device's time at most.
constexpr unsigned STATUS_WAIT = 10;
constexpr unsigned LONGEST_STATUS_WAIT = 10000;
constexpr unsigned ERASE_TIME = 20000000;
constexpr unsigned ADDRESS_BITS = 15;
constexpr unsigned STATUS_BITS = 3;
constexpr unsigned SILICON_ID_BITS = 32;
constexpr unsigned START_UP_CLOCKS = 256;
constexpr unsigned FLUSH_PERIOD = 1024;
constexpr unsigned FLUSHED_WORDS = 64;
// Bit 30 of word 0: the device is not finalised.
constexpr unsigned FINAL_BYTE = 3;
// Bit 30 falls in byte 3 as bit 6 (30 = 3 * 8 + 6), so the mask is 1 << 6 = 0x40. Erased flash
// reads it as 1; finalise programs it to 0.
constexpr unsigned char FINAL_MASK = 0x40;

// These are slots of a device's instruction table, not JTAG codes: init looks up the 10-bit code
// behind each slot.
constexpr PGM_INSTR_NAME ENTER_ISP = PGM_INSTR_ISC_ENABLE;
constexpr PGM_INSTR_NAME LEAVE_ISP = PGM_INSTR_ISC_DISABLE;
constexpr PGM_INSTR_NAME PROGRAM_SETUP = PGM_INSTR_NAME(8);
constexpr PGM_INSTR_NAME START = PGM_INSTR_NAME(9);
constexpr PGM_INSTR_NAME ADDRESS = PGM_INSTR_ISC_ADDRESS_SHIFT;
constexpr PGM_INSTR_NAME BULK_ERASE = PGM_INSTR_ERASE;
constexpr PGM_INSTR_NAME PROGRAM = PGM_INSTR_ISC_PROGRAM;
constexpr PGM_INSTR_NAME READ = PGM_INSTR_ISC_READ;
constexpr PGM_INSTR_NAME STATUS = PGM_INSTR_CHECK_STATUS;
constexpr PGM_INSTR_NAME SILICON_ID = PGM_INSTR_NAME(17);
constexpr PGM_INSTR_NAME INIT_CONFIG = PGM_INSTR_INIT_CONFIG;

// Makes a client call usable in an && chain: the first error is decoded here and the calls to its
// right are skipped.
bool client_ok(VJI_ERROR code)
{
    if (code == VJI_NO_ERROR)
        return true;
    decode_error(code);
    return false;
}

unsigned progress_of(unsigned words)
{
    // The product is formed in 64 bits and divided last, so small word counts are not rounded to 0
    // before the multiplication.
    return unsigned(uint64_t(words) * 100 / PGME_CPLD_ALGORITHM::WORDS);
}

}  // namespace

PGME_CPLD_ALGORITHM::PGME_CPLD_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain,
                                         bool quiet_open)
    : PGME_JTAG_ALGORITHM(programmer, jtag_chain, chain, "CPLD", "JTAG ISP multi-device CPLD programming algorithm",
                          "1.0", quiet_open)
{
    // The vectors are indexed by chain position and have an entry for devices this algorithm does
    // not touch as well. Those take part in scans with the single bit of their bypass register,
    // hence the initial length of 1.
    const size_t n = device_chain()->size();
    m_data.resize(n, PGM_BIT_ARRAY(1));
    m_capture.resize(n, PGM_BIT_ARRAY(1));
    m_blocks.resize(n);
    m_expected.resize(n);
    m_examined.resize(n);
    // The family mask has to be there before reset_flags, which selects devices through it.
    set_family_mask(DEV_FAMILY_MARREL2);
    reset_flags();
}

PGME_CPLD_ALGORITHM::~PGME_CPLD_ALGORITHM() = default;

unsigned PGME_CPLD_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_CPLD, PGM_JTAG, *device_chain(), mask, index);
}

// ------------------------------------------------------------ selection

void PGME_CPLD_ALGORITHM::set_active_device(unsigned position, unsigned operations)
{
    // The selection stays in m_op_mask, the chain object and m_active_device until the next call,
    // so each step makes its own before it asks for active elements. The count m_n_active is
    // renewed only by a selection of the whole chain; one for a single position leaves it alone.
    const unsigned written =
        pgme_select_cpld_devices(PGME_STEP_CPLD, *device_chain(), *m_family_mask, m_op_mask, position, operations);
    if (position == PGME_ALL_DEVICES)
        m_n_active = written;
    m_jtag_chain->set_padding(position);
    m_jtag_chain->set_mask(m_op_mask);
    m_active_device = position;
}

void PGME_CPLD_ALGORITHM::reset_flags()
{
    set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES);
}

// ------------------------------------------------------------ client

bool PGME_CPLD_ALGORITHM::get_lock(VJI_OPEN** handles)
{
    // Handles are packed in the order of the active elements, so the index is not a chain
    // position, and the caller must provide a slot for each active device. The lock is taken
    // through the first handle alone. With no active device nothing is locked and the result is
    // false.
    unsigned k = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        handles[k++] = get_open_id(unsigned(get_id_index(element->get_position())));
    if (k == 0 || handles[0] == nullptr)
        return false;
    return client_ok(vji_lock(handles[0], LOCK_WAIT_MS, VJI_PACK_ALL));
}

std::vector<VJI_OPEN*> PGME_CPLD_ALGORITHM::locked_handles()
{
    // At least one slot is allocated, so that handles[0] exists even with nothing open. An empty
    // vector is the sign of failure that callers test before they use handles[0].
    std::vector<VJI_OPEN*> handles(std::max(1u, get_n_open()), nullptr);
    if (!get_lock(handles.data()))
        handles.clear();
    return handles;
}

unsigned PGME_CPLD_ALGORITHM::fail(VJI_OPEN* first)
{
    // Pass the handle only while the client lock is still held; a null one skips that release. The
    // lock taken by init is given up in both cases, so the run can't go on after a failure. The 0
    // returned serves the counting steps as "no devices" and the bool steps as false.
    if (first != nullptr)
        vji_unlock(first);
    unlock(true);
    return 0;
}

VJI_ERROR PGME_CPLD_ALGORITHM::delay(unsigned n, VJI_OPEN* open)
{
    return vji_delay(open, n);
}

// The devices' status until none is busy, for at most `microseconds` of
// waits (at least one poll); a device still busy then, or one that shows an
// error, is named with the step waited for. The waits grow, so that a long
// bound costs a few thousand polls, not one every 10 us.
bool PGME_CPLD_ALGORITHM::poll_status(unsigned microseconds, VJI_OPEN** handles, unsigned position,
                                      const char* step)
{
    VJI_OPEN** opens = handles != nullptr ? handles : m_open_ids;
    std::vector<PGM_CHAIN_ELEMENT*> examined;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
        if (position == PGME_ALL_DEVICES || element->get_position() == position)
        {
            // An active device answers with its 3 status bits, another with 1 bypass bit. The
            // captures must have these lengths before the scan, or the bits of the devices further
            // along the chain would land in the wrong place.
            m_capture[element->get_position()] = PGM_BIT_ARRAY(is_active(element) ? STATUS_BITS : 1);
            if (is_active(element))
                examined.push_back(element);
        }
    if (!load_instruction(STATUS, 1, nullptr))
        return false;
    PGME_JTAG_CHAIN::OUT_BIT_ARRAYS reads;
    for (PGM_BIT_ARRAY& capture : m_capture)
        reads.push_back(&capture);
    uint64_t waited = 0;
    // For the erase bound of 20000000 the waits 10, 20, ... 5120 add up to 10230, and 1999 more of
    // 10000 pass the bound: 2009 polls. Only these waits are counted, not the time the scans take.
    for (unsigned wait = STATUS_WAIT;; wait = std::min(2 * wait, LONGEST_STATUS_WAIT))
    {
        // The captures are looked at only after the flush, which makes the queued delay and scan
        // take place.
        if (!client_ok(delay(wait, opens[0])) || !m_jtag_chain->read_dr(reads, false, 0, opens, 1) ||
            !client_ok(vji_flush(opens[0])))
            return false;
        waited += wait;
        const PGM_CHAIN_ELEMENT* busy = nullptr;
        for (PGM_CHAIN_ELEMENT* element : examined)
        {
            const unsigned char status = m_capture[element->get_position()].get_data()[0];
            // Bit 2 is busy and bits 0 and 1 are errors. Busy is tested first, so a status of 5
            // means "wait", and its error bit counts only once busy has dropped; a status of 2
            // fails at once. The break also puts off the devices after a busy one to the next
            // poll.
            if (status & 0x4)
            {
                busy = element;
                break;
            }
            if (status & 0x3)
            {
                pgme_post_status_failure(int(element->get_position() + 1), false, status & 0x7u, step);
                return false;
            }
        }
        if (busy == nullptr)
            return true;
        // With a bound of 0 this is already true after the first poll: a device that is then still
        // busy fails without a second chance.
        if (waited >= microseconds)
        {
            pgme_post_status_failure(int(busy->get_position() + 1), true, 0, step);
            return false;
        }
    }
}

// ------------------------------------------------------------ identification

unsigned PGME_CPLD_ALGORITHM::read_silicon_id(unsigned position)
{
    // Returns how many devices gave a known id. An unknown id or a failed scan gives 0 even if
    // earlier devices were good, so the caller has to compare the result with the number it
    // expects.
    set_active_device(position, PGME_ALL_DEVICES);
    std::vector<PGM_CHAIN_ELEMENT*> examined;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
        if (position == PGME_ALL_DEVICES || element->get_position() == position)
        {
            m_capture[element->get_position()] = PGM_BIT_ARRAY(is_active(element) ? SILICON_ID_BITS : 1);
            if (is_active(element))
                examined.push_back(element);
        }
    PGME_JTAG_CHAIN::OUT_BIT_ARRAYS reads;
    for (PGM_BIT_ARRAY& capture : m_capture)
        reads.push_back(&capture);
    if (examined.empty() || !load_instruction(SILICON_ID, 1, nullptr) ||
        !m_jtag_chain->read_dr(reads, false, 0, m_open_ids, 1) || !client_ok(vji_flush(first_open_id())))
        return 0;
    unsigned good = 0;
    for (PGM_CHAIN_ELEMENT* element : examined)
    {
        const unsigned char* b = m_capture[element->get_position()].get_data();
        static const char hex[] = "0123456789ABCDEF";
        // The upper three bytes are characters and the lowest one is two hex digits: the bytes 01
        // 38 39 41, lowest first, give 'A', '9', '8', then "01", so "A9801".
        const std::string text = {char(b[3]), char(b[2]), char(b[1]), hex[b[0] >> 4], hex[b[0] & 0xF]};
        const int number = int(element->get_position() + 1);
        if (text != "A9800" && text != "A9801")
        {
            pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(number));
            return 0;
        }
        pgme_post(MSG_PGME::I::DISPLAY_SIID(number, text.c_str()));
        ++good;
        // One device with the id A9800 switches the whole chain to the slower read-back, in which
        // read_back loads the address before each block. Devices read in one scan share the
        // sequence, so it can't be chosen per device.
        if (!m_rev_c_algorithm && text == "A9800")
        {
            pgme_msg_debug("%s - using rev C algorithm", m_name);
            m_rev_c_algorithm = true;
        }
    }
    return good;
}

bool PGME_CPLD_ALGORITHM::init(unsigned position)
{
    set_active_device(position, PGME_ALL_DEVICES);
    // The lock is asked for with the instruction codes that will be used, taken from the first
    // active device. Slots that it does not have are left out.
    std::vector<unsigned> codes;
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    if (!active.empty())
        for (unsigned name = 0; name < PGM_INSTR_COUNT; ++name)
        {
            const unsigned code = active.front()->instr(PGM_INSTR_NAME(name)).get_data_in_dword(0, 10);
            if (code != PGM_INSTR_ABSENT)
                codes.push_back(code);
        }
    if (!lock(codes.data(), unsigned(codes.size()), VJI_PACK_STREAM))
        return fail(nullptr);
    VJI_OPEN* first = first_open_id();
    if (!client_ok(vji_lock(first, LOCK_WAIT_MS, VJI_PACK_ALL)))
        return fail(nullptr);
    // The wait after entering ISP mode has to come before the first scan that relies on that mode.
    // The identity checks below then run with the devices already in ISP.
    bool ok = load_instruction(ENTER_ISP, 1, nullptr) && client_ok(delay(ISP_WAIT, first));
    const unsigned n = n_active(PGME_ALL_OPERATIONS, false, false, PGME_ALL_DEVICES);
    // Both checks must account for exactly the n active devices; a lower count, such as 1 of 2,
    // fails the whole chain.
    ok = ok && read_id_code(PGME_ALL_DEVICES, true, true) == n;
    ok = ok && read_silicon_id(PGME_ALL_DEVICES) == n;
    // The release is tried whether or not the checks passed, and its result is kept apart. That is
    // why fail gets no handle below: a second release would be one too many.
    const bool released = client_ok(vji_unlock(first));
    if (!ok || !released)
        return fail(nullptr);
    return true;
}

// ------------------------------------------------------------ erase, program

bool PGME_CPLD_ALGORITHM::erase(unsigned position)
{
    m_programmer->set_percent_complete(0);
    if (position == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_ERASE("Marrel2"));
    else
        pgme_post(MSG_PGME::I::PERFORMING_ERASE_ON_DEVICE(int(position + 1)));
    // Devices asked to be programmed are selected along with those asked to be erased, since
    // programming can only turn ones into zeros.
    set_active_device(position, PGM_OP_ERASE | PGM_OP_PROGRAM);
    std::vector<VJI_OPEN*> handles = locked_handles();
    if (handles.empty())
        return fail(nullptr);
    // The flush sends the erase off before the polling starts; poll_status then loads the status
    // instruction in its place.
    const bool ok = load_instruction(BULK_ERASE, 1, nullptr) && client_ok(vji_flush(handles[0])) &&
                    poll_status(ERASE_TIME, handles.data(), PGME_ALL_DEVICES, "the erase");
    // If ok is false the || stops before vji_unlock, so fail must release the lock. If ok is true,
    // vji_unlock itself has failed and must not be repeated. The same pair of lines ends program
    // and read_back.
    if (!ok || !client_ok(vji_unlock(handles[0])))
        return fail(ok ? nullptr : handles[0]);
    return true;
}

void PGME_CPLD_ALGORITHM::set_word(PGM_CHAIN_ELEMENT* element, unsigned word, bool finalised)
{
    PGM_BIT_ARRAY& data = m_data[element->get_position()];
    const PGMIO_BITFIELD* image = element->get_bitfield();
    const uint8_t* base = image != nullptr ? image->get_base_address() : nullptr;
    uint8_t bytes[8];
    // Bytes without image data stay 0xFF, the erased state. For an image of 13 bytes, word 1 takes
    // bytes 8 to 12 and keeps three bytes of 0xFF; word 2 is all ones, as are the words of a
    // device without an image.
    std::memset(bytes, 0xFF, sizeof bytes);
    // No word is taken from past the end of a short image.
    const uint64_t have = image != nullptr ? image->get_cff_bit_count() / 8 : 0;
    for (unsigned k = 0; k < 8; ++k)
        if (base != nullptr && uint64_t(word) * 8 + k < have)
            bytes[k] = base[size_t(word) * 8 + k];
    if (word == 0 && finalised)
        bytes[FINAL_BYTE] &= uint8_t(~FINAL_MASK);
    data.init_array(bytes, WORD_BITS);
}

bool PGME_CPLD_ALGORITHM::scan_words(VJI_OPEN** handles)
{
    PGME_JTAG_CHAIN::BIT_ARRAYS words;
    for (const PGM_BIT_ARRAY& data : m_data)
        words.push_back(&data);
    return m_jtag_chain->load_dr(words, 0, handles, 1);
}

unsigned PGME_CPLD_ALGORITHM::program(unsigned position)
{
    m_programmer->set_percent_complete(0);
    if (position == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    else
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(int(position + 1)));
    set_active_device(position, PGM_OP_PROGRAM);
    std::vector<VJI_OPEN*> handles = locked_handles();
    // Cleared before anything can fail, so that an earlier success can't make end finalise a
    // device whose new programming broke off.
    m_programmed = false;
    if (handles.empty())
        return fail(nullptr);
    bool ok = load_instruction(START, 1, nullptr);
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    for (unsigned word = 0; ok && word < WORDS; ++word)
    {
        if (m_programmer->get_user_stop())
        {
            ok = false;
            break;
        }
        for (PGM_CHAIN_ELEMENT* element : active)
            set_word(element, word, false);
        // Only word 0 needs the set-up and program instructions around its data. Later words are
        // bare data scans without an address, as the device counts on by itself, so no other
        // instruction may be loaded inside this loop.
        if (word == 0)
            ok = load_instruction(PROGRAM_SETUP, 1, nullptr) && scan_words(handles.data()) &&
                 load_instruction(PROGRAM, 1, nullptr);
        else
            ok = scan_words(handles.data());
        // This fixed wait is the time each word has to program. No status is read between words;
        // errors show in the single poll after the loop.
        ok = ok && client_ok(delay(PROGRAM_WAIT, handles[0]));
        const unsigned done = word + 1;
        // Flushes after words 1 to 63, then after 1024 to 1087, 2048 to 2111 and so on. In between
        // the scans may queue up, so the progress shown counts words handed over, not words known
        // to be written.
        if (ok && done % FLUSH_PERIOD < FLUSHED_WORDS)
            ok = client_ok(vji_flush(handles[0]));
        m_programmer->set_percent_complete(progress_of(done));
    }
    ok = ok && client_ok(vji_flush(handles[0])) && poll_status(0, handles.data(), PGME_ALL_DEVICES, "programming");
    if (!ok || !client_ok(vji_unlock(handles[0])))
        return fail(ok ? nullptr : handles[0]);
    m_programmed = true;
    return n_active(PGM_OP_PROGRAM, false, false, PGME_ALL_DEVICES);
}

// ------------------------------------------------------------ read-back

bool PGME_CPLD_ALGORITHM::load_address(unsigned word, VJI_OPEN** handles, bool flush)
{
    // The address goes low byte first, so word 0x1234 is sent as 34 12, cut to 15 bits. It
    // replaces the data word in m_data, which program and finalise fill anew before they scan.
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const uint8_t bytes[2] = {uint8_t(word & 0xFF), uint8_t(word >> 8)};
        m_data[element->get_position()].init_array(bytes, ADDRESS_BITS);
    }
    return load_instruction(ADDRESS, 1, nullptr) && scan_words(handles) && load_instruction(READ, 1, nullptr) &&
           client_ok(delay(ADDRESS_WAIT, handles[0])) && (!flush || client_ok(vji_flush(handles[0])));
}

unsigned PGME_CPLD_ALGORITHM::read_back(unsigned position, READ_BACK kind)
{
    // Indexed by the kind, so the order must follow the READ_BACK enumerators: examine, blank
    // check, verify.
    static const unsigned masks[] = {PGM_OP_EXAMINE, PGM_OP_BLANK_CHECK, PGM_OP_VERIFY};
    const unsigned mask = masks[kind];
    m_programmer->set_percent_complete(0);
    set_active_device(position, mask);
    std::vector<VJI_OPEN*> handles = locked_handles();
    if (handles.empty())
        return fail(nullptr);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        m_blocks[element->get_position()].assign(BLOCK_BYTES, 0);
        if (kind == READ_EXAMINE)
            m_examined[element->get_position()].assign(IMAGE_BYTES, 0);
    }
    // A device that was never read has an empty block and gets a null buffer. The pointers are
    // used throughout the loop, so the blocks must not be resized in it.
    std::vector<uint8_t*> buffers;
    for (std::vector<unsigned char>& block : m_blocks)
        buffers.push_back(block.empty() ? nullptr : block.data());
    bool ok = load_instruction(START, 1, nullptr);
    unsigned word = 0;
    while (ok && word < WORDS && !m_programmer->get_user_stop())
    {
        const unsigned remaining = (WORDS - word) * WORD_BITS;
        // With 128 words left, 8192 bits are under 8200 and the last block is 1024 bytes; with 129
        // left, 8256 bits are not, and BLOCK_BYTES is read. BLOCK_BYTES must therefore be at least
        // 1024, the size of that last block, and a multiple of 8, as word advances by bytes / 8.
        const unsigned bytes = remaining < 8200 ? remaining / 8 : BLOCK_BYTES;
        // Normally the address is loaded once and the device counts on across blocks; the rev C
        // sequence sets it again for each block.
        if (word == 0 || m_rev_c_algorithm)
            ok = load_address(word, handles.data(), kind != READ_VERIFY);
        ok = ok && m_jtag_chain->read_dr_loop(buffers.data(), WORD_BITS, handles.data(), bytes / 8, 0) &&
             handle_block(kind, word, bytes);
        word += bytes / 8;
        m_programmer->set_percent_complete(progress_of(word));
    }
    // A user stop leaves the loop with ok still true, so a short read is recognised by its word
    // count. A stop that comes after the last block no longer matters.
    ok = ok && word >= WORDS;
    if (!ok || !client_ok(vji_unlock(handles[0])))
        return fail(ok ? nullptr : handles[0]);
    if (kind == READ_EXAMINE)
        store_examined();
    return n_active(mask, false, false, PGME_ALL_DEVICES);
}

bool PGME_CPLD_ALGORITHM::handle_block(READ_BACK kind, unsigned word, unsigned bytes)
{
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    if (kind == READ_EXAMINE)
    {
        for (PGM_CHAIN_ELEMENT* element : active)
            std::memcpy(m_examined[element->get_position()].data() + size_t(word) * 8,
                        m_blocks[element->get_position()].data(), bytes);
        return true;
    }
    std::vector<unsigned char*> read(device_chain()->size(), nullptr), expected(device_chain()->size(), nullptr);
    for (PGM_CHAIN_ELEMENT* element : active)
    {
        const unsigned p = element->get_position();
        std::vector<unsigned char>& want = m_expected[p];
        // All ones is what a blank check expects. A verify lays the image over it, so the flash
        // past the end of a short image must read erased.
        want.assign(bytes, 0xFF);
        const PGMIO_BITFIELD* image = element->get_bitfield();
        if (kind == READ_VERIFY && image != nullptr && image->get_base_address() != nullptr)
        {
            const uint64_t have = image->get_cff_bit_count() / 8;
            const uint64_t start = uint64_t(word) * 8;
            if (start < have)
                std::memcpy(want.data(), image->get_base_address() + start,
                            size_t(std::min<uint64_t>(bytes, have - start)));
            // In a run that also programs, verify comes before end, when bit 30 still reads 1 as
            // in the image. A verify on its own meets a finalised device and must expect 0 there.
            if (word == 0 && !m_op_mask[p].get(PGME_CPLD_FLAG_PROGRAM_ASKED))
                want[FINAL_BYTE] &= uint8_t(~FINAL_MASK);
        }
        read[p] = m_blocks[p].data();
        expected[p] = want.data();
    }
    // The address reported is in bytes: a block that starts at word 128 has the base address 1024.
    if (compare(read.data(), expected.data(), {.base_address = uint64_t(word) * 8, .bytes = bytes},
                kind == READ_BLANK_CHECK))
        return true;
    // Only the first block holds word 0, so only its failure can come from a missing finalisation.
    // The expected data is still in m_expected for this check.
    if (kind == READ_VERIFY && word == 0)
        name_unfinalised(active);
    return false;
}

// A device whose word 0 still holds its finalisation bit was erased, or its
// program never reached `end`: it differs from every file there.
void PGME_CPLD_ALGORITHM::name_unfinalised(const std::vector<PGM_CHAIN_ELEMENT*>& active) const
{
    for (const PGM_CHAIN_ELEMENT* element : active)
    {
        const unsigned p = element->get_position();
        if ((m_blocks[p][FINAL_BYTE] & FINAL_MASK) != 0 && (m_expected[p][FINAL_BYTE] & FINAL_MASK) == 0)
            pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(
                int(p + 1), "the device is not finalised (bit 30 of its word 0 reads 1): it was erased, or its "
                            "programming did not end, so it differs from every file there"));
    }
}

void PGME_CPLD_ALGORITHM::store_examined()
{
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        std::vector<unsigned char>& image = m_examined[element->get_position()];
        if (image.empty())
        {
            MSG_INTERNAL_ERROR::report("data_ptr != NULL", "PGME", __FILE__, __LINE__);
            continue;
        }
        // A finalised device reads 0 here, while an image carries 1. Setting the bit makes the
        // stored image usable for programming and verifying again; otherwise program would already
        // clear it with the first word.
        image[FINAL_BYTE] |= FINAL_MASK;
        auto* examined = new PGMIO_BITFIELD();
        examined->set_file_kind(PGMIO_FILE_POF);
        examined->set_device_name(element->get_device()->get_name());
        examined->set_text("Programmer");
        examined->add_section(0, 0, PGM_BIT_ARRAY(image.data(), IMAGE_BYTES * 8));
        element->set_bitfield(examined);
        // The emptied buffer marks the image as handed over; read_back fills it again for the next
        // examine.
        image.clear();
    }
}

unsigned PGME_CPLD_ALGORITHM::exam(unsigned position)
{
    if (position == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_EXAMINE());
    else
        pgme_post(MSG_PGME::I::PERFORMING_EXAMINE_ON_DEVICE(int(position + 1)));
    return read_back(position, READ_EXAMINE);
}

unsigned PGME_CPLD_ALGORITHM::blank_check(unsigned position)
{
    if (position == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK());
    else
        pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK_ON_DEVICE(int(position + 1)));
    return read_back(position, READ_BLANK_CHECK);
}

unsigned PGME_CPLD_ALGORITHM::verify(unsigned position)
{
    if (position == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_VERIFY(""));
    else
        pgme_post(MSG_PGME::I::PERFORMING_VERIFY_ON_DEVICE("", int(position + 1)));
    const unsigned result = read_back(position, READ_VERIFY);
    // A failed verify takes back the success of program, so end leaves the device unfinalised. A
    // verify without programming before it leaves the flag false.
    if (m_programmed)
        m_programmed = result != 0;
    return result;
}

// ------------------------------------------------------------ end

bool PGME_CPLD_ALGORITHM::finalise(unsigned position, bool& init_config)
{
    set_active_device(position, PGM_OP_PROGRAM);
    std::vector<VJI_OPEN*> handles = locked_handles();
    if (handles.empty())
        return false;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        // Word 0 is programmed a second time with the same data except that bit 30 is now 0, which
        // flash allows without an erase.
        set_word(element, 0, true);
        // One device that asks for it is enough to have end start the configuration on the chain.
        init_config = init_config || (element->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION) != 0;
    }
    const bool ok = load_instruction(START, 1, nullptr) && load_instruction(PROGRAM_SETUP, 1, nullptr) &&
                    client_ok(vji_flush(handles[0])) && scan_words(handles.data()) &&
                    load_instruction(PROGRAM, 1, nullptr) && client_ok(delay(PROGRAM_WAIT, handles[0])) &&
                    client_ok(vji_flush(handles[0]));
    // The unlock stands first so that it runs even when a step above has failed.
    return client_ok(vji_unlock(handles[0])) && ok;
}

bool PGME_CPLD_ALGORITHM::end(unsigned position)
{
    bool init_config = false;
    // Finalising needs ISP mode, so it comes before LEAVE_ISP. With nothing programmed it is
    // skipped and counts as done, and init_config stays false.
    const bool finalised = !m_programmed || finalise(position, init_config);
    set_active_device(position, PGME_ALL_DEVICES);
    VJI_OPEN* first = first_open_id();
    // The unlock is called for its effect; the result is false either way.
    if (first == nullptr)
        return unlock(true) && false;
    if (!finalised)
    {
        delay(ISP_WAIT, first);
        unlock(true);
        return false;
    }
    bool ok = client_ok(vji_lock(first, LOCK_WAIT_MS, VJI_PACK_ALL)) && load_instruction(LEAVE_ISP, 1, nullptr);
    if (ok && m_programmed && init_config)
        ok = load_instruction(INIT_CONFIG, 1, nullptr) && client_ok(vji_run_test_idle(first, START_UP_CLOCKS));
    // The call stands left of ok in these lines so that the flush, the wait and both unlocks are
    // carried out after an earlier failure too. Written the other way round, && would skip them
    // and leave the chain locked.
    ok = client_ok(vji_flush(first)) && ok;
    ok = client_ok(delay(ISP_WAIT, first)) && ok;
    ok = client_ok(vji_unlock(first)) && ok;
    return unlock(true) && ok;
}
