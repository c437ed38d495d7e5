// The plain loader (version 0): every device's loader is one bit of a
// shared stream and takes its own bits between a start and an end counter;
// its commands, identification, status polls and protection check.
#include "pgme_sfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "genutil.h"
#include "jtaglink.h"

namespace {

constexpr unsigned START_COUNTERS = 2;
constexpr unsigned END_COUNTERS = 4;
constexpr unsigned DATA_SHIFT = 8;
constexpr unsigned COUNTER_BITS = 27;
constexpr unsigned STATUS_BITS = 17;
constexpr uint8_t PLAIN_BIT4_IGNORED_ID = 0x10;

bool bit_of(const uint8_t* bytes, unsigned i)
{
    return ((bytes[i / 8] >> (i % 8)) & 1) != 0;
}

}  // namespace

// Counters of the active devices: where each one's array lies in the
// first-to-last stream, plus one clock for every register before it.
bool PGME_SFL_ALGORITHM::load_counter_value(const ARRAYS& arrays, bool first)
{
    if (!load_asc_instruction(first ? START_COUNTERS : END_COUNTERS))
        return false;
    ARRAYS counters = bypass_arrays();
    unsigned offset = 0;
    for (unsigned p = 0; p < n_devices(); ++p)
    {
        if (!active(p))
            continue;
        unsigned value = 0;
        if (first)
        {
            value = offset + p;
            offset += arrays[p].n_bits();
        }
        else
        {
            offset += arrays[p].n_bits() - 1;
            value = offset + p;
            offset += 1;
        }
        counters[p] = PGM_BIT_ARRAY(COUNTER_BITS);
        counters[p].set_data_in_dword(0, COUNTER_BITS, value);
    }
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = last_to_first(counters, n_bits);
    return load_jtag_instruction(PGM_INSTR_USER0, false) && scan_dr(stream, n_bits, nullptr);
}

bool PGME_SFL_ALGORITHM::load_data_shift_instruction(const ARRAYS& arrays)
{
    return load_counter_value(arrays, true) && load_counter_value(arrays, false) && load_asc_instruction(DATA_SHIFT);
}

// One command to every active device: counters, the data shift, then the
// first-to-last stream; with `captured`, each active device's bits back.
bool PGME_SFL_ALGORITHM::plain_command(const ARRAYS& arrays, ARRAYS* captured)
{
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = first_to_last(arrays, n_bits);
    std::vector<uint8_t> capture;
    if (!load_data_shift_instruction(arrays) || !load_jtag_instruction(PGM_INSTR_USER0, false) ||
        !scan_dr(stream, n_bits, captured != nullptr ? &capture : nullptr))
        return false;
    if (captured != nullptr)
        extract_tdo_data(capture, n_bits, arrays, *captured);
    return true;
}

// After a first-to-last scan: the arrays longer than one bit in chain
// order, from captured bit (chain length - 1) on.
void PGME_SFL_ALGORITHM::extract_tdo_data(const std::vector<uint8_t>& capture, unsigned n_bits, const ARRAYS& sent,
                                          ARRAYS& captured) const
{
    captured = bypass_arrays();
    unsigned at = n_devices() - 1;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        if (sent[i].n_bits() <= 1)
            continue;
        captured[i] = PGM_BIT_ARRAY(sent[i].n_bits());
        for (unsigned k = 0; k < sent[i].n_bits(); ++k)
            captured[i].set_data_in_dword(k, 1, bit_of(capture.data(), at++) ? 1 : 0);
    }
    if (n_bits - at != 1)
        PGME_INTERNAL_ERROR("(n_bits - src_index) == 1");
}

// The command frame of one opcode in every active device's array, `bits`
// long (version 0's arrays are one bit longer than the command).
PGME_SFL_ALGORITHM::ARRAYS PGME_SFL_ALGORITHM::opcode_arrays(uint8_t opcode, unsigned bits) const
{
    ARRAYS arrays = bypass_arrays();
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
        {
            arrays[i] = PGM_BIT_ARRAY(bits);
            make_frame(arrays[i], opcode, 0, 0, nullptr, 0);
        }
    return arrays;
}

