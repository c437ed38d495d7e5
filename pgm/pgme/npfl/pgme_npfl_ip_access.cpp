// The NAND flash loader's node scans and the NAND cycles and sequences
// sent through it: instructions, command, address and data cycles, the
// information word, status polling, block erase and bulk reads.
#include "pgme_npfl_algorithm.h"
#include "pgme_npfl_ecc.h"

#include "pgme_msgs.h"

#include "genutil.h"

#include <algorithm>

namespace {

// Turns NAND operations into scans of the loader's node. An instruction chooses what the next data
// scans mean (command, address, write, read, header or information), and m_last_ip_instruction
// saves the scan when it is already current. Address cycles are first worked out into
// m_address_cycles and then sent by the read, program and erase sequences, so the definition must
// come before them. Scans are queued, and captured bits count only after a flush, which the read
// methods do themselves. A failed scan comes back as false and ends the sequence in most callers.
constexpr unsigned IR_BIAS = 16;
// The loader's instruction codes before the bias is added. release_hub uses 15 as "nothing sent
// yet", so a new code must not take that value.
constexpr unsigned IP_END = 0;
constexpr unsigned IP_INFO = 1;
constexpr unsigned IP_WRITE = 2;
constexpr unsigned IP_READ = 3;
constexpr unsigned IP_COMMAND = 4;
constexpr unsigned IP_ADDRESS = 5;
constexpr unsigned IP_HEADER = 6;
// Sixteen bits of configuration and, on top, bit 16 for the granted access to the flash.
constexpr unsigned INFO_BITS = 17;
constexpr uint32_t INFO_GRANTED = 1u << 16;
constexpr unsigned SMALL_PAGE_WAIT_US = 15;
constexpr unsigned ERASE_WAIT_US = 3000;
constexpr unsigned long READY_TIMEOUT_MS = 2000;
constexpr unsigned long ACCESS_TIMEOUT_MS = 60000;
constexpr unsigned long ACCESS_POLL_MS = 500;
// Bits of the NAND status register. Bit 7 is set when the flash is not protected, so a zero there
// is the bad case, the reverse of the failure bit 0.
constexpr uint32_t STATUS_NOT_PROTECTED = 0x80;
constexpr uint32_t STATUS_READY = 0x40;
constexpr uint32_t STATUS_REWRITE = 0x08;
constexpr uint32_t STATUS_FAILED = 0x01;
constexpr unsigned HEADER_SCAN_IDLE = 133;
// The header's 4 bytes hold two bits for each of 16 chunks, and 16 chunks of 32 words make 512
// words.
constexpr uint32_t SECTOR_WORDS = 512;
constexpr uint32_t CHUNK_WORDS = 32;

bool node_ok(SLD_ERROR code)
{
    return code == SLD_NO_ERROR;
}

}  // namespace

void PGME_NPFL_ALGORITHM::decode_sld_error(SLD_ERROR code) const
{
    pgme_decode_sld_error(code);
}

bool PGME_NPFL_ALGORITHM::sld_delay(SLD_NODE_HANDLE node, unsigned microseconds)
{
    const SLD_ERROR code = sld_node_delay(node, microseconds);
    decode_sld_error(code);
    return node_ok(code);
}

bool PGME_NPFL_ALGORITHM::shift_ip_instruction(SLD_NODE_HANDLE node, unsigned code)
{
    // Holds only as long as nothing else loads this node's instruction register; whoever reopens
    // the node must invalidate the remembered code, as release_hub does.
    if (code == m_last_ip_instruction)
        return true;
    m_last_ip_instruction = code;
    // The node's register takes the code plus 16, so the read instruction 3 goes out as 19; the
    // remembered code is the one without the bias.
    return node_scan(node, SLD_NODE_STEP::IR, 0, code + IR_BIAS, nullptr);
}

