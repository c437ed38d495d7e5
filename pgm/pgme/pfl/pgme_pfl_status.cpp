// The programming file against what init found (IP range, flash size, IP
// version), the status polling after a program or erase, and the erase of
// one flash block.
#include "pgme_pfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_pfl_compare.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned READ_INSTRUCTION = 18;
constexpr unsigned ADDRESS_INSTRUCTION = 20;
constexpr unsigned MAX_POLLS = 99;
constexpr unsigned POLL_DELAY_US = 10000;
constexpr unsigned G18_POLL_DELAY_US = 100;
constexpr unsigned CLEAR_STATUS = 0x50;
constexpr uint64_t READY_BIT = 1u << 8;
constexpr uint64_t UPPER_READY_BIT = 1u << 24;
constexpr uint64_t ERASE_ERROR_BIT = 1u << 6;
constexpr uint64_t PROGRAM_ERROR_BIT = 1u << 5;
constexpr unsigned FIRST_ERASE_BUDGET_US = 1500000;
constexpr unsigned SECOND_ERASE_BUDGET_US = 5000000;
constexpr unsigned NUMONYX_ERASE_BUDGET_US = 60000000;
constexpr unsigned G18_ERASE_BUDGET_US = 2000000;

uint64_t mbit(uint64_t bits)
{
    return bits >> 20;
}

}  // namespace

// The sizes in bits: the flash density the file was made for, the flash's
// own and the range the IP addresses.
bool PGME_PFL_ALGORITHM::check_pof_against_ip(unsigned position)
{
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        if ((position != PGME_ALL_DEVICES && position != i) || !is_loader_element(*element(i)))
            continue;
        const PGM_CHAIN_ELEMENT& e = *element(i);
        const std::vector<unsigned> children = cfi_children(e);
        if (m_flash_index >= children.size() || m_flash_index >= m_flash.size())
            continue;
        const PGM_DEVICE* device = e.get_sec_device(children[m_flash_index]);
        if (device == nullptr)
        {
            PGME_INTERNAL_ERROR("device != NULL");
            continue;
        }
        const uint64_t file_bits = device->get_memory_size_bytes() * 8;
        const uint64_t flash_bits = m_flash_size_bits[m_flash_index];
        const uint64_t ip_bits = uint64_t(current().data_width) << get_n_address_bits();
        // Erase, program and verify each check the file: its warnings are
        // the run's, once per flash.
        const bool first_check = m_files_checked.insert({i, m_flash_index}).second;
        if (flash_bits > file_bits && first_check)
            pgme_post(MSG_PGME::W::WARN_POF_SIZE_IS_SMALLER_THAN_CFI_FLASH_SIZE(int(mbit(file_bits)), int(mbit(flash_bits)),
                                                                             int(i + 1)));
        if (file_bits > ip_bits)
            return pgme_post(MSG_PGME::E::IP_POF_SIZE_MISMATCH(int(mbit(file_bits)), int(mbit(ip_bits)))), false;
        if (file_bits > flash_bits)
            return pgme_post(MSG_PGME::E::CFI_POF_SIZE_MISMATCH(int(mbit(file_bits)), int(mbit(flash_bits)))), false;
        if (flash_bits > ip_bits)
        {
            if (ip_bits == 0)
                return pgme_post(MSG_PGME::E::CFI_IP_SIZE_MISMATCH(int(mbit(flash_bits)), 0)), false;
            unsigned doublings = 0;
            for (uint64_t reach = ip_bits; reach < flash_bits; reach *= 2)
                ++doublings;
            if (first_check)
                pgme_post(MSG_PGME::W::WARN_CFI_IP_SIZE_MISMATCH(int(mbit(flash_bits)), int(mbit(ip_bits)), int(doublings)));
        }
    }
    return true;
}

// One status scan of width bits; false when it did not happen.
bool PGME_PFL_ALGORITHM::status_poll(SLD_NODE_HANDLE node, unsigned width, uint64_t& status)
{
    uint8_t out[8] = {};
    status = 0;
    if (pfl_node_access_dr(node, width, nullptr, out) != SLD_NO_ERROR || sld_node_flush(node) != SLD_NO_ERROR)
        return false;
    status = pgme_pfl_word_of(out);
    return true;
}