// The byte that ends at bit `last` of a captured array (its bit 0 last).
uint8_t PGME_SFL_ALGORITHM::byte_ending_at(const PGM_BIT_ARRAY& captured, unsigned last)
{
    uint8_t value = 0;
    for (unsigned k = 0; k < 8; ++k)
        value |= uint8_t(captured.get_data_in_dword(last - k, 1) << k);
    return value;
}

// Signature of the version-0 loader's flash, then its identity bytes when
// the signature is not known.
bool PGME_SFL_ALGORITHM::read_silicon_id_active(unsigned position)
{
    ARRAYS captured;
    if (!plain_command(opcode_arrays(0xAB, 41), &captured))
        return false;
    const uint8_t signature[3] = {byte_ending_at(captured[position], 40), 0, 0};
    m_memory_info = uint32_t(signature[0]) << 16;
    bool known = m_flash_manager->flash_id_database_mapping(true, position, signature);
    if (!known && plain_command(opcode_arrays(0x9F, 33), &captured))
        known = map_identification(position, captured[position], 32);
    if (!known)
    {
        if (!m_reading_jic_id)
            pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(position + 1)));
        return false;
    }
    post_silicon_id(position);
    return true;
}

// Every active device alone, then its file against its flash.
unsigned PGME_SFL_ALGORITHM::read_plain_silicon_ids()
{
    std::vector<bool> was_active(n_devices());
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        was_active[i] = active(i);
        m_op_mask[i].active = 0;
    }
    unsigned result = 1;
    for (unsigned i = 0; i < n_devices() && result != 0; ++i)
    {
        if (!was_active[i])
            continue;
        pgme_msg_debug("Reading ID of Device %d", int(i));
        m_op_mask[i].active = 1;
        result = read_silicon_id_active(i) ? 1 : 0;
        if (result != 0 && m_flash_manager->mapped_flash(i)->startup_protected)
            unprotect();
        if (result != 0)
        {
            m_detected_flash_count[i] = 1;
            if (!m_reading_jic_id && !check_file_fits(i))
                result = 0;
        }
        m_op_mask[i].active = 0;
    }
    for (unsigned i = 0; i < n_devices(); ++i)
        m_op_mask[i].active = was_active[i] ? 1 : 0;
    return result;
}

// Until no active flash is busy (status bit 0).
bool PGME_SFL_ALGORITHM::poll_status(unsigned timeout_s, const std::string& step)
{
    const ARRAYS arrays = opcode_arrays(0x05, STATUS_BITS);
    return poll_until_ready(timeout_s, step, [&](bool& busy) {
        ARRAYS captured;
        if (!plain_command(arrays, &captured))
            return false;
        for (unsigned i = 0; i < n_devices() && !busy; ++i)
            busy = active(i) && captured[i].get_data_in_dword(STATUS_BITS - 1, 1) != 0;
        return true;
    });
}

// Status bits 2 to 4 of every active flash (bit 4 not for signature 0x10).
// A status that can't be read fails the erase as protection would: nothing
// was checked.
bool PGME_SFL_ALGORITHM::poll_blockprotect()
{
    ARRAYS captured;
    if (!plain_command(opcode_arrays(0x05, STATUS_BITS), &captured))
        return true;
    bool found = false;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        if (!active(i))
            continue;
        const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(i);
        const bool bit4 = captured[i].get_data_in_dword(12, 1) != 0 &&
                          !(flash != nullptr && flash->velmont_id == PLAIN_BIT4_IGNORED_ID);
        if (bit4 || captured[i].get_data_in_dword(13, 1) != 0 || captured[i].get_data_in_dword(14, 1) != 0)
        {
            pgme_msg_debug("Legacy: Protected sector(s) detected in device %d", int(i + 1));
            found = true;
        }
    }
    return found;
}