// On the wire what a single scan call and an idle call queue (the same hub
// addressing and user instructions), at the cost of one call: a page takes
// a dozen cycles and tens of status polls.
bool PGME_NPFL_ALGORITHM::node_scan(SLD_NODE_HANDLE node, SLD_NODE_STEP::KIND kind, unsigned bits, uint64_t value,
                                    uint8_t* out)
{
    // The scan is followed by one idle clock. Nothing is flushed here, so reads that need their
    // bits at once use sld_node_sequence_flush instead.
    const SLD_NODE_STEP steps[2] = {{kind, bits, value, out}, {SLD_NODE_STEP::RTI, 0, 1, nullptr}};
    return node_ok(sld_node_sequence(node, steps, 2));
}

bool PGME_NPFL_ALGORITHM::shift_data_word(SLD_NODE_HANDLE node, uint32_t word, unsigned bits)
{
    return node_scan(node, SLD_NODE_STEP::DR, bits, word, nullptr);
}

// count bus words laid out little-endian from words, as one stream: the
// scans and idle clocks as many shift_data_word calls give.
bool PGME_NPFL_ALGORITHM::shift_data_words(SLD_NODE_HANDLE node, const uint8_t* words, uint32_t count)
{
    // No words means nothing is sent and counts as success.
    return count == 0 ||
           (node_ok(sld_node_access_dr_write_stream(node, count, m_nand_bus_width, 1, words, m_nand_bus_width / 8)) &&
            node_ok(sld_node_rti(node, 1)));
}

bool PGME_NPFL_ALGORITHM::shift_flash_command_instruction(SLD_NODE_HANDLE node, unsigned command)
{
    // The byte goes out at full bus width, so on a 16-bit bus the upper half is 0. The command
    // instruction stays current afterwards, and a data or address cycle has to select its own.
    return shift_ip_instruction(node, IP_COMMAND) && shift_data_word(node, command, m_nand_bus_width);
}

bool PGME_NPFL_ALGORITHM::shift_flash_address_byte_value(SLD_NODE_HANDLE node, unsigned value)
{
    return shift_ip_instruction(node, IP_ADDRESS) && shift_data_word(node, value, m_nand_bus_width);
}

bool PGME_NPFL_ALGORITHM::shift_flash_address_value(SLD_NODE_HANDLE node, unsigned cycles)
{
    if (cycles == 0 || cycles > 4)
    {
        PGME_INTERNAL_ERROR("address_cycle > 0 && address_cycle <= 4");
        return false;
    }
    if (!shift_ip_instruction(node, IP_ADDRESS))
        return false;
    // Four cycles send column and row. Fewer send the row alone, as an erase needs: it starts at
    // index 1 on a small-page part and at index 2 on a large-page part.
    const unsigned first = cycles == 4 ? 0 : m_nand_small_page ? 1 : 2;
    for (unsigned i = 0; i < cycles; ++i)
        if (first + i > 3 || !shift_data_word(node, m_address_cycles[first + i], m_nand_bus_width))
            return false;
    return true;
}

// Fills the cycles that a later shift_flash_address_value sends; they stay in place, so a sequence
// can be sent again without computing them anew. The page is ORed into the row, so it must be
// below 32 on small-page and below 64 on large-page parts.
void PGME_NPFL_ALGORITHM::nand_address_cycle_definition(uint32_t block, uint32_t page, uint32_t column)
{
    m_address_cycles[0] = column & 0xFF;
    if (m_nand_small_page)
    {
        // 32 pages a block and three row cycles. Block 1000, page 5 is row 32005 = 0x7D05, sent as
        // 0x05, 0x7D, 0x00. The column has a single cycle, so column 300 is sent as 44 and the
        // second-half pointer command supplies the missing 256.
        m_address_cycles[1] = (page | block * 32) & 0xFF;
        m_address_cycles[2] = (block >> 3) & 0xFF;
        m_address_cycles[3] = (block >> 11) & 0xFF;
    }
    else
    {
        m_address_cycles[1] = (column >> 8) & 0xFF;
        // 64 pages a block and two row cycles, enough for blocks 0 to 1023. Block 1000, page 5 is
        // row 64005 = 0xFA05, sent as 0x05 and 0xFA.
        m_address_cycles[2] = (page | block * 64) & 0xFF;
        m_address_cycles[3] = (block >> 2) & 0xFF;
    }
}

