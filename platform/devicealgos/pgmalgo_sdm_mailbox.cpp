#include "devicealgos.h"

namespace {

constexpr unsigned MAILBOX_INSTRUCTION = 0x00B;
constexpr unsigned MAILBOX_BITS = 33;
constexpr unsigned CHAIN_WAIT_MS = 10000;
// Scans without a response word before the manager counts as silent.
constexpr unsigned RESPONSE_POLLS = 64;
const char* const APPLICATION = "Zentrel device algorithms";

std::string jtag_error(const char* what, VJI_ERROR code)
{
    return std::string(what) + " failed with JTAG client error " + std::to_string(int(code));
}

}  // namespace

PGMALGO_SDM_MAILBOX::PGMALGO_SDM_MAILBOX(VJI_CHAIN* chain, unsigned position) : m_chain(chain), m_position(position)
{
}

PGMALGO_SDM_MAILBOX::~PGMALGO_SDM_MAILBOX()
{
    close();
}

bool PGMALGO_SDM_MAILBOX::open(std::string& error)
{
    if (m_open)
        return true;
    if (VJI_ERROR code = vji_lock_chain(m_chain, CHAIN_WAIT_MS))
        return error = jtag_error("Locking the chain", code), false;
    const VJI_CLAIM claim{VJI_CLAIM_INSTRUCTION, MAILBOX_INSTRUCTION};
    VJI_ERROR code = vji_open_device(m_chain, m_position, &m_open, &claim, 1, APPLICATION);
    if (code == VJI_CHAIN_NOT_SCANNED && vji_scan_device_chain(m_chain) == VJI_NO_ERROR)
        code = vji_open_device(m_chain, m_position, &m_open, &claim, 1, APPLICATION);
    vji_unlock_chain(m_chain);
    if (code != VJI_NO_ERROR)
    {
        m_open = nullptr;
        return error = jtag_error("Opening the device", code), false;
    }
    if ((code = vji_lock(m_open, CHAIN_WAIT_MS, VJI_PACK_NONE)) != VJI_NO_ERROR ||
        (code = vji_access_ir(m_open, MAILBOX_INSTRUCTION, nullptr, 0)) != VJI_NO_ERROR)
    {
        close();
        return error = jtag_error("Selecting the mailbox", code), false;
    }
    return true;
}

void PGMALGO_SDM_MAILBOX::close()
{
    if (!m_open)
        return;
    vji_unlock(m_open);
    vji_close_device(m_open);
    m_open = nullptr;
}

bool PGMALGO_SDM_MAILBOX::scan(bool write, uint32_t word, bool& valid, uint32_t& read, std::string& error)
{
    unsigned char out[5] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24),
                            uint8_t(write ? 1 : 0)};
    unsigned char in[5] = {};
    if (VJI_ERROR code = vji_access_dr(m_open, MAILBOX_BITS, VJI_DR_WAIT, 0, MAILBOX_BITS, out, 0, MAILBOX_BITS, in))
        return error = jtag_error("A mailbox scan", code), false;
    read = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
    valid = (in[4] & 1) != 0;
    return true;
}

bool PGMALGO_SDM_MAILBOX::exchange(const std::vector<uint32_t>& command, std::vector<uint32_t>& response,
                                   std::string& error)
{
    response.clear();
    if (!m_open)
        return error = "The device is not open", false;
    bool valid = false;
    uint32_t read = 0;
    for (uint32_t word : command)
        if (!scan(true, word, valid, read, error))
            return false;
    size_t expected = 1;
    for (unsigned silent = 0; response.size() < expected && silent < RESPONSE_POLLS;)
    {
        if (!scan(false, 0, valid, read, error))
            return false;
        if (!valid)
        {
            ++silent;
            continue;
        }
        if (response.empty())
            expected = 1 + ((read >> 12) & 0x7FF);
        response.push_back(read);
    }
    if (response.size() < expected)
        return error = "The secure device manager did not answer", false;
    return true;
}

bool PGMALGO_SDM_MAILBOX::command(uint32_t code, std::vector<uint32_t>& data, std::string& error)
{
    std::vector<uint32_t> response;
    if (!exchange({code & 0x7FF}, response, error))
        return false;
    if (const uint32_t status = response[0] & 0x7FF)
        return error = "The secure device manager refused command " + std::to_string(code) + " with error " +
                       std::to_string(status),
               false;
    data.assign(response.begin() + 1, response.end());
    return true;
}
