// Erase and programming of the flashes behind the loader IP: the host
// sends every flash command, address and word through the IP and polls the
// status itself. Only the erase blocks the file's data covers are erased,
// and only its words that are not blank are written.
#include "pgme_pfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_pfl_compare.h"

#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned ADDRESS_INSTRUCTION = 20;
constexpr unsigned ERASE_MASK = PGM_OP_ERASE | PGM_OP_PROGRAM;
constexpr uint32_t PROGRESS_LOG_BYTES = 0x10000;

}  // namespace

void PGME_PFL_ALGORITHM::IMAGE::copy(uint64_t at, uint32_t n, uint8_t* out) const
{
    std::memset(out, 0xFF, n);
    if (data == nullptr || !overlaps(at, n))
        return;
    const uint64_t from = std::max(at, first);
    const uint64_t to = std::min(at + n, end);
    std::memcpy(out + (from - at), data + (from - first), size_t(to - from));
}

// The file's block of flash pages that lies in the current flash.
PGME_PFL_ALGORITHM::IMAGE PGME_PFL_ALGORITHM::image_of(unsigned position) const
{
    IMAGE image;
    const PGM_CHAIN_ELEMENT& e = *element(position);
    const std::vector<unsigned> children = cfi_children(e);
    const PGMIO_BITFIELD* data = e.get_bitfield();
    if (data == nullptr || m_flash_index >= children.size())
        return image;
    const PGM_DEVICE* device = e.get_sec_device(children[m_flash_index]);
    const uint64_t start = e.get_cfi_flash_start(m_flash_index);
    const uint64_t size = std::min<uint64_t>(device != nullptr ? device->get_memory_size_bytes() : 0,
                                             m_flash_size_bits[m_flash_index] / 8);
    for (unsigned i = 0; i < data->get_n_sections(); ++i)
    {
        const PGMIO_SECTION& block = *data->get_section(i);
        if (block.kind != PGM_POF_BLOCK_FLASH || block.address < start || block.address >= start + size ||
            block.data.n_bytes() == 0)
            continue;
        image.data = block.data.get_data();
        image.first = block.address - start;
        image.end = std::min<uint64_t>(image.first + block.data.n_bits() / 8, size);
        break;
    }
    return image;
}

std::vector<unsigned> PGME_PFL_ALGORITHM::flashes_for(unsigned position, unsigned mask) const
{
    std::vector<unsigned> flashes;
    const std::vector<unsigned> children = cfi_children(*element(position));
    for (unsigned f = 0; f < children.size(); ++f)
        if ((element(position)->get_child_operation_mask(children[f]) & mask) != 0)
            flashes.push_back(f);
    return flashes;
}

// A flash the operation names but the file holds no data for: nothing
// would reach it, so the operation fails rather than pass.
bool PGME_PFL_ALGORITHM::has_data(const IMAGE& image, unsigned position) const
{
    if (image.end > image.first)
        return true;
    char text[160];
    std::snprintf(text, sizeof(text), "the programming file holds no data for flash %u behind device %u",
                  m_flash_index + 1, position + 1);
    pgme_post(MSG_PGME::E::PROCESSING_ERROR(text));
    return false;
}

// The file checks of each flash, before anything reaches one; a flash the
// loader does not have fails the operation rather than be left out.
bool PGME_PFL_ALGORITHM::files_fit(unsigned position, const std::vector<unsigned>& flashes)
{
    for (unsigned f : flashes)
        if (f >= m_flash.size())
            return missing_flash(*element(position), f), false;
    for (unsigned f : flashes)
    {
        m_flash_index = f;
        reset_flags();
        if (!check_pof_against_ip(position))
            return false;
    }
    return true;
}

// The erase block after the one at a; false, an internal error, when the
// geometry gives none.
bool PGME_PFL_ALGORITHM::next_block(uint64_t a, uint32_t& next) const
{
    next = get_flash_next_block_address(m_cfi[m_flash_index], uint32_t(a));
    return next > a || (PGME_INTERNAL_ERROR("next block address > address"), false);
}

void PGME_PFL_ALGORITHM::progress_to(uint64_t a, const IMAGE& image)
{
    set_percent_complete_size(unsigned((std::min(a, image.end) - image.first) >> 8),
                              unsigned((image.end - image.first) >> 8));
}

void PGME_PFL_ALGORITHM::log_device_line(const char* what, unsigned position) const
{
    char text[256];
    std::snprintf(text, sizeof(text), "%s flash device %u (%s) at device chain position %u", what, m_flash_index + 1,
                  current().name.c_str(), position + 1);
    pgme_post(MSG_PGME::I::JBI_MESSAGE(text));
}

