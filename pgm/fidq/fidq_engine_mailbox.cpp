// The mailbox of the sector-family devices, reached through the JTAG scan
// engine: command words on instruction 57, response words on 58.
#include "fidq_engine.h"

#include "fidq_common_msgs.h"
#include "jtagengine.h"

#include <cstdio>
#include <cstring>

namespace {

// One scan carries 34 bits in five bytes: a 32-bit word and two extra bits. In a command the two
// bits are a tag above the word (bits 32 and 33); in a response they are flags below it (bits 0
// and 1), so the word starts at bit 2.
constexpr uint32_t MAILBOX_BITS = 34;
// Only scans that bring no valid word use up a try, and the count runs over the whole response,
// not per word.
constexpr uint32_t RECEIVE_TRIES = 5000;
// A device that never stops answering would keep a receive, a drain or the
// command-60 rounds going; past these bounds the step fails.
constexpr uint32_t MAX_RESPONSE_WORDS = 256;
constexpr uint32_t MAX_FLUSH_WORDS = 4096;
constexpr uint32_t MAX_SEU_ROUNDS = 4096;

constexpr uint32_t CONFIG_STATUS = 4;
// CONF_DONE is in the fifth word of the status response.
constexpr size_t CONFIG_STATUS_WORDS = 5;
constexpr uint32_t READ_SEU = 60;
constexpr uint32_t INJECT_SEU = 61;

}  // namespace

// Nothing is masked, so a length above 0xFFF would run into b and a command above 0xFFF into
// length. Example: a 15, b 0, length 1, command 1 gives 0xF0001001.
uint32_t FIDQ_ENGINE::buid_sdm_command_header(uint32_t a, uint32_t b, uint32_t length, uint32_t command)
{
    return (a << 28) | (b << 24) | (length << 12) | command;
}

// Sets or clears exactly 34 bits from bit position offset on, least significant first, and keeps
// the neighbouring bits of the buffer. The buffer must reach the byte of bit offset + 33.
void FIDQ_ENGINE::buid_sdm_command_packet(uint32_t tag, uint32_t word, uint8_t* buffer, uint32_t offset)
{
    FIDQ_ENGINE_ASSERT_TEXT(buffer != nullptr, "cmd_packet");
    if (buffer == nullptr)
        return;
    const uint64_t bits = uint64_t(word) | uint64_t(tag & 3) << 32;
    for (uint32_t i = 0; i < MAILBOX_BITS; ++i)
    {
        // With offset 6 and i 3, at is 9: bit 1 of byte 1.
        const uint32_t at = offset + i;
        const uint8_t mask = uint8_t(1u << (at % 8));
        buffer[at / 8] = (bits >> i) & 1 ? uint8_t(buffer[at / 8] | mask) : uint8_t(buffer[at / 8] & ~mask);
    }
}

// Needs five readable bytes. The result is always true; whether the device had a word to give is
// told by valid alone. Example: bytes 07 00 00 00 00 have both flags set and give word 1.
bool FIDQ_ENGINE::extract_sdm_response_data(const uint8_t* captured, uint32_t& word, bool& last, bool& valid)
{
    uint64_t bits = 0;
    for (uint32_t k = 0; k < 5; ++k)
        bits |= uint64_t(captured[k]) << (8 * k);
    valid = (bits & 1) != 0;
    last = (bits & 2) != 0;
    // The cast drops what lies above bit 33, so the six spare bits of the fifth byte do not
    // matter.
    word = uint32_t(bits >> 2);
    return true;
}

// Sends the header and then the data, one scan per word. The length in the header is the caller's
// and is not derived from data, so the two must be kept in step.
bool FIDQ_ENGINE::send_sdm_command_packet(uint32_t device, uint32_t tag, const std::vector<uint32_t>& data, uint32_t a,
                                          uint32_t b, uint32_t length, uint32_t command)
{
    if (!access_japi_ir(PGM_INSTR_NAME(57), device))
        return false;
    std::vector<std::pair<uint32_t, uint32_t>> words{{buid_sdm_command_header(a, b, length, command), tag}};
    for (uint32_t word : data)
        words.emplace_back(word, tag);
    // Tag 1 marks words with more to follow and 2 the closing one. A header with one data word
    // goes out as 1, 2; a header alone goes out as 2. Other tags, such as the 3 of check_sdm_sync,
    // stay on every word.
    if (tag == 1)
        words.back().second = 2;
    for (const auto& [word, word_tag] : words)
    {
        uint8_t write[5] = {}, read[5] = {};
        buid_sdm_command_packet(word_tag, word, write, 0);
        if (!access_japi_dr(device, MAILBOX_BITS, MAILBOX_BITS, write, MAILBOX_BITS, read))
            return false;
    }
    return true;
}

