// The loader-IP access layer in its node form: the IP's instructions, the
// address and flash-data registers, the information word, the signatures
// and the flash-access grant.
#include "pgme_pfl_algorithm.h"

#include "pgme_msgs.h"

#include "genutil.h"

namespace {

constexpr unsigned IP_INSTRUCTION_BIT = 32;
constexpr unsigned IP_CODE_MASK = 31;
constexpr unsigned GRANT_WAIT_S = 60;
constexpr unsigned POLL_MS = 500;

// Least significant bit first: bit i of value lands in bit i % 8 of byte i / 8, and bits past n
// keep what the buffer held. With value 0x1A5 and n = 9, byte 0 becomes 0xA5 and only bit 0 of
// byte 1 is written, as 1. n must not exceed 64, the width of the shifted value.
void put_bits(uint8_t* bytes, uint64_t value, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        bytes[i / 8] = uint8_t((bytes[i / 8] & ~(1u << (i % 8))) | (((value >> i) & 1) << (i % 8)));
}

// The first n <= 64 bits, byte by byte (only the bytes they take are read).
uint64_t bits_word(const uint8_t* bytes, unsigned n)
{
    uint64_t value = 0;
    for (unsigned b = 0; b < (n + 7) / 8; ++b)
        value |= uint64_t(bytes[b]) << (8 * b);
    // Shifting a 64-bit value by 64 is undefined in C++, so a full word skips the mask.
    return n >= 64 ? value : value & ((uint64_t(1) << n) - 1);
}

// The inverse of put_bits; it stops at 64 bits, so a longer length cannot shift past the result.
uint64_t get_bits(const uint8_t* bytes, unsigned n)
{
    uint64_t value = 0;
    for (unsigned i = 0; i < n && i < 64; ++i)
        value |= uint64_t((bytes[i / 8] >> (i % 8)) & 1) << i;
    return value;
}

}  // namespace

// The IP's instruction register is the code plus 32: bit 5 is the address of
// the hub's only node, which the hub client puts above the code itself.
SLD_ERROR PGME_PFL_ALGORITHM::pfl_node_access_ir(SLD_NODE_HANDLE node, unsigned value)
{
    // Inside a sequence the scan is only recorded and success is returned; a cable error then
    // shows up in end_sequence, not here.
    if (m_in_sequence)
        add_step(SLD_NODE_STEP::IR, 0, value & IP_CODE_MASK, nullptr);
    const SLD_ERROR error = m_in_sequence ? SLD_NO_ERROR : sld_node_access_ir(node, value & IP_CODE_MASK, nullptr, 0);
    return error != SLD_NO_ERROR ? error : node_rti(node, 1);
}

SLD_ERROR PGME_PFL_ALGORITHM::pfl_node_access_dr(SLD_NODE_HANDLE node, unsigned length, const uint8_t* in,
                                                 uint8_t* out, unsigned idle_after)
{
    // The extra idle clocks come before the data scan, in addition to the 2 + idle_after clocks
    // that follow it on any cable.
    if (m_fast_cable)
        if (SLD_ERROR error = node_rti(node, m_extra_clk))
            return error;
    const SLD_ERROR error = node_dr(node, length, in, out);
    return error != SLD_NO_ERROR ? error : node_rti(node, 2 + idle_after);
}

SLD_ERROR PGME_PFL_ALGORITHM::node_dr(SLD_NODE_HANDLE node, unsigned length, const uint8_t* in, uint8_t* out)
{
    if (!m_in_sequence)
        return sld_node_access_dr(node, length, in, out, 0);
    // A recorded step carries its data in one 64-bit value, so longer scans are refused here,
    // although the direct path above takes them.
    if (length > 64)
        return SLD_INVALID_ARGUMENT;
    // A null input is shifted as zeros. The step keeps the out pointer itself, so that buffer must
    // stay alive until end_sequence has run, and holds no result before then.
    add_step(SLD_NODE_STEP::DR, length, in != nullptr ? bits_word(in, length) : 0, out);
    return SLD_NO_ERROR;
}

SLD_ERROR PGME_PFL_ALGORITHM::node_rti(SLD_NODE_HANDLE node, unsigned clocks)
{
    if (!m_in_sequence)
        return sld_node_rti(node, clocks);
    add_step(SLD_NODE_STEP::RTI, 0, clocks, nullptr);
    return SLD_NO_ERROR;
}

// Written in place: a step built on the stack and copied in stalled the
// copy's wide load on the narrow stores just made.
void PGME_PFL_ALGORITHM::add_step(SLD_NODE_STEP::KIND kind, unsigned bits, uint64_t value, unsigned char* data_out)
{
    // What value means depends on the kind: the instruction code for IR, the data bits for DR, the
    // clock count for RTI.
    SLD_NODE_STEP& step = m_steps.emplace_back();
    step.kind = kind;
    step.bits = bits;
    step.value = value;
    step.data_out = data_out;
}

void PGME_PFL_ALGORITHM::begin_sequence()
{
    m_steps.clear();
    m_in_sequence = true;
}