bool PGME_NPFL_ALGORITHM::read_back_flash_byte_data(SLD_NODE_HANDLE node, uint32_t& word)
{
    word = 0;
    // Zeroed because an 8-bit scan fills just the first byte; the second must read as 0 when the
    // word is put together.
    uint8_t out[4] = {};
    const SLD_NODE_STEP steps[2] = {{SLD_NODE_STEP::DR, m_nand_bus_width, 0, out}, {SLD_NODE_STEP::RTI, 0, 1, nullptr}};
    // The flush makes the captured bits available right away, at the price of a round trip for
    // each word. Bulk reads use the stream calls for that reason.
    const bool ok = shift_ip_instruction(node, IP_READ) && node_ok(sld_node_sequence_flush(node, steps, 2));
    word = uint32_t(out[0]) | uint32_t(out[1]) << 8;
    return ok;
}

bool PGME_NPFL_ALGORITHM::read_back_flash_data(SLD_NODE_HANDLE node, unsigned count, uint32_t& value)
{
    if (count == 0 || count > 4)
    {
        PGME_INTERNAL_ERROR("count > 0 && count <= 4");
        return false;
    }
    value = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        uint32_t word = 0;
        if (!read_back_flash_byte_data(node, word))
            return false;
        // First word highest: on an 8-bit bus 0x12 and then 0x34 give 0x1234.
        value |= word << ((count - 1 - i) * m_nand_bus_width);
    }
    return true;
}

bool PGME_NPFL_ALGORITHM::read_back_flash_byte_data_only(SLD_NODE_HANDLE node, unsigned count, uint32_t& value)
{
    value = 0;
    for (unsigned i = 0; i < count && i < 4; ++i)
    {
        uint32_t word = 0;
        if (!read_back_flash_byte_data(node, word))
            return false;
        // Keeps the low byte of each bus word, so an id read over a 16-bit bus packs the same way
        // as over 8 bits.
        value |= (word & 0xFF) << ((count - 1 - i) * 8);
    }
    return count > 0 && count <= 4;
}

// A whole page of one-word scans queued and flushed once.
bool PGME_NPFL_ALGORITHM::read_back_flash_data_buffer(SLD_NODE_HANDLE node, unsigned count, uint8_t* bytes)
{
    if (m_nand_bus_width != 8 && m_nand_bus_width != 16)
    {
        PGME_INTERNAL_ERROR("Invalid Data Bus Width");
        return false;
    }
    shift_ip_instruction(node, IP_READ);
    const SLD_ERROR lock = sld_node_lock_manual(node, 0);
    if (lock != SLD_NO_ERROR && lock != SLD_ALREADY_LOCKED)
        decode_sld_error(lock);
    // Each word's capture straight into its place: a scan writes its own bits only.
    const unsigned word_bytes = m_nand_bus_width / 8;
    // count is in bus words, and bytes must hold count times the word size. The buffer is filled
    // by the flush, so its contents mean nothing when this returns false.
    return node_ok(sld_node_access_dr_stream(node, count, m_nand_bus_width, 1, bytes, word_bytes)) &&
           node_ok(sld_node_rti(node, 1)) && node_ok(sld_node_flush(node));
}

