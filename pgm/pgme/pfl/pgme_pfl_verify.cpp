// Verification and blank check of the file's data in the flashes behind
// the loader IP: every byte read back and compared on the host, or the
// IP's CRC-16 of each 2 KiB block compared with that of the data.
#include "pgme_pfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_pfl_compare.h"
#include "gen_crc.h"

#include "settings.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned ADDRESS_INSTRUCTION = 20;
constexpr unsigned READ_INSTRUCTION = 18;
constexpr unsigned CRC_START = 28;
constexpr unsigned SIGNATURE_INSTRUCTION = 28;
constexpr unsigned ON_CHIP_GROUP = 16;
constexpr unsigned SLOW_CRC_START = 30;
constexpr unsigned CRC_RESULT = 29;
constexpr unsigned CRC_CLOCKS = 4106;
constexpr unsigned SLOW_CRC_CLOCKS = 6154;
constexpr uint32_t CRC_BLOCK = 2048;
constexpr int CRC_VERIFY_OPTION = 0x100;

const char* operation_word(bool verify)
{
    return verify ? "Verify" : "Blank-Check";
}

}  // namespace

bool PGME_PFL_ALGORITHM::crc_verify_selected() const
{
    const bool asked = m_settings.crc_verify || (m_settings.verify_options & CRC_VERIFY_OPTION) != 0;
    return m_ip_version >= 6 && !m_g18 && !m_ip_no_crc && asked;
}

unsigned PGME_PFL_ALGORITHM::verify(unsigned position, bool pass)
{
    return crc_verify_selected() ? verify_sld_with_crc(position, pass) : verify_sld(position, pass);
}

unsigned PGME_PFL_ALGORITHM::verify_sld(unsigned position, bool verify)
{
    return verify_flashes(position, verify, VERIFY_READ_BACK);
}

unsigned PGME_PFL_ALGORITHM::verify_sld_with_crc(unsigned position, bool verify)
{
    return verify_flashes(position, verify, VERIFY_CRC);
}

// Offered beside the other two; verify does not choose it.
unsigned PGME_PFL_ALGORITHM::on_chip_verify(unsigned position, bool verify)
{
    return verify_flashes(position, verify, VERIFY_ON_CHIP);
}

// Each flash of the position the operation names: its file checks first,
// then its chunks. A mismatch fails the position after the other flashes
// were checked too.
unsigned PGME_PFL_ALGORITHM::verify_flashes(unsigned position, bool verify, VERIFY_METHOD method)
{
    m_position = position;
    const unsigned mask = verify ? PGM_OP_VERIFY : PGM_OP_BLANK_CHECK;
    const std::vector<unsigned> flashes = flashes_for(position, mask);
    if (!files_fit(position, flashes))
        return 0;
    const SLD_ERROR lock = sld_node_lock_manual(m_node, 0);
    if (lock != SLD_NO_ERROR && lock != SLD_ALREADY_LOCKED)
        return decode_sld_error(lock), 0;
    set_percent_complete_size(0, 100);
    bool ok = true;
    for (unsigned f : flashes)
    {
        m_flash_index = f;
        if (!set_active_flash_index(m_node, f))
            return 0;
        // A blank check without the file's data checks the whole flash.
        IMAGE image = image_of(position);
        if (!verify && image.end <= image.first)
            image = IMAGE{nullptr, 0, m_flash_size_bits[f] / 8};
        if (!has_data(image, position))
            return reset_flags(), 0;
        log_device_line(verify ? "verify on" : "blank check on", position);
        if (verify)
            pgme_post(MSG_PGME::I::PERFORMING_VERIFY(method == VERIFY_CRC       ? "CRC "
                                                     : method == VERIFY_ON_CHIP ? "on-chip "
                                                                                : ""));
        else
            pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK());
        const bool passed = verify_chunks(position, image, verify, method);
        if (passed && !stop_requested())
        {
            char text[256];
            std::snprintf(text, sizeof(text),
                          method != VERIFY_READ_BACK ? "%s flash device %u  (%s) at device chain position %u is successful"
                                 : "%s flash device %u (%s) at device chain position %u is successful",
                          verify ? "verify on" : "blank check on", f + 1, current().name.c_str(), position + 1);
            pgme_post(MSG_PGME::I::JBI_MESSAGE(text));
        }
        ok = passed && ok;
    }
    reset_flags();
    return ok ? n_active(mask, false, false, position) : 0;
}