bool PGME_PFL_ALGORITHM::end_sequence(SLD_NODE_HANDLE node)
{
    // Cleared before the steps are sent, so node calls made after this go straight to the hardware
    // even when the sequence fails. An empty sequence succeeds without touching the node.
    m_in_sequence = false;
    return m_steps.empty() || sld_node_sequence(node, m_steps.data(), unsigned(m_steps.size())) == SLD_NO_ERROR;
}

bool PGME_PFL_ALGORITHM::shift_ip_instruction(SLD_NODE_HANDLE node, unsigned code, bool force)
{
    // Reloading the instruction already in place is skipped, which saves a scan when many words go
    // through the same register; force sends it regardless.
    if (int(code) == m_last_ip_instruction && !force)
        return true;
    // The added 32 is masked off again in pfl_node_access_ir: code 20 is passed as 52 and reaches
    // the node as 20.
    const bool ok = pfl_node_access_ir(node, code + IP_INSTRUCTION_BIT) == SLD_NO_ERROR;
    m_last_ip_instruction = int(code);
    return ok;
}

// Takes 16-bit word addresses and doubles them for an 8-bit flash: 0x555 becomes 0xAAA, while
// 0x2AA becomes 0x554 and is then changed to 0x555 for the AMD set, except with command 0xF0.
uint32_t PGME_PFL_ALGORITHM::command_address(uint32_t address, unsigned command) const
{
    if (current().data_width != 8)
        return address;
    const uint32_t doubled = address * 2;
    // The 8-bit AMD dialect decodes its unlock cycles at 0xAAA and 0x555.
    if (current().command_set == CMD_AMD && doubled == 0x554 && command != 0xF0)
        return 0x555;
    return doubled;
}

bool PGME_PFL_ALGORITHM::set_address(SLD_NODE_HANDLE node, uint32_t address, unsigned code)
{
    if (!shift_ip_instruction(node, code))
        return false;
    for (unsigned p = 0; p < n_devices(); ++p)
    {
        if (!m_op_mask[p].active)
            continue;
        // PGME_ALL_DEVICES means "use the address already stored for each device"; any other value
        // replaces the stored one for the active devices.
        if (address != PGME_ALL_DEVICES)
            m_flash_address[p] = address;
        const unsigned width = current().data_width;
        // Stored addresses count 16-bit words. Byte address 0x1000 is stored as 0x800 and goes out
        // as 0x1000 for an 8-bit flash, 0x800 for a 16-bit one and 0x400 for a 32-bit one.
        const uint64_t sent = width == 8 ? uint64_t(m_flash_address[p]) * 2
                              : width == 32 ? m_flash_address[p] / 2 : m_flash_address[p];
        uint8_t bytes[8] = {};
        put_bits(bytes, sent, std::min(get_n_address_bits(), 64u));
        if (pfl_node_access_dr(node, get_n_address_bits(), bytes, nullptr) != SLD_NO_ERROR)
            return false;
    }
    return true;
}

// Leaves m_flash_address alone, so after an unlock cycle a set_address with PGME_ALL_DEVICES
// returns to the data's own address.
bool PGME_PFL_ALGORITHM::set_address_instruction(SLD_NODE_HANDLE node, uint32_t address, unsigned command)
{
    if (!shift_ip_instruction(node, 20))
        return false;
    uint8_t bytes[8] = {};
    put_bits(bytes, command_address(address, command), std::min(get_n_address_bits(), 64u));
    if (pfl_node_access_dr(node, get_n_address_bits(), bytes, nullptr) != SLD_NO_ERROR)
        return false;
    return shift_flash_instruction(node, command);
}

uint64_t PGME_PFL_ALGORITHM::flash_data_word(unsigned command) const
{
    // Commands are bytes; a buffer's word count may take the whole lane.
    const uint64_t lane = command & (current().data_width == 8 ? 0xFFu : 0xFFFFu);
    // Bit 0 is a flag and the command starts at bit 1. Command 0x60 on a 16-bit flash gives 0xC1;
    // with paired x16 flashes the second lane starts at bit 17 and the word is 0xC000C1.
    uint64_t word = 1 | lane << 1;
    if (m_paired_x16)
        word |= lane << 17;
    return word;
}

bool PGME_PFL_ALGORITHM::shift_flash_instruction(SLD_NODE_HANDLE node, unsigned command)
{
    if (!shift_ip_instruction(node, 24))
        return false;
    uint8_t bytes[8] = {};
    // One bit more than the data width, for the flag in bit 0.
    put_bits(bytes, flash_data_word(command), current().data_width + 1);
    return pfl_node_access_dr(node, current().data_width + 1, bytes, nullptr) == SLD_NO_ERROR;
}

