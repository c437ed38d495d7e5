// The chain integrity test of PGMTQ_MANAGER: "Test JTAG Chain", the raw
// analysis of a chain the JTAG server cannot read, the IDCODE rounds of the
// iteration test, the USERCODE request of the session log, and the naming of
// raw identification codes.
//
// The raw analysis reads the chain from its TDO end after a reset to
// Shift-DR, where every device's data register is its IDCODE (a code ends
// in bit 1) or its bypass bit (0). Ones shifted in that come out mark the
// chain's end; zeros coming out where a code should be mark a chain stuck
// at ground; a second pass with zeros tells a working chain from one whose
// TDO stays high.
#include "pgmtq_manager.h"

#include "genutil.h"
#include "japi_shared_id.h"
#include "pgm_device.h"
#include "pgm_device_names.h"
#include "pgmtq_device_chain.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_msgs.h"
#include "pgmtq_session_log.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* k_source = "pgmtq_manager";
constexpr unsigned k_max_positions = 100;
constexpr uint32_t k_all_ones = 0xFFFFFFFF;
constexpr unsigned char k_round_pattern = 0xAA;
// Test-Logic-Reset, then Run-Test/Idle, Select-DR-Scan, Capture-DR, Shift-DR.
constexpr unsigned k_reset_clocks = 9;
const unsigned char k_reset_tms[2] = {0x5F, 0x00};
constexpr uint32_t k_registered_mask = 0xDEADBEEF;
// Family groups without a USERCODE to read.
constexpr DEV_FAMILY_ENUM k_no_usercode_families[] = {DEV_FAMILY_ENUM(35), DEV_FAMILY_ENUM(36), DEV_FAMILY_ENUM(52),
                                                      DEV_FAMILY_ENUM(65), DEV_FAMILY_GENERIC};

bool get_bit(const unsigned char* bits, unsigned i)
{
    return (bits[i / 8] >> (i % 8)) & 1;
}

uint32_t bits_at(const unsigned char* bits, unsigned first, unsigned count)
{
    uint32_t word = 0;
    for (unsigned k = 0; k < count; ++k)
        word |= uint32_t(get_bit(bits, first + k)) << k;
    return word;
}

uint32_t word_at(const unsigned char* bits, unsigned first)
{
    return bits_at(bits, first, 32);
}

bool is_dummy(const VJI_DEVICE& device)
{
    return device.device_name && pgmtq_is_dummy_part_name(device.device_name);
}

// The record's name as the device index knows it: the first name of a
// shared-identification name.
std::string lookup_name(const VJI_DEVICE& device)
{
    const std::string name = device.device_name ? device.device_name : "";
    return pgm_device_name_is_multiple(name) ? pgm_first_device_name(name) : name;
}

bool usercode_readable(const PGM_DEVICE* device, unsigned ir_length)
{
    if (!device || device->get_name() == "NONE")
        return false;
    const DEV_FAMILY_ENUM family = device->get_family_type();
    if (std::find(std::begin(k_no_usercode_families), std::end(k_no_usercode_families), family) !=
        std::end(k_no_usercode_families))
        return false;
    const uint32_t ones = ir_length >= 32 ? k_all_ones : (1u << ir_length) - 1;
    return (device->get_instruction_code(PGM_INSTR_USERCODE) & ones) != ones;
}

// Devices from..to-1 have no USERCODE read.
void mark_unread(DWORD* usercodes, unsigned count, unsigned from, unsigned to)
{
    for (unsigned i = from; i < to; ++i)
        usercodes[count + i / 32] |= 1u << (i % 32);
}

// Whether the database offers the device for naming raw codes.
bool names_raw_codes(const PGM_DEVICE& device)
{
    if (device.get_family_type() == DEV_FAMILY_GENERIC)
        return true;
    return device.get_record_type() == PGM_DEVICE_RECORD_TYPE_DEVICE && !device.is_dev_not_listed() &&
           !device.is_dev_no_pof();
}

// The name under which a code no record matches becomes a user device.
std::string unknown_name(uint32_t code)
{
    if (code == 0)
        return "UNKNOWN_NO_JTAG_ID";
    char text[32];
    snprintf(text, sizeof text, "UNKNOWN_%X", code);
    return text;
}

}  // namespace

unsigned pgmtq_usercode_words(unsigned count)
{
    return count + count / 32 + 1;
}

bool pgmtq_usercode_unread(const DWORD* usercodes, unsigned count, unsigned device)
{
    return (usercodes[count + device / 32] >> (device % 32)) & 1;
}