bool PGME_PFL_ALGORITHM::compare(const uint8_t* read, const uint8_t* expected, unsigned length, unsigned base_address,
                                 bool verify)
{
    const uint32_t at = verify ? memcmpC(read, expected, length) : memcmpC(read, uint8_t(0xFF), length);
    if (at == length)
        return true;
    char text[160];
    std::snprintf(text, sizeof(text), "%s (flash %s, address 0x%08X)", operation_word(verify),
                  current_flash_name().c_str(), base_address + at);
    pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(text, int(m_position + 1)));
    return false;
}

// Chunks from the one that holds the file's first byte; only the bytes of
// the file are compared, and nothing past its end is read into the
// expected data. The CRC and on-chip methods take whole chunks of the
// file; a chunk the file covers in part is read back.
bool PGME_PFL_ALGORITHM::verify_chunks(unsigned position, const IMAGE& image, bool verify, VERIFY_METHOD method)
{
    const uint32_t chunk = method == VERIFY_CRC ? CRC_BLOCK : CHUNK_BYTES;
    std::vector<uint8_t> read(chunk), expected(chunk);
    const unsigned mask = verify ? PGM_OP_VERIFY : PGM_OP_BLANK_CHECK;
    for (uint64_t a = image.first / chunk * chunk; a < image.end;)
    {
        if (stop_requested())
            return false;
        if (!set_active_device(uint32_t(a), mask, position, false, false))
        {
            a += chunk;
            continue;
        }
        const uint64_t from = std::max(a, image.first);
        const uint64_t to = std::min<uint64_t>(a + chunk, image.end);
        const bool whole = from == a && to == a + chunk;
        uint64_t done = chunk;
        if (whole && method == VERIFY_ON_CHIP)
        {
            if (!verify_on_chip_group(image, a, verify, done))
                return false;
        }
        else if (whole && method == VERIFY_CRC)
        {
            image.copy(a, chunk, expected.data());
            if (!verify_crc_block(uint32_t(a), verify ? expected.data() : nullptr))
                return false;
        }
        else
        {
            image.copy(a, chunk, expected.data());
            const bool got = chunk == CHUNK_BYTES ? read_chunk(read.data(), uint32_t(a))
                                                  : read_block(m_node, read.data(), uint32_t(a), chunk, 0, 0);
            if (!got || !compare(read.data() + (from - a), expected.data() + (from - a), unsigned(to - from),
                                 unsigned(from), verify))
                return false;
        }
        a += done;
        progress_to(a, image);
    }
    return true;
}

// Up to 16 whole chunks of the file from a, compared by the IP; a failing
// group names its first failing chunk.
bool PGME_PFL_ALGORITHM::verify_on_chip_group(const IMAGE& image, uint64_t a, bool verify, uint64_t& done)
{
    unsigned blocks = 0;
    while (blocks < ON_CHIP_GROUP && a + (blocks + 1) * uint64_t(CHUNK_BYTES) <= image.end)
        ++blocks;
    std::vector<uint8_t> expected(size_t(blocks) * CHUNK_BYTES);
    image.copy(a, uint32_t(expected.size()), expected.data());
    unsigned address = unsigned(a);
    if (on_chip_block_verify(m_node, address, blocks, CHUNK_BYTES, verify ? expected.data() : nullptr))
    {
        done = uint64_t(blocks) * CHUNK_BYTES;
        return true;
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%s (Block 0x%08X-0x%08X)", operation_word(verify), address,
                  address + CHUNK_BYTES);
    pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(text, int(m_position + 1)));
    return false;
}