// True means that the scans worked, not that the response is complete: when the tries run out,
// words may be empty or cut short. Callers therefore check the number of words before they index
// them.
bool FIDQ_ENGINE::receive_sdm_response_packet(uint32_t device, std::vector<uint32_t>& words)
{
    access_japi_ir(PGM_INSTR_NAME(58), device);
    words.clear();
    // These starting values only let the loop begin; the first scan overwrites both.
    bool valid = true, last = false;
    for (uint32_t tries = RECEIVE_TRIES; !(valid && last) && tries > 0;)
    {
        uint8_t read[5] = {};
        if (!access_japi_dr(device, MAILBOX_BITS, MAILBOX_BITS, nullptr, MAILBOX_BITS, read))
            return false;
        uint32_t word = 0;
        extract_sdm_response_data(read, word, last, valid);
        if (!valid)
        {
            --tries;
            m_japi_engine->delay(1);
            continue;
        }
        // Checked before the word is stored, so 256 words are accepted and a 257th fails the
        // receive.
        if (words.size() == MAX_RESPONSE_WORDS)
        {
            fidq_common_msg_debug("The response of device %u does not end", device + 1);
            return false;
        }
        words.push_back(word);
    }
    return true;
}

// The size test comes first and keeps the index in range for a device without a hub record.
bool FIDQ_ENGINE::mailbox_open(uint32_t device)
{
    const bool opened = device < m_sld_info.size() && m_sld_info[device].japi_device_opened;
    FIDQ_ENGINE_ASSERT_TEXT(opened, "m_sld_info[active].japi_device_opened == true");
    return opened;
}

// Reads and drops words until a scan brings an invalid one, which means the queue is empty. The
// last flag is ignored, since several old responses may be waiting. Without this, a later receive
// could take an old response for its own.
bool FIDQ_ENGINE::flush_sdm_response_fifo(uint32_t device)
{
    if (!mailbox_open(device))
        return false;
    access_japi_ir(PGM_INSTR_NAME(58), device);
    for (uint32_t drained = 0; drained < MAX_FLUSH_WORDS; ++drained)
    {
        uint8_t read[5] = {};
        if (!access_japi_dr(device, MAILBOX_BITS, MAILBOX_BITS, nullptr, MAILBOX_BITS, read))
            return false;
        uint32_t word = 0;
        bool last = false, valid = false;
        extract_sdm_response_data(read, word, last, valid);
        if (!valid)
            return true;
    }
    fidq_common_msg_debug("The response queue of device %u does not empty", device + 1);
    return false;
}

// Proves that commands and responses belong together: the device must send back a number picked at
// random for this call, which a response left from earlier would hardly contain.
bool FIDQ_ENGINE::check_sdm_sync(uint32_t device)
{
    if (!mailbox_open(device))
        return false;
    const uint32_t number = uint32_t(m_manager->m_randomizer.get_rand());
    std::vector<uint32_t> response;
    bool ok = send_sdm_command_packet(device, 3, {}, 0, 0, 0, 0);
    // Each receive clears the list, so after the chain response holds only the answer to the
    // numbered command. A failure skips the rest of the chain.
    ok = ok && send_sdm_command_packet(device, 1, {}, 0, 0, 0, 0) && receive_sdm_response_packet(device, response);
    ok = ok && send_sdm_command_packet(device, 1, {number}, 15, 0, 1, 1) &&
         receive_sdm_response_packet(device, response);
    if (!ok || response.empty())
    {
        fidq_common_msg_debug("No Respond");
        return false;
    }
    // Word 0 is the answer's header; the echoed number follows it.
    if (response.size() < 2 || response[1] != number)
    {
        fidq_common_msg_debug("Synchronization failed");
        return false;
    }
    return true;
}

bool FIDQ_ENGINE::check_confdone(const std::vector<uint32_t>& words)
{
    if (words.empty())
    {
        fidq_common_msg_debug("SDM no response");
        return false;
    }
    // Shorter answers carry no CONF_DONE.
    if (words.size() < CONFIG_STATUS_WORDS)
    {
        fidq_common_msg_debug("The firmware is not loaded");
        return false;
    }
    const bool done = (words[4] & 1) != 0;
    fidq_common_msg_debug("CONF_DONE status: %d", int(done));
    return done;
}

bool FIDQ_ENGINE::sdm_read_config_status(uint32_t device)
{
    bool answered = false;
    return sdm_read_config_status(device, answered);
}

