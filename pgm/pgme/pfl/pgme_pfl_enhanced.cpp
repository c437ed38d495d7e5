// Programming through the loader IP's state machine: the host streams the
// words into the IP's FIFO with idle clocks between them, the IP runs the
// flash's command cycles and answers a 3-bit status once a block. A block
// whose status is FULL, ERROR or late is erased and written again with a
// longer delay between buffers or words; delays that keep failing become
// the defaults of the blocks after it.
#include "pgme_pfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_pfl_compare.h"

#include "genutil.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr unsigned ADDRESS_INSTRUCTION = 11;
constexpr unsigned STATUS_TIMEOUT_S = 60;
constexpr uint64_t FULL_BIT = 4;
constexpr uint64_t DONE_BIT = 2;
constexpr uint64_t ERROR_BIT = 1;

// Idle clocks of a delay: a multiple of 8 gets 10 more (10 for no delay).
unsigned delay_clocks(unsigned delay_us, unsigned clock_mhz)
{
    const unsigned clocks = delay_us * clock_mhz;
    return clocks % 8 == 0 ? clocks + 10 : clocks;
}

uint64_t little_endian_word(const uint8_t* bytes, uint32_t n_bytes)
{
    uint64_t word = 0;
    for (uint32_t b = 0; b < n_bytes; ++b)
        word |= uint64_t(bytes[b]) << (8 * b);
    return word;
}

}  // namespace

// The configuration word and buffer command word of the flash (g18: the
// 0x0200 set's 0xE9 buffers).
PGME_PFL_ALGORITHM::FIFOSM_PARAMETERS PGME_PFL_ALGORITHM::fifosm_parameters(bool g18) const
{
    const PGME_PFL_FLASH_CONFIG& flash = current();
    FIFOSM_PARAMETERS p;
    const bool amd = flash.command_set == CMD_AMD && !g18;
    p.amd = amd;
    p.g18 = g18;
    p.word_mode = !g18 && flash.mode == MOD_WORD;
    const uint32_t per_buffer = flash.buffer_size / (flash.data_width / 8);
    const bool numonyx_set = m_numonyx && !m_instant_block_lock;
    if (p.word_mode)
    {
        p.write_count = 2;
        p.extra_write_count = amd ? 3 : 0;
    }
    else
    {
        p.write_count = per_buffer + (amd ? 5 : 3);
        p.buffer_command = (g18 ? 0xE9 : amd ? 0x25 : 0xE8) | (per_buffer - 1) << 8;
    }
    const bool cfi_bit = g18 || (!amd && !numonyx_set);
    const bool numonyx_bit = g18 || numonyx_set;
    p.config = (p.write_count & 0xFF) | (p.extra_write_count & 3) << 8 | uint32_t(cfi_bit) << 10 |
               uint32_t(p.word_mode) << 11 | uint32_t(numonyx_bit) << 12 | (m_extra_clk & 3) << 13;
    return p;
}

unsigned PGME_PFL_ALGORITHM::enhanced_program(unsigned position, bool)
{
    return run_state_machine(position, false);
}

unsigned PGME_PFL_ALGORITHM::enhanced_g18_program(unsigned position)
{
    return run_state_machine(position, true);
}

bool PGME_PFL_ALGORITHM::enter_state_machine(const FIFOSM_PARAMETERS& p)
{
    pgme_msg_debug("entering state-machine-mode");
    const unsigned config_bits = m_ip_version >= 8 ? 15 : m_ip_version >= 6 ? 13 : 12;
    uint8_t config[8] = {}, buffer[8] = {};
    for (unsigned b = 0; b < 4; ++b)
    {
        config[b] = uint8_t(p.config >> (8 * b));
        buffer[b] = uint8_t(p.buffer_command >> (8 * b));
    }
    if (!shift_ip_instruction(m_node, 31) || !shift_ip_instruction(m_node, 1) || !shift_ip_instruction(m_node, 13) ||
        pfl_node_access_dr(m_node, config_bits, config, nullptr) != SLD_NO_ERROR)
        return false;
    return p.word_mode || (shift_ip_instruction(m_node, 12) &&
                           pfl_node_access_dr(m_node, m_ip_version >= 6 ? 32 : 16, buffer, nullptr) == SLD_NO_ERROR);
}