// The IP compares each block's words (shifted in, least significant byte
// first) with what it reads, and answers a mask of the blocks that matched;
// on a mismatch byte_address moves to the first block that did not.
bool PGME_PFL_ALGORITHM::on_chip_block_verify(SLD_NODE_HANDLE node, unsigned& byte_address, unsigned blocks,
                                              unsigned block_size, const unsigned char* data)
{
    const unsigned width = current().data_width;
    const unsigned word_bytes = width / 8;
    if (word_bytes == 0 || word_bytes > 4)
        return PGME_INTERNAL_ERROR("N_BYTE>0 && N_BYTE<5"), false;
    bool ok = shift_ip_instruction(node, SIGNATURE_INSTRUCTION, true) &&
              shift_ip_instruction(node, SIGNATURE_INSTRUCTION, true);
    size_t consumed = 0;
    for (unsigned i = 0; ok && i < blocks && !stop_requested(); ++i)
    {
        const uint32_t word_address = (byte_address + i * block_size) / 2;
        ok = set_address(node, word_address, ADDRESS_INSTRUCTION) && shift_flash_instruction(node, read_mode_command()) &&
             set_address(node, word_address, ADDRESS_INSTRUCTION) && shift_ip_instruction(node, READ_INSTRUCTION);
        const unsigned words = block_size / word_bytes;
        for (unsigned w = 0; ok && w < words; ++w, consumed += word_bytes)
        {
            uint64_t value = (uint64_t(1) << width) - 1;
            if (data != nullptr)
            {
                value = 0;
                for (unsigned b = 0; b < word_bytes; ++b)
                    value |= uint64_t(data[consumed + b]) << (8 * b);
            }
            value = value << 1 | (w + 1 == words ? 1 : 0);
            uint8_t scan[8];
            for (unsigned b = 0; b < 8; ++b)
                scan[b] = uint8_t(value >> (8 * b));
            ok = pfl_node_access_dr(node, width + 1, scan, nullptr) == SLD_NO_ERROR;
        }
        ok = ok && shift_ip_instruction(node, CRC_RESULT);
    }
    uint8_t out[8] = {};
    ok = ok && sld_node_flush(node) == SLD_NO_ERROR && shift_ip_instruction(node, SIGNATURE_INSTRUCTION) &&
         pfl_node_access_dr(node, 16, nullptr, out) == SLD_NO_ERROR && sld_node_flush(node) == SLD_NO_ERROR;
    if (!ok)
        return false;
    if (consumed != size_t(blocks) * block_size)
        return PGME_INTERNAL_ERROR("(block_size*byte_size) == index"), false;
    const unsigned passed = unsigned(out[0]) | unsigned(out[1]) << 8;
    const unsigned all = blocks >= 16 ? 0xFFFFu : (1u << blocks) - 1;
    if ((passed & all) == all)
        return true;
    pgme_msg_debug("On chip verification fail: %d blocks, status is 0x%04X", int(blocks), passed);
    unsigned leading = 0;
    while (leading < blocks && ((passed >> leading) & 1) != 0)
        ++leading;
    byte_address += leading * block_size;
    return false;
}

// One 2 KiB block by the IP's CRC against that of the data (null: the
// erased block).
bool PGME_PFL_ALGORITHM::verify_crc_block(uint32_t address, const uint8_t* expected)
{
    static const std::vector<uint8_t> erased(CRC_BLOCK, 0xFF);
    unsigned crc = 0;
    if (!get_pfl_block_crc_value(m_node, address / 2, &crc))
        return false;
    const uint16_t wanted = gen_crc16_xmodem(expected != nullptr ? expected : erased.data(), CRC_BLOCK);
    if (crc == wanted)
        return true;
    char text[64];
    std::snprintf(text, sizeof(text), "%s (Block 0x%08X-0x%08X)", operation_word(expected != nullptr), address,
                  address + CRC_BLOCK);
    pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(text, int(m_position + 1)));
    return false;
}

bool PGME_PFL_ALGORITHM::get_pfl_block_crc_value(SLD_NODE_HANDLE node, unsigned word_address, unsigned* crc)
{
    // verify_flashes selected the flash in the IP before its first block:
    // selecting it again per block would cost a flush each.
    // The block's scans and idle clocks are one node sequence.
    begin_sequence();
    const bool ready = set_address(node, word_address, ADDRESS_INSTRUCTION) &&
                       shift_flash_instruction(node, read_mode_command()) && shift_ip_instruction(node, READ_INSTRUCTION);
    const unsigned width = current().data_width;
    const bool slow = (m_fast_cable && width == 8) || (m_extra_clk >= 2 && (width == 16 || width == 32));
    const bool started = ready && shift_ip_instruction(node, slow ? SLOW_CRC_START : CRC_START, true);
    const bool idled = node_rti(node, slow ? SLOW_CRC_CLOCKS : CRC_CLOCKS) == SLD_NO_ERROR;
    uint8_t out[8] = {};
    const bool planned = started && idled && shift_ip_instruction(node, CRC_RESULT) &&
                         pfl_node_access_dr(node, 16, nullptr, out) == SLD_NO_ERROR;
    if (!end_sequence(node) || !planned || sld_node_flush(node) != SLD_NO_ERROR)
        return false;
    *crc = unsigned(out[0]) | unsigned(out[1]) << 8;
    return true;
}