VJI_DEVICE* find_vji_device_from_id(unsigned count, DWORD* ids)
{
    VJI_DEVICE* records = new VJI_DEVICE[count]();
    std::vector<const PGM_DEVICE*> matched(count, nullptr);
    unsigned left = count;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (left == 0)
            break;
        const PGM_JTAG_INFO* info = device ? device->get_jtag_info() : nullptr;
        if (!info || !names_raw_codes(*device))
            continue;
        for (unsigned entry = 0; entry < info->get_n_idcodes(); ++entry)
            for (unsigned i = 0; i < count; ++i)
            {
                // An entry without mask bits would match every code: it identifies nothing.
                const uint32_t mask = info->idcode_mask(entry);
                if (!matched[i] && mask != 0 && (ids[i] & mask) == info->idcode(entry))
                {
                    matched[i] = device;
                    --left;
                }
            }
    }
    for (unsigned i = 0; i < count; ++i)
    {
        VJI_DEVICE& record = records[i];
        record.device_id = ids[i];
        record.mask = k_all_ones;
        record.instruction_length = matched[i] ? (unsigned char)(matched[i]->get_jtag_info()->get_ir_length()) : 0;
        const std::string name = matched[i] ? matched[i]->get_name() : "";
        if (const PGM_DEVICE* known = name.empty() ? nullptr : PGM_DEVICE_INDEX::lookup_device(name))
        {
            record.device_name = known->get_name().c_str();
            continue;
        }
        const std::string registered = unknown_name(ids[i]);
        if (!PGM_DEVICE_INDEX::lookup_device(registered))
            PGM_DEVICE_INDEX::add_user_device(
                registered, PGM_JTAG_INFO(record.instruction_length, ids[i], k_all_ones, 0, 0, 0));
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(registered);
        if (!device)
            PGMTQ_INTERNAL_ERROR("device != NULL", k_source);
        record.device_name = device->get_name().c_str();
        record.mask = k_registered_mask;
    }
    return records;
}

bool check_shared_jtag_id_device_name(DWORD device_id, std::string& name)
{
    bool found = false;
    if (japi_shared_id_device_name(device_id, name, &found) != VJI_NO_ERROR)
        PGMTQ_INTERNAL_ERROR("vji_get_local_zentrel_devices(&i, devices) == VJI_NO_ERROR", k_source);
    return found;
}

VJI_DEVICE* PGMTQ_MANAGER::scan_chain(PGMTQ_CHAIN_ERROR& error, unsigned& count)
{
    error = PGMTQ_CHAIN_GOOD;
    count = 0;
    if (!get_vji_hardware())
    {
        std::unique_ptr<MSG_O>(MSG_PGMTQ::O::HARDWARE_NOT_SET())->show(nullptr);
        for (PGMTQ_CHAIN_ERROR reported : {PGMTQ_CHAIN_INITIAL, PGMTQ_CHAIN_OTHER})
            if (m_session_log)
                m_session_log->update_session_log(error = reported, 0, nullptr, nullptr, 0);
        return nullptr;
    }
    VJI_DEVICE* devices = nullptr;
    const VJI_ERROR detected = auto_detect(&count, &devices);
    if (detected == VJI_BAD_JTAG_CHAIN)
    {
        error = check_chain_integrity(&count, &devices);
        close_chain();
    }
    else if (detected != VJI_NO_ERROR)
    {
        error = PGMTQ_CHAIN_OTHER;
        if (m_session_log)
            m_session_log->update_session_log(error, 0, nullptr, nullptr, 0);
        return devices;
    }
    const bool with_devices = error == PGMTQ_CHAIN_GOOD || error == PGMTQ_CHAIN_VCC || error == PGMTQ_CHAIN_GND ||
                              error == PGMTQ_CHAIN_UNCERTAIN;
    if (!with_devices)
    {
        report_chain(error, 0, nullptr, nullptr);
        return devices;
    }
    std::unique_ptr<QString[]> names(new QString[count]);
    check_brelk_device(count, devices, names.get(), error == PGMTQ_CHAIN_VCC || error == PGMTQ_CHAIN_GND);
    report_chain(error, count, devices, names.get());
    return devices;
}

void PGMTQ_MANAGER::report_chain(PGMTQ_CHAIN_ERROR error, unsigned count, VJI_DEVICE* devices, QString* names)
{
    if (m_device_chain)
        m_device_chain->update_device_chain(error, count, devices, names);
    if (m_session_log)
        m_session_log->update_session_log(error, count, devices, names, 0);
}