void PGME_PFL_ALGORITHM::leave_state_machine()
{
    reset_flags();
    pgme_msg_debug("exiting state-machine-mode");
    shift_ip_instruction(m_node, 15);
    sld_node_flush(m_node);
}

// The delay between buffers (or words) of attempt k, and the default it
// moves to once the shorter ones kept failing.
unsigned PGME_PFL_ALGORITHM::fifosm_delay(FIFOSM_ATTEMPTS& attempts, unsigned k) const
{
    const unsigned typical = current().typ_pgm_time_us, maximum = current().limit_pgm_time_us;
    if (!attempts.typical_default && attempts.typical_uses >= unsigned(m_settings.fifosm_second_attempts))
    {
        attempts.typical_default = true;
        pgme_msg_debug("%d or more previous blocks programming attempts using no delay failed, typical delay is used "
                       "as default value",
                       m_settings.fifosm_second_attempts);
    }
    if (!attempts.maximum_default && attempts.maximum_uses >= unsigned(m_settings.fifosm_third_attempts))
    {
        attempts.maximum_default = true;
        pgme_msg_debug("%d or more previous blocks programming attempts using typical delay failed, maximum delay is "
                       "used as default value",
                       m_settings.fifosm_third_attempts);
    }
    unsigned delay = 0;
    if (attempts.maximum_default)
        delay = k * maximum;
    else if (attempts.typical_default)
        delay = k == 1 ? typical : (k - 1) * maximum;
    else
        delay = k == 1 ? 0 : k == 2 ? typical : (k - 2) * maximum;
    attempts.typical_uses += delay == typical ? 1 : 0;
    attempts.maximum_uses += delay == maximum ? 1 : 0;
    return delay;
}

// The block's words from `from` to `to` (whole buffers in buffer mode): a
// start inside a write buffer is written word by word up to the buffer's
// end. Counts the units written for the status phase's poll limit.
bool PGME_PFL_ALGORITHM::stream_block(const FIFOSM_PARAMETERS& p, const uint8_t* bytes, uint32_t from, uint32_t to,
                                      unsigned delay, unsigned& units)
{
    const PGME_PFL_FLASH_CONFIG& flash = current();
    const uint32_t word_bytes = flash.data_width / 8;
    const bool amd = p.amd;
    uint32_t at = from;
    if (p.word_mode || at % flash.buffer_size != 0)
    {
        const uint32_t end = p.word_mode ? to : std::min(to, (at / flash.buffer_size + 1) * flash.buffer_size);
        if (!stream_words(p, bytes + (at - from), end - at, delay, !p.word_mode))
            return false;
        units += (end - at) / word_bytes;
        at = end;
    }
    unsigned idle = 0;
    if (m_fast_cable)
        idle += flash.buffer_size * 192 * (m_extra_clk == 2 ? 3 : m_extra_clk == 3 ? 4 : 2) / 2;
    idle += delay_clocks(delay, m_cable_clock_mhz);
    // Each buffer (its opening instructions, its words, the commit and the
    // wait after it) is one node sequence. Buffers that start from the same
    // IP instruction have the same steps but for their words: those are
    // written into the kept steps.
    std::optional<int> kept_from;
    for (; at < to; at += flash.buffer_size, ++units)
    {
        const uint8_t* words = bytes + (at - from);
        if (kept_from == m_last_ip_instruction)
        {
            rewrite_buffer_words(words, flash.buffer_size);
            if (sld_node_sequence(m_node, m_steps.data(), unsigned(m_steps.size())) != SLD_NO_ERROR)
                return false;
            continue;
        }
        const int first_instruction = m_last_ip_instruction;
        begin_sequence();
        const bool opened = (!amd || (shift_ip_instruction(m_node, 3) && shift_ip_instruction(m_node, 4))) &&
                            shift_ip_instruction(m_node, 6) && shift_ip_instruction(m_node, 7) &&
                            shift_ip_instruction(m_node, 5);
        const uint8_t commit = 1;
        const bool planned = opened && send_fifo_words(p, words, flash.buffer_size, false, 0) &&
                             shift_ip_instruction(m_node, amd ? 9 : 8) &&
                             pfl_node_access_dr(m_node, 1, &commit, nullptr, idle) == SLD_NO_ERROR;
        if (!end_sequence(m_node) || !planned)
            return false;
        kept_from = first_instruction;
    }
    return true;
}