void PGME_PFL_ALGORITHM::set_percent_complete_size(unsigned done, unsigned total)
{
    // Below 100 the percent's divisor would be 0: no report.
    if (total < 100 || m_programmer == nullptr)
        return;
    m_programmer->set_percent_complete(std::min(100u, done / (total / 100)));
}

unsigned PGME_PFL_ALGORITHM::program(unsigned position, bool pass)
{
    m_position = position;
    const unsigned mask = pass ? PGM_OP_PROGRAM : ERASE_MASK;
    const std::vector<unsigned> flashes = flashes_for(position, mask);
    if (!files_fit(position, flashes))
        return 0;
    pgme_post(pass ? MSG_PGME::I::PERFORMING_PROGRAM() : MSG_PGME::I::PERFORMING_ERASE("CFI Flash"));
    // Every flash must succeed: one that fails fails the position, however
    // the flashes after it end.
    bool ok = true;
    for (unsigned f : flashes)
    {
        m_flash_index = f;
        if (!set_active_flash_index(m_node, f))
            return 0;
        ok = program_flash(position, pass) != 0 && ok;
    }
    return ok ? n_active(mask, false, false, position) : 0;
}

// The state machine needs IP version 5 or 7 on; on a fast cable only from
// version 8 (the older IPs lose words at its speed).
bool PGME_PFL_ALGORITHM::enhanced_path_allowed() const
{
    const bool version = m_ip_version == 5 || m_ip_version >= 7;
    return version && !m_settings.default_mode && (!m_fast_cable || m_ip_version >= 8);
}

unsigned PGME_PFL_ALGORITHM::program_flash(unsigned position, bool program)
{
    PGME_PFL_FLASH_CONFIG& flash = current();
    if (!program)
        return default_program(position, false);
    if (!m_g18 || flash.command_set != CMD_ORBISK || flash.mode != MOD_BUFF)
    {
        const bool buffers_fit = flash.buffer_size < 128 && (flash.mode == MOD_WORD || flash.buffer_size != 0);
        return enhanced_path_allowed() && buffers_fit ? enhanced_program(position, true)
                                                      : default_program(position, true);
    }
    if (!enhanced_path_allowed() || m_settings.g18_area_programming)
        return default_g18_program(position);
    // The state machine's write count takes buffers below 128 bytes: a larger
    // one is written as 64-byte buffers, each in its share of the times.
    m_saved_buffer_size = flash.buffer_size;
    if (flash.buffer_size >= 128)
    {
        const uint32_t parts = m_saved_buffer_size / 64;
        flash.buffer_size = 64;
        flash.limit_pgm_time_us /= parts;
        flash.typ_pgm_time_us /= parts;
    }
    return enhanced_g18_program(position);
}

unsigned PGME_PFL_ALGORITHM::default_program(unsigned position, bool program)
{
    const unsigned mask = program ? PGM_OP_PROGRAM : ERASE_MASK;
    set_percent_complete_size(0, 100);
    const IMAGE image = image_of(position);
    if (!has_data(image, position))
        return 0;
    log_device_line(program ? "programming" : "erasing", position);
    const bool ok = program ? program_blocks(position, image, false) : erase_blocks(position, image);
    reset_flags();
    return ok ? n_active(mask, false, false, position) : 0;
}

unsigned PGME_PFL_ALGORITHM::default_g18_program(unsigned position)
{
    set_percent_complete_size(0, 100);
    const IMAGE image = image_of(position);
    if (!has_data(image, position))
        return 0;
    log_device_line("programming", position);
    const bool ok = program_blocks(position, image, true);
    reset_flags();
    return ok ? n_active(PGM_OP_PROGRAM, false, false, position) : 0;
}

// The first erase block that holds a byte at or after `from`.
uint32_t PGME_PFL_ALGORITHM::block_start_at(uint64_t from) const
{
    uint32_t a = 0;
    for (uint32_t next = 0; (next = get_flash_next_block_address(m_cfi[m_flash_index], a)) <= from && next > a;)
        a = next;
    return a;
}