// The page the flash just loaded, through the IP's header of uniform
// 32-word chunks: those chunks are not shifted out. count is a whole page
// with its spare, into bytes as read_back_flash_data_buffer lays them.
bool PGME_NPFL_ALGORITHM::read_back_flash_data_with_header(SLD_NODE_HANDLE node, unsigned count, uint8_t* bytes,
                                                           bool second_half)
{
    if (count != m_nand_single_page_size)
    {
        PGME_INTERNAL_ERROR("count == m_nand_single_page_size");
        return false;
    }
    const SLD_ERROR lock = sld_node_lock_manual(node, 0);
    if (lock != SLD_NO_ERROR && lock != SLD_ALREADY_LOCKED)
        decode_sld_error(lock);
    uint8_t header_bytes[4] = {};
    bool ok = shift_ip_instruction(node, IP_HEADER);
    // Each header byte is captured after 4 * 133 = 532 idle clocks. The bytes arrive with the
    // flush below, which is why the header is put together after it.
    for (unsigned j = 0; ok && j < 4; ++j)
        ok = node_ok(sld_node_rti(node, HEADER_SCAN_IDLE)) && node_ok(sld_node_rti(node, HEADER_SCAN_IDLE)) &&
             node_ok(sld_node_rti(node, HEADER_SCAN_IDLE)) && node_ok(sld_node_rti(node, HEADER_SCAN_IDLE)) &&
             node_ok(sld_node_access_dr(node, 8, nullptr, header_bytes + j));
    if (!ok || !node_ok(sld_node_flush(node)))
        return false;
    const uint32_t header = uint32_t(header_bytes[0]) | uint32_t(header_bytes[1]) << 8 |
                            uint32_t(header_bytes[2]) << 16 | uint32_t(header_bytes[3]) << 24;
    if (m_settings.extended_debug)
        pgme_msg_debug("header_value : 0x%08X", header);
    const unsigned word_bytes = m_nand_bus_width / 8;
    const uint32_t all = m_nand_bus_width == 16 ? 0xFFFF : 0xFF;
    // In each header byte the high nibble flags uniform chunks and the low nibble gives their bit
    // value. All high nibbles set means that all 16 chunks are uniform. With ECC on the page is
    // read regardless, because the codes in the spare are needed.
    const bool uniform = (header & 0xF0F0F0F0u) == 0xF0F0F0F0u;
    m_header_only = uniform && !ecc_on();
    // Covers the spare as well, so a spare that is not read looks erased to the caller.
    std::fill_n(bytes, size_t(count) * word_bytes, uint8_t(0xFF));
    std::vector<uint8_t> captured(size_t(m_nand_page_size) * 4, 0);
    // The page again, its uniform chunks' words as 1-bit scans that move
    // the IP's read position on, the others read; then, with ECC on, the
    // spare with the codes. A page of uniform chunks only needs no read
    // when there is no spare to check.
    if (!m_header_only)
    {
        // Sends the address cycles left from the caller's page read, so nothing may redefine them
        // in between. The read ends with a command or address instruction current, hence the read
        // instruction again.
        if (!nand_flash_read(m_node, second_half, false, false) || !shift_ip_instruction(node, IP_READ))
            return false;
        // A chunk's scans are one stream: no idle clocks between them.
        for (uint32_t w = 0; ok && w < m_nand_page_size; w += CHUNK_WORDS)
        {
            const uint32_t chunk = (w % SECTOR_WORDS) / CHUNK_WORDS;
            // Flags run from the top of each header byte: chunk 0 is bit 7, chunk 5 is bit 8 * 1 +
            // 7 - 1 = 14. A skipped chunk still gets one scan per word, since the scans are what
            // move the read position on.
            const bool skip = ((header >> (8 * (chunk / 4) + 7 - chunk % 4)) & 1) != 0;
            ok = node_ok(sld_node_access_dr_stream(node, std::min(CHUNK_WORDS, m_nand_page_size - w),
                                                   skip ? 1 : m_nand_bus_width, 0, captured.data() + 4 * w, 4));
        }
        if (!ok || !node_ok(sld_node_flush(node)))
            return false;
    }
    for (uint32_t w = 0; w < m_nand_page_size; ++w)
    {
        const uint32_t chunk = (w % SECTOR_WORDS) / CHUNK_WORDS;
        const unsigned bit = 8 * (chunk / 4) + 7 - chunk % 4;
        const bool skip = ((header >> bit) & 1) != 0;
        // The value bit lies four below the flag, bit 10 for chunk 5: set means all ones, clear
        // means zeros. What was captured for a skipped chunk is ignored. On an 8-bit bus the
        // second captured byte is still the 0 it was set to.
        const uint32_t value = skip ? (((header >> (bit - 4)) & 1) != 0 ? all : 0)
                                    : uint32_t(captured[4 * w]) | uint32_t(captured[4 * w + 1]) << 8;
        for (unsigned b = 0; b < word_bytes; ++b)
            bytes[size_t(w) * word_bytes + b] = uint8_t(value >> (8 * b));
    }
    if (m_header_only)
        return true;
    // Must follow the data scans directly: the read position then stands at the first spare word,
    // and no new address is sent.
    return !ecc_on() || read_back_flash_data_buffer(node, m_nand_spare_size, bytes + page_bytes());
}