// Here answered separates a device that replied "not configured" from one that gave no usable
// reply: both return false, but only the first sets it.
bool FIDQ_ENGINE::sdm_read_config_status(uint32_t device, bool& answered)
{
    std::vector<uint32_t> response;
    const bool sent = send_sdm_command_packet(device, 1, {}, 0, 0, 0, CONFIG_STATUS);
    const bool received = sent && receive_sdm_response_packet(device, response);
    answered = received && response.size() >= CONFIG_STATUS_WORDS;
    return received && check_confdone(response);
}

// Sector, frame, bit, corrected and type are written only when an error is present; otherwise they
// keep the caller's values. Example: words[2] 0x00030000 and words[3] 0x30005012 give sector 3,
// frame 0x012, bit 0x005, corrected, type 1.
bool FIDQ_ENGINE::extract_seu_error(const std::vector<uint32_t>& words, uint32_t& sector, uint32_t& frame,
                                    uint32_t& bit, bool& corrected, uint32_t& queued, uint8_t& type)
{
    if (words.empty())
    {
        fidq_common_msg_debug("SDM no response");
        return false;
    }
    queued = words.size() >= 2 ? words[1] : 0;
    // An error needs its sector and location words too.
    if (words.size() < 2 || (queued != 0 && words.size() < 4))
    {
        fidq_common_msg_debug("The firmware is not loaded");
        return false;
    }
    // An empty queue is a success; the caller tells it from a found error by queued being 0.
    if (queued == 0)
    {
        fidq_common_msg_debug("No Error is found");
        return true;
    }
    sector = (words[2] >> 16) & 0xFF;
    frame = words[3] & 0xFFF;
    bit = (words[3] >> 12) & 0xFFF;
    corrected = ((words[3] >> 28) & 1) != 0;
    const uint32_t code = words[3] >> 29;
    // Codes other than 1 and 2 become 0, which print_one_error shows with an empty type text.
    type = code == 1 || code == 2 ? uint8_t(code) : 0;
    return true;
}

// Fetches one error per round. The count in each answer includes the error it delivers, so with
// three waiting the rounds see 3, 2 and 1, and the loop ends at 1 without another command. Errors
// recorded before a failing round stay recorded.
bool FIDQ_ENGINE::read_sdm_seu_error(uint32_t device)
{
    fidq_common_msg_debug("Reading SEU Data...");
    update_error_info(device, 0xFFFFFFFF, 0, 0, 0, 0, false, "");
    bool result = true;
    for (uint32_t round = 0; round < MAX_SEU_ROUNDS; ++round)
    {
        std::vector<uint32_t> response;
        uint32_t sector = 0, frame = 0, bit = 0, queued = 0;
        bool corrected = false;
        uint8_t type = 0;
        const bool flushed = flush_sdm_response_fifo(device);
        const bool sent = flushed && send_sdm_command_packet(device, 1, {}, 0, 0, 0, READ_SEU);
        const bool received = sent && receive_sdm_response_packet(device, response);
        result = result && received && extract_seu_error(response, sector, frame, bit, corrected, queued, type);
        if (!result || queued == 0)
            return result;
        update_error_info(device, frame, bit, sector, type, 0, corrected, "");
        if (queued == 1)
            return true;
    }
    fidq_common_msg_debug("The error queue of device %u does not empty", device + 1);
    return false;
}

// The two data words use the layout extract_seu_error reads back: frame 0x12 and bit 5 make
// 0x5012. Frame must stay below 0x1000, or the sum carries into the bit number.
bool FIDQ_ENGINE::send_sdm_seu_error_injection(uint32_t device, uint32_t sector, uint32_t frame, uint32_t bit)
{
    std::vector<uint32_t> response;
    const bool ok = flush_sdm_response_fifo(device) &&
                    send_sdm_command_packet(device, 1, {sector << 16, frame + (bit << 12)}, 0, 0, 2, INJECT_SEU) &&
                    receive_sdm_response_packet(device, response);
    // No message is posted for a failed transfer or an empty answer; only a refusal by the device
    // is reported with its code.
    if (!ok || response.empty())
        return false;
    // A refusal fails the injection: reporting it made would be a lie.
    if (response[0] != 0)
    {
        fidq_common_msg_debug("Error is not injected");
        char text[160];
        std::snprintf(text, sizeof(text),
                      "Device %u refused the injection of an error at sector 0x%.4X, frame 0x%.4X, bit 0x%.4X "
                      "(answer code %u): the error is not injected",
                      device + 1, sector, frame, bit, response[0]);
        fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(text));
        return false;
    }
    fidq_common_msg_debug("Error is injected");
    return true;
}