std::string PGME_PFL_ALGORITHM::current_flash_name() const
{
    return m_n_flash > 1 ? std::to_string(m_flash_index + 1) + " (" + current().name + ")" : current().name;
}

bool PGME_PFL_ALGORITHM::ready(uint64_t status) const
{
    return (status & READY_BIT) != 0 && (!m_paired_x16 || (status & UPPER_READY_BIT) != 0);
}

// The block an erase works on (the one at the position's address), as the
// verify names its place: its number in the flash and its byte addresses.
std::string PGME_PFL_ALGORITHM::erase_block_text() const
{
    const uint64_t at = m_position < m_flash_address.size() ? uint64_t(m_flash_address[m_position]) * 2 : 0;
    uint32_t index = 0, start = 0;
    if (m_flash_index < m_cfi.size())
    {
        for (uint32_t next = 0; (next = get_flash_next_block_address(m_cfi[m_flash_index], start)) <= at && next > start;
             ++index)
            start = next;
    }
    const uint32_t next = m_flash_index < m_cfi.size() ? get_flash_next_block_address(m_cfi[m_flash_index], start) : 0;
    char text[80];
    if (next > start)
        std::snprintf(text, sizeof(text), "block %u at address 0x%08X-0x%08X", index, start, next - 1);
    else
        std::snprintf(text, sizeof(text), "block at address 0x%08llX", static_cast<unsigned long long>(at));
    return text;
}

// A flash still busy after the polls: the step waited for is named.
unsigned PGME_PFL_ALGORITHM::timed_out(SLD_NODE_HANDLE node, bool program, bool report)
{
    if (report)
        pgme_post_status_failure(int(m_position + 1), true, 0,
                                 std::string(program ? "programming" : "the erase") + " of flash " + current_flash_name());
    return fail_status(node, 2);
}

// Every failure clears the status register, so that the flash's next
// command starts from a clean status.
unsigned PGME_PFL_ALGORITHM::fail_status(SLD_NODE_HANDLE node, unsigned code)
{
    shift_flash_instruction(node, CLEAR_STATUS);
    sld_node_flush(node);
    return code;
}

// A flash that became ready, judged: a 32-bit flash that is no pair on one
// more full-width scan. A scan that did not happen never reads as a pass.
unsigned PGME_PFL_ALGORITHM::judge_status(SLD_NODE_HANDLE node, uint64_t status, bool program, bool report)
{
    if (current().data_width == 32 && !m_paired_x16 && !status_poll(node, 33, status))
        return fail_status(node, 2);
    const uint64_t error = program ? PROGRAM_ERROR_BIT : ERASE_ERROR_BIT;
    if ((status & (error | error << 16 * (m_paired_x16 ? 1 : 0))) == 0)
        return 0;
    if (report)
    {
        // The flash, an erase's block and the status it showed, as the
        // verify names its flash and address.
        char text[256];
        std::snprintf(text, sizeof(text), "%s (flash %s, %sstatus 0x%llX)", program ? "Program" : "Erase",
                      current_flash_name().c_str(), program ? "" : (erase_block_text() + ", ").c_str(),
                      static_cast<unsigned long long>(status));
        pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(text, int(m_position + 1)));
    }
    return fail_status(node, program ? 2 : 3);
}

unsigned PGME_PFL_ALGORITHM::check_status_Orbisk(SLD_NODE_HANDLE node, unsigned budget_us, bool program, bool report)
{
    const unsigned delays = unsigned((uint64_t(budget_us) + 9) / 1000000);
    sld_node_flush(node);
    const bool status_mode = m_numonyx ? shift_flash_instruction(node, 0x70) : shift_ip_instruction(node, READ_INSTRUCTION);
    if (!status_mode)
        return fail_status(node, 2);
    uint64_t status = 0;
    for (unsigned poll = 0; poll < MAX_POLLS; ++poll)
    {
        for (unsigned d = 0; d < delays; ++d)
            sld_node_delay(node, POLL_DELAY_US);
        if (!status_poll(node, current().data_width + 1, status))
            return fail_status(node, 2);
        if (ready(status))
            return judge_status(node, status, program, report);
    }
    return timed_out(node, program, report);
}