bool PGME_PFL_ALGORITHM::stream_words(const FIFOSM_PARAMETERS& p, const uint8_t* bytes, uint32_t n, unsigned delay,
                                      bool misaligned)
{
    const bool sent = p.amd ? shift_ip_instruction(m_node, 3) && shift_ip_instruction(m_node, 4) &&
                                shift_ip_instruction(m_node, 14) && shift_ip_instruction(m_node, 5)
                          : shift_ip_instruction(m_node, 5);
    if (!sent)
        return false;
    unsigned idle = delay_clocks(delay, m_cable_clock_mhz);
    if (misaligned)
        idle += delay_clocks(100, m_cable_clock_mhz);
    if (m_fast_cable)
        idle += m_extra_clk == 2 ? 3600 : m_extra_clk == 3 ? 4800 : 2400;
    return send_fifo_words(p, bytes, n, true, idle);
}

// FIFO words (data shifted left by one): with commands, each word after its
// program command (command × 2 + 1) and idle clocks; a buffer's words with
// bit 0 set on the last.
bool PGME_PFL_ALGORITHM::send_fifo_words(const FIFOSM_PARAMETERS& p, const uint8_t* bytes, uint32_t n,
                                         bool with_commands, unsigned idle)
{
    const unsigned width = current().data_width;
    const uint32_t word_bytes = width / 8;
    auto scan = [&](uint64_t value) {
        uint8_t out[8];
        for (unsigned b = 0; b < 8; ++b)
            out[b] = uint8_t(value >> (8 * b));
        return pfl_node_access_dr(m_node, width + 1, out, nullptr) == SLD_NO_ERROR;
    };
    if (!with_commands)
        return send_buffer_words(bytes, n);
    // The g18 set's words always take 0x40.
    const uint64_t command = uint64_t(p.g18 ? 0x40 : program_command()) * 2 + 1;
    for (uint32_t at = 0; at < n; at += word_bytes)
        if (!scan(command) || !scan(little_endian_word(bytes + at, word_bytes) << 1) || sld_node_rti(m_node, idle) != SLD_NO_ERROR)
            return false;
    return true;
}

// A buffer's FIFO words, bit 0 set on the last: each word's 2 idle clocks
// and the next one's extra clocks are one run between two scans, the
// clocks a call per word gives.
bool PGME_PFL_ALGORITHM::send_buffer_words(const uint8_t* bytes, uint32_t n)
{
    const unsigned width = current().data_width;
    const uint32_t word_bytes = width / 8;
    const uint32_t words = (n + word_bytes - 1) / word_bytes;
    const unsigned extra = m_fast_cable ? m_extra_clk : 0;
    if (words != 0 && m_fast_cable && node_rti(m_node, extra) != SLD_NO_ERROR)
        return false;
    m_word_steps.clear();
    for (uint32_t w = 0; w < words; ++w)
    {
        const uint64_t word = fifo_buffer_word(bytes, w, words);
        uint8_t in[8];
        for (unsigned b = 0; b < 8; ++b)
            in[b] = uint8_t(word >> (8 * b));
        if (w != 0 && node_rti(m_node, 2 + extra) != SLD_NO_ERROR)
            return false;
        m_word_steps.push_back(m_steps.size());
        if (node_dr(m_node, width + 1, in, nullptr) != SLD_NO_ERROR)
            return false;
    }
    return words == 0 || node_rti(m_node, 2) == SLD_NO_ERROR;
}