bool PGMTQ_MANAGER::reset_to_shift_dr()
{
    unsigned char scratch[2] = {0, 0};
    return vji_any_sequence(m_opened, k_reset_clocks, nullptr, k_reset_tms, scratch) == VJI_NO_ERROR;
}

// Shifts bits with TDI held at 1 or 0; the last 32 bits out land in captured.
bool PGMTQ_MANAGER::shift(unsigned bits, bool tdi_ones, uint32_t* captured)
{
    std::vector<unsigned char> tdi(bits / 8 + 1, tdi_ones ? 0xFF : 0x00);
    std::vector<unsigned char> tdo(bits / 8 + 1, 0);
    if (vji_any_sequence(m_opened, bits, tdi.data(), nullptr, tdo.data()) != VJI_NO_ERROR)
        return false;
    if (captured)
        *captured = word_at(tdo.data(), bits - 32);
    return true;
}

PGMTQ_CHAIN_ERROR PGMTQ_MANAGER::check_chain_integrity(unsigned* count, VJI_DEVICE** devices)
{
    *count = 0;
    *devices = nullptr;
    if (initialize_chain(0) != VJI_NO_ERROR)
    {
        close_chain();
        return PGMTQ_CHAIN_INITIAL;
    }
    emit emit_update_close_chain_action(false);
    emit emit_update_jtag_setup_action(false);
    // Codes from the TDO end; 0 for a position holding a bypass bit.
    std::vector<uint32_t> codes;
    unsigned known_bits = 0;
    for (;;)
    {
        uint32_t word = 0;
        if (!reset_to_shift_dr() || !shift(known_bits + 32, true, &word))
            return PGMTQ_CHAIN_SEQUENCE;
        if (word == 0)
        {
            *count = unsigned(codes.size());
            std::vector<uint32_t> reversed(codes.rbegin(), codes.rend());
            *devices = codes.empty() ? nullptr : find_vji_device_from_id(*count, reversed.data());
            return PGMTQ_CHAIN_GND;
        }
        if (word == k_all_ones)
            return second_pass(codes, count, devices);
        if (codes.size() == k_max_positions)
            return PGMTQ_CHAIN_NO_END;
        const bool has_code = word & 1;
        codes.push_back(has_code ? word : 0);
        known_bits += has_code ? 32 : 1;
    }
}

PGMTQ_CHAIN_ERROR PGMTQ_MANAGER::second_pass(const std::vector<uint32_t>& codes, unsigned* count,
                                             VJI_DEVICE** devices)
{
    if (!reset_to_shift_dr())
        return PGMTQ_CHAIN_SEQUENCE;
    unsigned known_bits = 0;
    for (uint32_t code : codes)
        known_bits += code ? 32 : 1;
    // The known positions and 32 bits after them in one sequence of zeros.
    const unsigned total = known_bits + 32;
    std::vector<unsigned char> zeros(total / 8 + 1, 0);
    std::vector<unsigned char> tdo(total / 8 + 1, 0);
    if (vji_any_sequence(m_opened, total, zeros.data(), nullptr, tdo.data()) != VJI_NO_ERROR)
        return PGMTQ_CHAIN_SEQUENCE;
    unsigned p = 0;
    for (uint32_t code : codes)
    {
        const bool same = code ? word_at(tdo.data(), p) == code : !get_bit(tdo.data(), p);
        if (!same)
            return PGMTQ_CHAIN_OTHER;
        p += code ? 32 : 1;
    }
    const uint32_t after = word_at(tdo.data(), p);
    if (after != 0 && after != k_all_ones)
        return PGMTQ_CHAIN_OTHER;
    *count = unsigned(codes.size());
    std::vector<uint32_t> reversed(codes.rbegin(), codes.rend());
    *devices = codes.empty() ? nullptr : find_vji_device_from_id(*count, reversed.data());
    return after == 0 ? PGMTQ_CHAIN_UNCERTAIN : PGMTQ_CHAIN_VCC;
}