bool PGME_PFL_ALGORITHM::erase_blocks(unsigned position, const IMAGE& image)
{
    for (uint64_t a = block_start_at(image.first); a < image.end;)
    {
        if (stop_requested())
            return false;
        uint32_t next = 0;
        if (!next_block(a, next))
            return false;
        if (set_active_device(uint32_t(a), ERASE_MASK, position, false, false))
        {
            m_flash_address[position] = uint32_t(a / 2);
            pgme_msg_debug("erasing flash memory at byte address 0x%08X", unsigned(a));
            if (single_block_erase(m_node) != 0)
                return false;
        }
        a = next;
        progress_to(a, image);
    }
    return true;
}

// Blocks, or write buffers in buffer mode, from the one that holds the
// file's first byte: each is written up to its last byte that is not blank
// (rounded up to whole words), and not at all when it is blank; a 32-bit
// flash writes whole blocks unless PGME_PFL_FLASH_SKIP_EMPTY_DATA is on.
bool PGME_PFL_ALGORITHM::program_blocks(unsigned position, const IMAGE& image, bool g18)
{
    const PGME_PFL_FLASH_CONFIG& flash = current();
    const uint32_t word_bytes = flash.data_width / 8;
    const bool buffered = flash.mode == MOD_BUFF && flash.buffer_size != 0;
    const bool whole = flash.data_width == 32 && !m_settings.skip_empty_data && !g18;
    std::vector<uint8_t> block;
    for (uint64_t a = block_start_at(image.first); a < image.end;)
    {
        if (stop_requested())
            return false;
        uint32_t next = 0;
        if (!next_block(a, next))
            return false;
        uint32_t length = uint32_t(next - a);
        if (buffered)
            length = std::min<uint32_t>(length, flash.buffer_size - uint32_t(a % flash.buffer_size));
        block.resize(length);
        image.copy(a, length, block.data());
        uint32_t n = whole && image.overlaps(a, length) ? length : BytesNotOnes(block.data(), length);
        n = (n + word_bytes - 1) / word_bytes * word_bytes;
        if (n != 0 && set_active_device(uint32_t(a), PGM_OP_PROGRAM, position, false, false))
        {
            if (!buffered || a % PROGRESS_LOG_BYTES == 0)
                pgme_msg_debug("programming flash memory at byte address 0x%08X", unsigned(a));
            m_flash_address[position] = uint32_t(a / 2);
            if (const unsigned status = g18 ? program_g18_part(block.data(), n) : program_with_retries(block.data(), n))
                return pgme_msg_debug("programming failed at byte address 0x%08X, status %u", unsigned(a), status),
                       false;
        }
        a += length;
        progress_to(a, image);
    }
    return true;
}

unsigned PGME_PFL_ALGORITHM::program_command() const
{
    const bool cfi_program = current().command_set == CMD_ORBISK && !(m_numonyx && !m_instant_block_lock);
    return cfi_program ? 0x40 : 0xA0;
}

// The commands before a part's words: the unlock of an instant-lock block,
// the AMD set's unlock bypass or unlock cycles.
bool PGME_PFL_ALGORITHM::prepare_part()
{
    const bool amd = current().command_set == CMD_AMD;
    if (current().mode == MOD_WORD && amd)
        return set_address_instruction(m_node, 0x555, 0xAA) && set_address_instruction(m_node, 0x2AA, 0x55) &&
               set_address_instruction(m_node, 0x555, 0x20);
    if (amd)
        return set_address_instruction(m_node, 0x555, 0xAA) && set_address_instruction(m_node, 0x2AA, 0x55);
    if (current().mode == MOD_WORD && m_instant_block_lock)
        return set_address(m_node, PGME_ALL_DEVICES, ADDRESS_INSTRUCTION) && shift_flash_instruction(m_node, 0x60) &&
               shift_flash_instruction(m_node, 0xD0);
    return true;
}

// The part's words as data scans of the flash data register: each moves
// the IP's address on, the last (bit 0 set) leaves it.
bool PGME_PFL_ALGORITHM::send_words(const uint8_t* bytes, uint32_t n, bool word_mode, unsigned pulse_us)
{
    const unsigned width = current().data_width;
    const uint32_t word_bytes = width / 8;
    for (uint32_t at = 0; at < n; at += word_bytes)
    {
        if (word_mode && !shift_flash_instruction(m_node, program_command()))
            return false;
        uint64_t word = 0;
        for (uint32_t b = 0; b < word_bytes; ++b)
            word |= uint64_t(bytes[at + b]) << (8 * b);
        word = word << 1 | (at + word_bytes >= n ? 1 : 0);
        uint8_t scan[8];
        for (unsigned b = 0; b < 8; ++b)
            scan[b] = uint8_t(word >> (8 * b));
        if (!shift_ip_instruction(m_node, 24) || pfl_node_access_dr(m_node, width + 1, scan, nullptr) != SLD_NO_ERROR)
            return false;
        if (word_mode)
            if (SLD_ERROR error = sld_node_delay(m_node, pulse_us))
                return decode_sld_error(error), false;
    }
    return true;
}