uint64_t PGME_PFL_ALGORITHM::fifo_buffer_word(const uint8_t* bytes, uint32_t w, uint32_t words) const
{
    const uint32_t word_bytes = current().data_width / 8;
    return little_endian_word(bytes + size_t(w) * word_bytes, word_bytes) << 1 | (w + 1 == words ? 1 : 0);
}

// The kept sequence's word scans take another buffer's words, as
// send_buffer_words planned them (each word's bits that its scan shifts).
void PGME_PFL_ALGORITHM::rewrite_buffer_words(const uint8_t* bytes, uint32_t n)
{
    const uint32_t word_bytes = current().data_width / 8;
    const uint32_t words = (n + word_bytes - 1) / word_bytes;
    const unsigned bits = current().data_width + 1;
    const uint64_t mask = bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    for (uint32_t w = 0; w < words; ++w)
        m_steps[m_word_steps[w]].value = fifo_buffer_word(bytes, w, words) & mask;
}

// The IP's 3-bit status until DONE, FULL or ERROR, within the poll limit
// and 60 s; true when DONE came alone.
bool PGME_PFL_ALGORITHM::fifosm_status(unsigned units)
{
    pgme_msg_debug("synchronizing and checking status");
    if (!shift_ip_instruction(m_node, 10))
        return false;
    const uint64_t maximum = std::max(1u, current().limit_pgm_time_us);
    const uint64_t limit = m_settings.fifosm_overwrite_read_status
                               ? uint64_t(std::max(0, m_settings.fifosm_read_status))
                               : maximum * m_cable_clock_mhz * std::max(1u, units) / 8;
    GEN_STOPWATCH watch;
    watch.reset();
    watch.start();
    uint64_t polls = 0;
    uint64_t status = 0;
    for (; polls <= limit && watch.lap_sec() <= STATUS_TIMEOUT_S && !stop_requested(); ++polls)
    {
        if (!status_poll(m_node, 3, status))
            return false;
        if ((status & (FULL_BIT | DONE_BIT)) != 0)
            break;
    }
    watch.stop();
    for (const auto& [bit, name] : {std::pair{FULL_BIT, "FULL_BIT"}, {DONE_BIT, "DONE_BIT"}, {ERROR_BIT, "ERROR_BIT"}})
        if ((status & bit) != 0)
            pgme_msg_debug("%s == 1", name);
    if ((status & FULL_BIT) != 0)
        pgme_msg_debug("error: PGME_PFL_FIFOSM_FULL, scfifo is overloaded, operation aborted");
    else if ((status & (DONE_BIT | ERROR_BIT)) == (DONE_BIT | ERROR_BIT))
        pgme_msg_debug("error: PGME_PFL_FIFOSM_ERROR, programming operation failed with error");
    else if ((status & DONE_BIT) != 0)
        pgme_msg_debug("programming operation is successful");
    else
        pgme_msg_debug("error: PGME_PFL_TIMEOUT, programming operation time out (%ds)", int(STATUS_TIMEOUT_S));
    pgme_msg_debug("status register is polled %d times (maximum is %d times)", int(polls), int(limit));
    return (status & (FULL_BIT | DONE_BIT | ERROR_BIT)) == DONE_BIT;
}