bool PGME_PFL_ALGORITHM::get_pfl_info(SLD_NODE_HANDLE node, bool request, bool reconfigure, bool pulse)
{
    if (!shift_ip_instruction(node, 17))
        return false;
    uint64_t word = (request ? 1u : 0u) | (reconfigure ? 2u : 0u) | (pulse ? 1u << 22 : 0u);
    // The flash index travels in bits 27 to 31 of every information scan, so asking for access
    // keeps the current flash selected.
    word |= uint64_t(m_flash_index & 0x1F) << 27;
    uint8_t in[8] = {}, out[8] = {};
    put_bits(in, word, m_n_info_bits);
    if (pfl_node_access_dr(node, m_n_info_bits, in, out) != SLD_NO_ERROR || sld_node_flush(node) != SLD_NO_ERROR)
        return false;
    const uint64_t info = get_bits(out, m_n_info_bits);
    // A three-bit field counts up from 19, and bit 22 adds 8 more: field 5 with bit 22 set gives
    // 19 + 5 + 8 = 32.
    m_pfl_ip_size = uint32_t(19 + ((info >> 3) & 7) + (((info >> 22) & 1) != 0 ? 8 : 0));
    const bool granted_bit = ((info >> 2) & 1) != 0;
    // IP version 0 reports the grant with the opposite polarity.
    m_flash_access_granted = m_ip_version != 0 ? granted_bit : !granted_bit;
    return true;
}

unsigned PGME_PFL_ALGORITHM::get_n_flash(SLD_NODE_HANDLE node)
{
    if (node == 0 || !shift_ip_instruction(node, 17))
        return 0;
    // Older IPs are taken to have one flash without a scan, and m_ip_no_crc keeps its value. From
    // version 6 the count is a four-bit field, 0 to 15; 0 is also the failure result.
    if (m_ip_version < 6)
        return 1;
    uint8_t in[8] = {}, out[8] = {};
    put_bits(in, uint64_t(m_flash_index & 0x1F) << 27, m_n_info_bits);
    if (pfl_node_access_dr(node, m_n_info_bits, in, out) != SLD_NO_ERROR || sld_node_flush(node) != SLD_NO_ERROR)
        return 0;
    const uint64_t info = get_bits(out, m_n_info_bits);
    m_ip_no_crc = ((info >> 31) & 1) != 0;
    return unsigned((info >> 23) & 0xF);
}

// Selects the flash in the IP only; m_flash_index is the caller's to set, and the two must agree
// before commands are sent.
bool PGME_PFL_ALGORITHM::set_active_flash_index(SLD_NODE_HANDLE node, unsigned index)
{
    if (!shift_ip_instruction(node, 17))
        return false;
    uint8_t in[8] = {};
    put_bits(in, uint64_t(index & 0x1F) << 27, m_n_info_bits);
    return pfl_node_access_dr(node, m_n_info_bits, in, nullptr) == SLD_NO_ERROR && sld_node_flush(node) == SLD_NO_ERROR;
}

bool PGME_PFL_ALGORITHM::check_is_on_chip()
{
    auto signature = [&](unsigned select, uint16_t expected) {
        uint8_t out[2] = {};
        // Both instructions are forced, because the select code may equal the one last loaded (17
        // also serves the information word) and would otherwise be skipped.
        return shift_ip_instruction(m_node, select, true) && shift_ip_instruction(m_node, 28, true) &&
               pfl_node_access_dr(m_node, 16, nullptr, out) == SLD_NO_ERROR && sld_node_flush(m_node) == SLD_NO_ERROR &&
               uint16_t(out[0] | out[1] << 8) == expected;
    };
    const bool first = signature(17, 0xA5A5);
    // The second signature is read even when the first did not match, since first is tested last.
    return signature(15, 0xC3C3) && first;
}

bool PGME_PFL_ALGORITHM::get_flash_access(SLD_NODE_HANDLE node)
{
    bool ok = get_pfl_info(node, true, false, false);
    const time_t start = gen_get_seconds();
    for (;;)
    {
        // A JTAG scan captures its reply before its own input is updated, so the answer to the
        // first request can only appear in a later scan.
        if (ok)
            ok = get_pfl_info(node, true, false, false);
        const time_t waited = gen_get_seconds() - start;
        if (m_flash_access_granted)
        {
            // A grant seen with up to 60 whole seconds elapsed is accepted, after one more
            // half-second pause; at 61 it counts as a timeout.
            if (waited < GRANT_WAIT_S + 1)
            {
                gen_sleep_ms(POLL_MS);
                return ok;
            }
            break;
        }
        if (!m_quiet)
            pgme_post(MSG_PGME::I::DISPLAY_SIID(1, "not ready - waiting for pfl_flash_access_granted to be asserted"));
        if (waited > GRANT_WAIT_S)
            break;
        gen_sleep_ms(POLL_MS);
    }
    if (!m_quiet)
        pgme_post(MSG_PGME::E::FLASH_ACCESS_TIME_OUT());
    return false;
}

void PGME_PFL_ALGORITHM::decode_sld_error(SLD_ERROR code) const
{
    pgme_decode_sld_error(code);
}

void PGME_PFL_ALGORITHM::set_flash_for_test(unsigned width, bool paired, uint32_t command_set, uint32_t ip_size)
{
    m_pfl_ip_size = ip_size;
    // Entry 0 must exist before current() is used below; an existing one is reused, and only its
    // width and command set change.
    if (m_flash.empty())
        m_flash.push_back(PGME_PFL_FLASH_CONFIG());
    m_flash_index = 0;
    current().data_width = width;
    current().command_set = command_set;
    m_paired_x16 = paired;
}