bool PGME_NPFL_ALGORITHM::reset_nflash()
{
    // Command 0xFF resets the flash; the 1000 us after it let the reset finish before another
    // command.
    return sld_delay(m_node, 100) && shift_flash_command_instruction(m_node, 0xFF) && sld_delay(m_node, 1000);
}

bool PGME_NPFL_ALGORITHM::nand_flash_read(SLD_NODE_HANDLE node, bool second_half, bool spare_area, bool command_only)
{
    // Large-page parts reach the whole page through the column, so 0x00 serves them. On small-page
    // parts the command picks the area: 0x01 the second half, 0x50 the spare, 0x00 the first half;
    // second_half wins if both are asked for.
    const unsigned command = !m_nand_small_page ? 0x00 : second_half ? 0x01 : spare_area ? 0x50 : 0x00;
    const bool sent = shift_flash_command_instruction(node, command);
    if (command_only || !sent)
        return sent;
    // Needs nand_address_cycle_definition to have been called for the wanted page.
    if (!shift_flash_address_value(node, 4))
        return false;
    if (m_nand_small_page)
        return sld_delay(node, SMALL_PAGE_WAIT_US);
    // Large-page parts start loading the page only on the confirming 0x30; small-page parts start
    // after the last address cycle. The wait is fixed, as the ready bit is not polled here.
    return shift_flash_command_instruction(node, 0x30) && sld_delay(node, m_settings.read_dr_delay_us);
}

// Write protection stops an erase or a program, never a read: a
// protected flash is still verified and examined.
bool PGME_NPFL_ALGORITHM::check_status_register(SLD_NODE_HANDLE node, uint32_t& status, bool rewrite_check,
                                                bool reading)
{
    // status holds the last value read when this returns, also on failure, so that callers can
    // report it; it is 0 if the register was never reached.
    status = 0;
    if (!shift_flash_command_instruction(node, 0x70) ||
        !sld_delay(m_node, m_nand_small_page ? SMALL_PAGE_WAIT_US : m_settings.read_dr_delay_us) ||
        !read_back_flash_data(node, 1, status))
        return false;
    // Tested before the ready bit, so a protected flash is refused at once without waiting for the
    // timeout.
    if ((status & STATUS_NOT_PROTECTED) == 0 && !reading)
    {
        // Every block of the flash is protected alike: the operation ends
        // here rather than take one reserved block after another as gone bad.
        if (!m_write_protected)
            pgme_post(MSG_PGME::E::NAND_WRITE_PROTECTED(int(m_nand_position + 1)));
        m_write_protected = true;
        return false;
    }
    const unsigned long start = gen_get_tick_count();
    // The flash keeps giving its status after a single 0x70, so polling is just further reads,
    // with no command or instruction scan between them.
    while ((status & STATUS_READY) == 0)
    {
        if (gen_get_tick_count() - start > READY_TIMEOUT_MS)
        {
            pgme_post_status_failure(int(m_nand_position + 1), true, 0,
                                     reading ? "a page read of its NAND flash" : "a write or erase of its NAND flash");
            return false;
        }
        if (!read_back_flash_data(node, 1, status))
            return false;
    }
    // Advice only: the result does not change, and it is given just for large-page parts with ECC
    // on when the caller asks for it.
    if (ecc_on() && rewrite_check && !m_nand_small_page && (status & STATUS_REWRITE) != 0)
        pgme_post(MSG_PGME::I::JBI_MESSAGE("Device recommends to rewrite"));
    // The failure bit is evaluated after the ready bit has come up, when it speaks for the
    // finished operation.
    return (status & STATUS_FAILED) == 0;
}