bool PGME_PFL_ALGORITHM::write_part(const uint8_t* bytes, uint32_t n, unsigned pulse_us)
{
    const PGME_PFL_FLASH_CONFIG& flash = current();
    const bool buffered = flash.mode == MOD_BUFF;
    const bool amd = flash.command_set == CMD_AMD;
    if (!set_address(m_node, PGME_ALL_DEVICES, ADDRESS_INSTRUCTION))
        return false;
    if (buffered)
    {
        const bool opened = amd ? shift_flash_instruction(m_node, 0x25)
                            : m_numonyx ? set_address_instruction(m_node, 0xAA, 0xE8) &&
                                              set_address(m_node, PGME_ALL_DEVICES, ADDRESS_INSTRUCTION)
                                        : shift_flash_instruction(m_node, 0xE8);
        if (!opened || !shift_flash_instruction(m_node, n / (flash.data_width / 8) - 1))
            return false;
    }
    if (!send_words(bytes, n, !buffered, pulse_us))
        return false;
    if (!buffered)
        return true;
    if (!shift_flash_instruction(m_node, amd ? 0x29 : 0xD0))
        return false;
    const SLD_ERROR waited = sld_node_delay(m_node, pulse_us);
    return waited == SLD_NO_ERROR || (decode_sld_error(waited), false);
}

// The part's status after each buffer or word write: the program error
// bits (SR.4, and SR.5 with it for a bad command sequence) of the
// status register, or the AMD command set's data polling; 0 only when the
// flash said the part is written, or its record says it has no status.
unsigned PGME_PFL_ALGORITHM::part_status(unsigned pulse_us, bool report)
{
    const PGME_PFL_FLASH_CONFIG& flash = current();
    if (!flash.check_status)
        return 0;
    if (flash.command_set == CMD_ORBISK)
        return check_status_Orbisk(m_node, pulse_us, true, report);
    return check_status_Spansion(m_node, pulse_us, true, report);
}

// A failed status check writes the part again with a longer pulse: the
// maximum program time, then that much more each time, up to
// PGM_PFL_PGM_N_RETRY checks; the last one reports its failure.
unsigned PGME_PFL_ALGORITHM::program_with_retries(const uint8_t* bytes, uint32_t n)
{
    const PGME_PFL_FLASH_CONFIG& flash = current();
    const unsigned retries = unsigned(std::max(1, m_settings.pgm_n_retry));
    const unsigned maximum = flash.limit_pgm_time_us;
    unsigned pulse = flash.typ_pgm_time_us;
    for (unsigned failed = 0;;)
    {
        const bool report = failed + 1 >= retries;
        if (!prepare_part() || !write_part(bytes, n, pulse))
            return 2;
        const unsigned status = part_status(pulse, report);
        if (flash.command_set == CMD_AMD && flash.mode == MOD_WORD &&
            !(shift_flash_instruction(m_node, 0x90) && shift_flash_instruction(m_node, 0x00)))
            return 2;
        if (status == 0)
            return 0;
        if (++failed >= retries)
            return status;
        pulse = failed == 1 ? (maximum != 0 ? maximum : 2 * flash.typ_pgm_time_us)
                            : pulse + (maximum != 0 ? maximum : flash.typ_pgm_time_us);
        pgme_msg_debug("programming block again with %dus pulse", int(pulse));
    }
}

// The g18 flashes' buffered program (0xE9) after the block's unlock, one
// status check at the maximum program time, no retry.
unsigned PGME_PFL_ALGORITHM::program_g18_part(const uint8_t* bytes, uint32_t n)
{
    const PGME_PFL_FLASH_CONFIG& flash = current();
    const bool sent = set_address(m_node, PGME_ALL_DEVICES, ADDRESS_INSTRUCTION) &&
                      shift_flash_instruction(m_node, 0x60) && shift_flash_instruction(m_node, 0xD0) &&
                      shift_flash_instruction(m_node, 0xE9) &&
                      shift_flash_instruction(m_node, n / (flash.data_width / 8) - 1) &&
                      send_words(bytes, n, false, 0) && shift_flash_instruction(m_node, 0xD0);
    if (!sent)
        return 2;
    return check_status_Orbisk_g18(m_node, flash.limit_pgm_time_us, true, true);
}