// One block's data, written again after an erase while its status fails.
bool PGME_PFL_ALGORITHM::program_block_by_fifo(const FIFOSM_PARAMETERS& p, FIFOSM_ATTEMPTS& attempts,
                                               const uint8_t* bytes, uint32_t block, uint32_t from, uint32_t to)
{
    const unsigned retries = unsigned(std::max(0, m_settings.fifosm_n_retry));
    for (unsigned k = 1;; ++k)
    {
        if (stop_requested())
            return false;
        const unsigned delay = fifosm_delay(attempts, k);
        if (k > 1)
        {
            pgme_msg_debug("exiting state-machine-mode");
            m_flash_address[m_position] = block / 2;
            if (!shift_ip_instruction(m_node, 15) || single_block_erase(m_node) != 0)
                return false;
            pgme_msg_debug("entering state-machine-mode");
            if (!shift_ip_instruction(m_node, 1))
                return false;
            pgme_msg_debug("reprogramming attempt %d, using delay of %dus (typical delay attempts=%d, maximum delay "
                           "attempts=%d)",
                           int(k - 1), int(delay), int(attempts.typical_uses), int(attempts.maximum_uses));
        }
        else
            pgme_msg_debug("programming block 0x%08X: block size 0x%X, using delay of %dus", unsigned(block),
                           unsigned(to - from), int(delay));
        m_flash_address[m_position] = from / 2;
        unsigned units = 0;
        const bool streamed = set_address(m_node, PGME_ALL_DEVICES, ADDRESS_INSTRUCTION) &&
                              shift_ip_instruction(m_node, 1) && stream_block(p, bytes, from, to, delay, units);
        if (!streamed)
            return false;
        if (p.amd)
        {
            pgme_msg_debug("issuing unlock bypass reset command");
            if (!shift_flash_instruction(m_node, 0x90) || !shift_flash_instruction(m_node, 0x00))
                return false;
        }
        if (fifosm_status(units))
            return true;
        if (k >= retries + 1)
        {
            pgme_msg_debug("reprogramming attempt(s) failed");
            return false;
        }
    }
}

unsigned PGME_PFL_ALGORITHM::run_state_machine(unsigned position, bool g18)
{
    PGME_PFL_FLASH_CONFIG& flash = current();
    if (flash.limit_pgm_time_us == 0)
        flash.limit_pgm_time_us = 2 * flash.typ_pgm_time_us;
    set_percent_complete_size(0, 100);
    const IMAGE image = image_of(position);
    if (!has_data(image, position))
        return 0;
    log_device_line("programming", position);
    const FIFOSM_PARAMETERS p = fifosm_parameters(g18);
    if (!enter_state_machine(p))
        return leave_state_machine(), 0;
    const uint32_t word_bytes = flash.data_width / 8;
    const uint32_t unit = p.word_mode ? word_bytes : flash.buffer_size;
    FIFOSM_ATTEMPTS attempts;
    std::vector<uint8_t> block;
    bool ok = true;
    for (uint64_t a = block_start_at(image.first); ok && a < image.end;)
    {
        uint32_t next = 0;
        if (!next_block(a, next))
            return leave_state_machine(), 0;
        // From the block's first byte of the file, aligned to a word, to
        // its last that is not blank, in whole buffers from the first whole one.
        const uint32_t from = uint32_t(std::max<uint64_t>(a, image.first) / word_bytes * word_bytes);
        block.resize(next - from);
        image.copy(from, uint32_t(next - from), block.data());
        const uint32_t data = BytesNotOnes(block.data(), uint32_t(block.size()));
        uint32_t to = from + data;
        const uint32_t first_whole = (from + unit - 1) / unit * unit;
        to = to <= first_whole ? (to + word_bytes - 1) / word_bytes * word_bytes
                               : std::min<uint32_t>(next, (to - first_whole + unit - 1) / unit * unit + first_whole);
        if (data != 0 && set_active_device(uint32_t(a), PGM_OP_PROGRAM, position, false, false))
            ok = program_block_by_fifo(p, attempts, block.data(), uint32_t(a), from, to);
        a = next;
        progress_to(a, image);
    }
    leave_state_machine();
    return ok ? n_active(PGM_OP_PROGRAM, false, false, position) : 0;
}