bool PGME_NPFL_ALGORITHM::nand_block_erase(uint32_t block)
{
    // An erase addresses a block, so page and column are 0 and the column cycles are not sent:
    // three row cycles for small-page, two for large-page parts.
    nand_address_cycle_definition(block, 0, 0);
    uint32_t status = 0;
    bool ok = shift_flash_command_instruction(m_node, 0x60) &&
              shift_flash_address_value(m_node, m_nand_small_page ? 3 : 2);
    if (ok)
    {
        const bool confirmed = shift_flash_command_instruction(m_node, 0xD0);
        if (confirmed)
            sld_delay(m_node, ERASE_WAIT_US);
        // The status is read even if the confirming command failed, so the debug text below can
        // show it. A failed confirmation still makes the erase fail.
        ok = check_status_register(m_node, status, false) && confirmed;
    }
    if (!ok)
        pgme_msg_debug("The ERASE operation FAILED at block address %d. The Status Register value is 0x%08X.",
                       int(block), status);
    return ok;
}

bool PGME_NPFL_ALGORITHM::get_pfl_info(SLD_NODE_HANDLE node, uint32_t& info, bool wait_for_access)
{
    const unsigned long start = gen_get_tick_count();
    bool scanned = false;
    for (;;)
    {
        if (!shift_ip_instruction(node, IP_INFO))
            return false;
        uint8_t out[4] = {};
        scanned = node_ok(sld_node_access_dr(node, INFO_BITS, nullptr, out)) && node_ok(sld_node_rti(node, 1)) &&
                  node_ok(sld_node_flush(node));
        info = uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16;
        // Ends the wait on the grant, on a failed scan, or after one reading if the caller does
        // not want to wait. info is filled in each case, so such a caller has to look at bit 16
        // itself.
        if ((info & INFO_GRANTED) != 0 || !scanned || !wait_for_access)
            break;
        pgme_post(MSG_PGME::I::DISPLAY_SIID(1, "not ready - waiting for pfl_flash_access_granted to be asserted"));
        // Checked between polls 500 ms apart, so the wait without a grant lasts about a minute
        // before it is given up.
        if (gen_get_tick_count() - start > ACCESS_TIMEOUT_MS)
        {
            pgme_post(MSG_PGME::E::FLASH_ACCESS_TIME_OUT());
            return false;
        }
        gen_sleep_ms(ACCESS_POLL_MS);
    }
    // Catches a last scan that itself took very long: a grant that arrives 61 seconds or more
    // after the start is still treated as a timeout.
    if (gen_get_tick_count() - start >= ACCESS_TIMEOUT_MS + 1000)
    {
        pgme_post(MSG_PGME::E::FLASH_ACCESS_TIME_OUT());
        return false;
    }
    gen_sleep_ms(ACCESS_POLL_MS);
    return scanned;
}

// The page program's set-up: on a small-page part the pointer (second
// half, first half with data, spare area without), then 0x80 and the
// address; each step only after the one before.
bool PGME_NPFL_ALGORITHM::start_page_program(uint32_t block, uint32_t page, uint32_t column, bool half, bool with_data)
{
    // The cycles must be in place before the address is sent below. On success the write
    // instruction is current, so the caller can shift data words directly, and nothing but data
    // may follow until finish_page_program.
    nand_address_cycle_definition(block, page, column);
    if (m_nand_small_page)
    {
        const unsigned pointer = half ? 0x01 : with_data ? 0x00 : 0x50;
        if (!shift_flash_command_instruction(m_node, pointer))
            return false;
    }
    return shift_flash_command_instruction(m_node, 0x80) && shift_flash_address_value(m_node, 4) &&
           shift_ip_instruction(m_node, IP_WRITE);
}

bool PGME_NPFL_ALGORITHM::finish_page_program(uint32_t& status)
{
    status = 0;
    // The 0x10 starts programming of what was shifted in. The status check then waits for ready
    // and returns false on protection, timeout or the failure bit.
    return shift_flash_command_instruction(m_node, 0x10) && check_status_register(m_node, status, false);
}

