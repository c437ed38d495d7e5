#include "devicealgos.h"

#include <algorithm>

namespace {

constexpr unsigned COMMAND_INSTRUCTION = 0x00B;
constexpr unsigned RESPONSE_INSTRUCTION = 0x00A;
constexpr unsigned CONFIG_INSTRUCTION = 0x002;
constexpr unsigned IDCODE_INSTRUCTION = 0x006;
constexpr unsigned MAILBOX_BITS = 34;
constexpr unsigned TAG_MORE = 1, TAG_LAST = 2;
// A response longer than this is a manager that never stops answering.
constexpr size_t MAX_RESPONSE_WORDS = 1024;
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
    const VJI_CLAIM claims[] = {{VJI_CLAIM_INSTRUCTION, COMMAND_INSTRUCTION},
                                {VJI_CLAIM_INSTRUCTION, RESPONSE_INSTRUCTION},
                                {VJI_CLAIM_INSTRUCTION, CONFIG_INSTRUCTION},
                                {VJI_CLAIM_INSTRUCTION, IDCODE_INSTRUCTION}};
    VJI_ERROR code = vji_open_device(m_chain, m_position, &m_open, claims, 4, APPLICATION);
    if (code == VJI_CHAIN_NOT_SCANNED && vji_scan_device_chain(m_chain) == VJI_NO_ERROR)
        code = vji_open_device(m_chain, m_position, &m_open, claims, 4, APPLICATION);
    vji_unlock_chain(m_chain);
    if (code != VJI_NO_ERROR)
    {
        m_open = nullptr;
        return error = jtag_error("Opening the device", code), false;
    }
    if ((code = vji_lock(m_open, CHAIN_WAIT_MS, VJI_PACK_NONE)) != VJI_NO_ERROR)
    {
        close();
        return error = jtag_error("Locking the device", code), false;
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

bool PGMALGO_SDM_MAILBOX::select(unsigned instruction, std::string& error)
{
    if (VJI_ERROR code = vji_access_ir(m_open, instruction, nullptr, 0))
        return error = jtag_error("Selecting the mailbox", code), false;
    return true;
}

bool PGMALGO_SDM_MAILBOX::scan(uint32_t word, unsigned tag, uint64_t& captured, std::string& error)
{
    const uint64_t out = uint64_t(word) | uint64_t(tag) << 32;
    unsigned char write[5], read[5] = {};
    for (unsigned k = 0; k < 5; ++k)
        write[k] = uint8_t(out >> (8 * k));
    if (VJI_ERROR code = vji_access_dr(m_open, MAILBOX_BITS, VJI_DR_WAIT, 0, MAILBOX_BITS, write, 0, MAILBOX_BITS, read))
        return error = jtag_error("A mailbox scan", code), false;
    captured = 0;
    for (unsigned k = 0; k < 5; ++k)
        captured |= uint64_t(read[k]) << (8 * k);
    return true;
}

bool PGMALGO_SDM_MAILBOX::exchange(const std::vector<uint32_t>& command, std::vector<uint32_t>& response,
                                   std::string& error)
{
    response.clear();
    if (!m_open)
        return error = "The device is not open", false;
    uint64_t captured = 0;
    if (!select(COMMAND_INSTRUCTION, error))
        return false;
    for (size_t i = 0; i < command.size(); ++i)
        if (!scan(command[i], i + 1 == command.size() ? TAG_LAST : TAG_MORE, captured, error))
            return false;
    if (!select(RESPONSE_INSTRUCTION, error))
        return false;
    for (unsigned silent = 0; silent < RESPONSE_POLLS && response.size() < MAX_RESPONSE_WORDS;)
    {
        if (!scan(0, 0, captured, error))
            return false;
        if (!(captured & 1))
        {
            // The last mark without a word: the manager answered with no words.
            if ((captured & 2) && response.empty())
                return true;
            ++silent;
            continue;
        }
        response.push_back(uint32_t(captured >> 2));
        if (captured & 2)
            return true;
    }
    return error = response.empty() ? "The secure device manager did not answer"
                                     : "The secure device manager's response did not end",
           false;
}

bool PGMALGO_SDM_MAILBOX::command(uint32_t code, std::vector<uint32_t>& data, std::string& error,
                                  const std::vector<uint32_t>& arguments)
{
    std::vector<uint32_t> packet{(code & 0x7FF) | uint32_t(arguments.size() & 0xFFF) << 12};
    packet.insert(packet.end(), arguments.begin(), arguments.end());
    std::vector<uint32_t> response;
    if (!exchange(packet, response, error))
        return false;
    if (response.empty())
        return error = "The secure device manager answered command " + std::to_string(code) + " with no words",
               false;
    if (const uint32_t status = response[0] & 0x7FF)
        return error = "The secure device manager refused command " + std::to_string(code) + " with error " +
                       std::to_string(status),
               false;
    data.assign(response.begin() + 1, response.end());
    return true;
}

bool PGMALGO_SDM_MAILBOX::shift_stream(const uint8_t* data, uint64_t bits, unsigned piece_bits,
                                       const std::function<bool(uint64_t)>& between, std::string& error)
{
    if (!m_open)
        return error = "The device is not open", false;
    if (bits == 0 || piece_bits == 0 || piece_bits % 8 != 0)
        return error = "An empty configuration stream", false;
    if (!select(CONFIG_INSTRUCTION, error))
        return false;
    for (uint64_t sent = 0; sent < bits;)
    {
        if (!between(sent))
        {
            // Close the scan left in Pause-DR; the device sees a short
            // stream and stays unconfigured.
            const unsigned char pad = 0;
            if (sent > 0)
                vji_access_dr(m_open, 8, VJI_DR_WAIT | VJI_DR_CONTINUE, 0, 8, &pad, 0, 0, nullptr);
            return error = "Stopped", false;
        }
        const unsigned piece = unsigned(std::min<uint64_t>(piece_bits, bits - sent));
        const bool last = sent + piece == bits;
        const unsigned flags = VJI_DR_WAIT | (sent > 0 ? unsigned(VJI_DR_CONTINUE) : 0u) | (last ? 0u : unsigned(VJI_DR_MORE));
        if (VJI_ERROR code = vji_access_dr(m_open, piece, flags, 0, piece, data + sent / 8, 0, 0, nullptr))
            return error = jtag_error("A configuration scan", code), false;
        sent += piece;
    }
    return true;
}

bool PGMALGO_SDM_MAILBOX::read_idcode(uint32_t& idcode, std::string& error)
{
    if (!m_open)
        return error = "The device is not open", false;
    if (!select(IDCODE_INSTRUCTION, error))
        return false;
    unsigned char read[4] = {};
    if (VJI_ERROR code = vji_access_dr(m_open, 32, VJI_DR_WAIT, 0, 0, nullptr, 0, 32, read))
        return error = jtag_error("Reading the JTAG ID code", code), false;
    idcode = uint32_t(read[0]) | uint32_t(read[1]) << 8 | uint32_t(read[2]) << 16 | uint32_t(read[3]) << 24;
    return true;
}