PGMTQ_CHAIN_ERROR PGMTQ_MANAGER::check_chain_idcode(unsigned count, const VJI_DEVICE* devices, int rounds,
                                                    int* performed)
{
    *performed = 0;
    if (initialize_chain(0) != VJI_NO_ERROR)
    {
        close_chain();
        return PGMTQ_CHAIN_INITIAL;
    }
    emit emit_update_close_chain_action(false);
    emit emit_update_jtag_setup_action(false);
    const unsigned bytes = 4 * count + 1;
    const unsigned bits = 8 * bytes;
    std::vector<unsigned char> reference(bytes, k_round_pattern);
    std::vector<unsigned char> round(bytes, k_round_pattern);
    const std::vector<unsigned char> pattern(bytes, k_round_pattern);
    reset_to_shift_dr();
    vji_any_sequence(m_opened, bits, pattern.data(), nullptr, reference.data());

    // From the record nearest TDO: a bypass bit reads 0, a one-bit tap 1,
    // a device its IDCODE; then the pattern shifted in comes out.
    PGMTQ_CHAIN_ERROR result = PGMTQ_CHAIN_GOOD;
    unsigned p = 0;
    for (unsigned i = count; i-- > 0 && result == PGMTQ_CHAIN_GOOD;)
    {
        if (devices[i].device_id == 0 || is_dummy(devices[i]))
        {
            if (get_bit(reference.data(), p) != is_dummy(devices[i]))
                result = PGMTQ_CHAIN_UNCERTAIN;
            p += 1;
            continue;
        }
        if (word_at(reference.data(), p) != devices[i].device_id)
            result = PGMTQ_CHAIN_UNCERTAIN;
        p += 32;
    }
    if (result == PGMTQ_CHAIN_GOOD && bits_at(reference.data(), p, 8) != k_round_pattern)
        result = PGMTQ_CHAIN_UNCERTAIN;

    // A run until stopped is in its first round as soon as it starts: a stop
    // ends it after that round, so "consistent" always rests on a round.
    int k = 0;
    while (result == PGMTQ_CHAIN_GOOD && (k < rounds || (rounds == -1 && (k == 0 || !get_idcode_user_stop()))))
    {
        reset_to_shift_dr();
        // A shift that failed captured nothing: no round that matched.
        const bool shifted = vji_any_sequence(m_opened, bits, pattern.data(), nullptr, round.data()) == VJI_NO_ERROR;
        ++k;
        if (!shifted || round != reference)
            result = PGMTQ_CHAIN_INCONSISTENT;
    }
    *performed = k;
    close_chain();
    return result;
}

void PGMTQ_MANAGER::request_usercode(int count, VJI_DEVICE* devices, DWORD** usercodes)
{
    const unsigned n = unsigned(std::max(count, 0));
    if (initialize_chain(0) != VJI_NO_ERROR)
    {
        std::fill(*usercodes + n, *usercodes + pgmtq_usercode_words(n), k_all_ones);
        close_chain();
        return;
    }
    m_internal_scan = true;
    read_usercodes(n, devices, *usercodes);
    m_header_ir = m_header_dr = m_trailer_ir = m_trailer_dr = 0;
    m_padding_changed = true;
    close_chain();
    m_internal_scan = false;
}

// Device 0 is the target first: everything else is header (nearer TDO).
void PGMTQ_MANAGER::read_usercodes(unsigned count, VJI_DEVICE* devices, DWORD* usercodes)
{
    m_trailer_ir = m_trailer_dr = 0;
    m_header_ir = 0;
    for (unsigned i = 0; i < count; ++i)
        m_header_ir += devices[i].instruction_length;
    m_header_dr = int(count);
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned length = devices[i].instruction_length;
        m_header_ir -= int(length);
        m_header_dr -= 1;
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(lookup_name(devices[i]));
        if (!usercode_readable(device, length))
            mark_unread(usercodes, count, i, i + 1);
        else
        {
            std::vector<unsigned char> instruction(length / 8 + 1, 0);
            const uint32_t code = device->get_instruction_code(PGM_INSTR_USERCODE);
            for (unsigned b = 0; b < length; ++b)
                instruction[b / 8] |= ((code >> b) & 1) << (b % 8);
            unsigned char zeros[5] = {0, 0, 0, 0, 0};
            unsigned char captured[5] = {0, 0, 0, 0, 0};
            unsigned char* tdo = captured;
            if (apply_jtag_pattern(PGMTQ_COMMAND_SIR, PGMTQ_STATE_IDLE, int(length), instruction.data(), nullptr) !=
                    PGMTQ_PATTERN_APPLIED ||
                apply_jtag_pattern(PGMTQ_COMMAND_SDR, PGMTQ_STATE_IDLE, 32, zeros, &tdo) != PGMTQ_PATTERN_APPLIED)
            {
                // This device and every later one were never read.
                usercodes[i] = k_all_ones;
                mark_unread(usercodes, count, i, count);
                return;
            }
            usercodes[i] = word_at(captured, 0);
        }
        m_trailer_ir += int(length);
        m_trailer_dr += 1;
    }
}