// The spare words carrying the page's codes, under the write instruction
// still current: the bytes of the spare layout, two a word on a 16-bit bus.
bool PGME_NPFL_ALGORITHM::ecc_128_program(uint8_t* page_buffer, uint32_t bytes, uint32_t words_written)
{
    if (m_nand_bus_width != 8 && m_nand_bus_width != 16)
    {
        PGME_INTERNAL_ERROR("Invalid Data Bus Width");
        return false;
    }
    // No data words were written, so the page's data stays erased. The caller's buffer is
    // overwritten with 0xFF to match, which makes each code 00 00 00.
    if (words_written == 0)
        std::fill_n(page_buffer, bytes, uint8_t(0xFF));
    // One byte more than the layout's 3 * units + 3, for the padding of the last 16-bit word. A
    // page of 2048 bytes has 16 units: 51 layout bytes, sent as 26 words, or 52 bytes.
    std::vector<uint8_t> spare(3 * (bytes / PGME_NPFL_ECC::UNIT_BYTES) + 4, 0xFF);
    const uint32_t n = PGME_NPFL_ECC::spare_layout(page_buffer, bytes, spare.data());
    if (m_settings.extended_debug)
        for (uint32_t u = 0; u < bytes / PGME_NPFL_ECC::UNIT_BYTES; ++u)
        {
            const uint8_t* code = spare.data() + PGME_NPFL_ECC::code_offset(u);
            pgme_msg_debug("ECC[0]: 0x%02X; ECC[1]: 0x%02X; ECC[2]: 0x%02X", code[0], code[1], code[2]);
        }
    // Two spare bytes a word on a 16-bit bus, the last one padded with 0xFF.
    return shift_data_words(m_node, spare.data(), m_nand_bus_width == 8 ? n : (n + 1) / 2);
}

// Checks a page laid out as data followed by spare, and corrects single flipped bits in the
// caller's buffer. It stops at the first unit that cannot be corrected; earlier corrections stay,
// and later units are left unchecked.
bool PGME_NPFL_ALGORITHM::ecc_check_page(uint8_t* page, uint32_t* uncorrectable_unit) const
{
    const uint32_t data = uint32_t(page_bytes());
    const uint8_t* spare = page + data;
    for (uint32_t u = 0; u < data / PGME_NPFL_ECC::UNIT_BYTES; ++u)
    {
        const uint8_t* stored = spare + PGME_NPFL_ECC::code_offset(u);
        // A spare too short for the code, or one without a valid code such as an erased one, ends
        // the check with success, as there is nothing to compare with. The length is tested first
        // so that valid does not read past the spare. Unit 15 has its code at 48 and so needs 51
        // spare bytes.
        if (PGME_NPFL_ECC::code_offset(u) + 3 > spare_bytes() || !PGME_NPFL_ECC::valid(stored))
            return true;
        uint8_t computed[3];
        uint8_t* unit = page + PGME_NPFL_ECC::UNIT_BYTES * u;
        PGME_NPFL_ECC::generate(computed, unit);
        unsigned offset = 0, bit = 0;
        switch (PGME_NPFL_ECC::correct(computed, stored, unit, offset, bit))
        {
        case PGME_NPFL_ECC::NO_ERROR:
            if (m_settings.extended_debug)
                pgme_msg_debug("ECC checking status : No error");
            break;
        case PGME_NPFL_ECC::CODE_ERROR: pgme_msg_debug("ECC checking status : ECC error"); break;
        case PGME_NPFL_ECC::CORRECTED:
            if (m_settings.extended_debug)
            {
                // The bit has already been flipped back in the buffer, so flipping it once more
                // shows the byte as it was read.
                pgme_msg_debug("Before error correction : datbuf[%d] : 0x%02X", int(offset),
                               unsigned(unit[offset] ^ (1u << bit)));
                pgme_msg_debug("After error correction : datbuf[%d] : 0x%02X", int(offset), unsigned(unit[offset]));
            }
            pgme_msg_debug("ECC checking status : Correctable single bit error (offset: 0x%02X, bit: 0x%02X)",
                           offset, bit);
            break;
        case PGME_NPFL_ECC::UNCORRECTABLE:
            pgme_msg_debug("ECC checking status : Uncorrectable error");
            // Optional for the caller, and written only on this path.
            if (uncorrectable_unit != nullptr)
                *uncorrectable_unit = u;
            return false;
        }
    }
    return true;
}

bool PGME_NPFL_ALGORITHM::shift_end_instruction()
{
    // Queued, not flushed; end flushes it before the node is released.
    return shift_ip_instruction(m_node, IP_END);
}