unsigned PGME_PFL_ALGORITHM::check_status_Orbisk_g18(SLD_NODE_HANDLE node, unsigned budget_us, bool program,
                                                     bool report)
{
    const unsigned polls = std::max(1u, budget_us / 100);
    sld_node_flush(node);
    uint64_t status = 0;
    for (unsigned poll = 0; poll < polls; ++poll)
    {
        sld_node_delay(node, G18_POLL_DELAY_US);
        if (!shift_ip_instruction(node, READ_INSTRUCTION) || !status_poll(node, current().data_width + 1, status))
            return fail_status(node, 2);
        if (ready(status))
            return judge_status(node, status, program, report);
    }
    return timed_out(node, program, report);
}

// Data polling of the AMD command set: DQ7 reads true data once done.
unsigned PGME_PFL_ALGORITHM::check_status_Spansion(SLD_NODE_HANDLE node, unsigned budget_us, bool program, bool report)
{
    const unsigned step = budget_us < 100 ? budget_us : (budget_us / 100 + 9) / 10 * 100;
    unsigned remaining = budget_us;
    bool ok = shift_ip_instruction(node, READ_INSTRUCTION);
    unsigned result = 1;
    while (ok)
    {
        if (step > 0)
        {
            const unsigned wait = std::min(step, remaining);
            ok = sld_node_delay(node, wait) == SLD_NO_ERROR;
            remaining -= wait;
        }
        uint64_t status = 0;
        ok = ok && status_poll(node, current().data_width + 1, status);
        if (ok && (status & READY_BIT) != 0)
        {
            result = 0;
            break;
        }
        if (remaining == 0)
            break;
    }
    if (result != 0 && report)
    {
        // The cause, as the status-register flashes name it: time ran out
        // with every poll read, or a poll could not be read.
        if (ok)
            pgme_post_status_failure(int(m_position + 1), true, 0,
                                     std::string(program ? "programming" : "the erase") + " of flash " + current_flash_name());
        else
            pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(
                std::string(program ? "Program" : "Erase") + " (flash " + current_flash_name() + ", " +
                    (program ? "" : erase_block_text() + ", ") + "data polling not read)",
                int(m_position + 1)));
    }
    return result;
}

// The block at the word address already loaded for the position; a second
// attempt with a longer budget when the first fails.
unsigned PGME_PFL_ALGORITHM::single_block_erase(SLD_NODE_HANDLE node)
{
    unsigned status = 7;
    for (unsigned attempt = 0; attempt < 2; ++attempt)
    {
        unsigned budget = attempt == 0 ? FIRST_ERASE_BUDGET_US : SECOND_ERASE_BUDGET_US;
        const bool report = attempt == 1;
        if (current().command_set == CMD_ORBISK)
        {
            bool sent = set_address(node, PGME_ALL_DEVICES, ADDRESS_INSTRUCTION);
            if (sent && m_instant_block_lock)
                sent = shift_flash_instruction(node, 0x60) && shift_flash_instruction(node, 0xD0);
            if (sent && m_numonyx)
            {
                sent = set_address_instruction(node, 0x55, 0x20) &&
                       set_address(node, PGME_ALL_DEVICES, ADDRESS_INSTRUCTION) && shift_flash_instruction(node, 0xD0);
                budget = NUMONYX_ERASE_BUDGET_US;
            }
            else if (sent)
            {
                sent = shift_flash_instruction(node, 0x20) && shift_flash_instruction(node, 0xD0);
                budget = m_g18 ? G18_ERASE_BUDGET_US : budget;
            }
            if (!sent)
                return status;
            status = check_status_Orbisk(node, budget, false, report);
        }
        else if (current().command_set == CMD_AMD)
        {
            const bool sent = set_address_instruction(node, 0x555, 0xAA) && set_address_instruction(node, 0x2AA, 0x55) &&
                              set_address_instruction(node, 0x555, 0x80) && set_address_instruction(node, 0x555, 0xAA) &&
                              set_address_instruction(node, 0x2AA, 0x55) &&
                              set_address(node, PGME_ALL_DEVICES, ADDRESS_INSTRUCTION) && shift_flash_instruction(node, 0x30);
            if (!sent)
                return status;
            status = check_status_Spansion(node, budget, false, report);
        }
        if (status == 0)
            return 0;
        if (attempt == 0)
            pgme_msg_debug("erased twice");
    }
    return status;
}
