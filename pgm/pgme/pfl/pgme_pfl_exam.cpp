// Block read-back through the loader IP and the examine operation, which
// hands what the flashes hold to the element as its programming data.
#include "pgme_pfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_pfl_compare.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned READ_INSTRUCTION = 18;
constexpr unsigned ADDRESS_INSTRUCTION = 20;

}  // namespace

void PGME_PFL_ALGORITHM::unpack_word(uint64_t captured, uint8_t* bytes) const
{
    const unsigned n = current().data_width / 8;
    for (unsigned b = 0; b < n; ++b)
        bytes[b] = uint8_t(captured >> (1 + 8 * b));
}

bool PGME_PFL_ALGORITHM::read_block(SLD_NODE_HANDLE node, uint8_t* buffer, uint32_t byte_address, uint32_t length,
                                    unsigned read_command, uint32_t command_word_address, uint8_t* second)
{
    const uint32_t words = length / (current().data_width / 8) * (second != nullptr ? 2 : 1);
    const SLD_ERROR lock = sld_node_lock_manual(node, 0);
    if (lock != SLD_NO_ERROR && lock != SLD_ALREADY_LOCKED)
    {
        decode_sld_error(lock);
        return false;
    }
    const bool ready = read_command != 0
                           ? set_address_instruction(node, command_word_address, read_command) &&
                                 set_address(node, byte_address / 2, ADDRESS_INSTRUCTION)
                           : set_address_instruction(node, byte_address / 2, read_mode_command());
    return ready && shift_ip_instruction(node, READ_INSTRUCTION) && read_words(node, words, buffer, second);
}

// A stream of read scans, each word's 2 idle clocks and the next one's extra
// clocks as one run of idle clocks between two scans: the same clocks reach
// the IP as with a call per word, in one call. With a second buffer the
// words are two x16 chips' halves, the low one to buffer.
bool PGME_PFL_ALGORITHM::read_words(SLD_NODE_HANDLE node, uint32_t words, uint8_t* buffer, uint8_t* second)
{
    const unsigned width = current().data_width;
    const unsigned extra = m_fast_cable ? m_extra_clk : 0;
    std::vector<uint8_t> captures(size_t(words) * 8, 0);
    if (words != 0 && extra != 0 && sld_node_rti(node, extra) != SLD_NO_ERROR)
        return false;
    if (words != 0 &&
        (sld_node_access_dr_stream(node, words, width + 1, 2 + extra, captures.data(), 8) != SLD_NO_ERROR ||
         sld_node_rti(node, 2) != SLD_NO_ERROR))
        return false;
    if (sld_node_flush(node) != SLD_NO_ERROR)
        return false;
    for (uint32_t w = 0; w < words; ++w)
    {
        const uint64_t captured = pgme_pfl_word_of(captures.data() + size_t(w) * 8);
        if (second == nullptr)
        {
            unpack_word(captured, buffer + size_t(w) * (width / 8));
            continue;
        }
        uint8_t both[4] = {};
        unpack_word(captured, both);
        std::memcpy(buffer + size_t(w) * 2, both, 2);
        std::memcpy(second + size_t(w) * 2, both + 2, 2);
    }
    return true;
}

// One 8192-byte chunk from a byte address of the current flash.
bool PGME_PFL_ALGORITHM::read_chunk(uint8_t* chunk, uint32_t address)
{
    if (!set_address(m_node, address / 2, ADDRESS_INSTRUCTION) || !shift_flash_instruction(m_node, read_mode_command()))
    {
        sld_node_flush(m_node);
        return false;
    }
    return shift_ip_instruction(m_node, READ_INSTRUCTION) &&
           read_words(m_node, CHUNK_BYTES * 8 / current().data_width, chunk);
}

// Reads the flash of one CFI child and hands the image to the element as
// the examined data of the flash index. Only what was read reaches the
// element: a failed or stopped read leaves it as it was.
bool PGME_PFL_ALGORITHM::exam_flash(PGM_CHAIN_ELEMENT& e, unsigned child, uint64_t image_bytes)
{
    std::vector<uint8_t> image(image_bytes, 0);
    std::vector<uint8_t> chunk(CHUNK_BYTES, 0);
    char text[256];
    std::snprintf(text, sizeof(text), "examine on flash device %u (%s) at device chain position %u", m_flash_index + 1,
                  current().name.c_str(), e.get_position() + 1);
    pgme_post(MSG_PGME::I::JBI_MESSAGE(text));
    pgme_post(MSG_PGME::I::PERFORMING_EXAMINE());
    for (uint64_t address = 0; address < image_bytes; address += CHUNK_BYTES)
    {
        if (m_programmer != nullptr && m_programmer->get_user_stop())
            return false;
        if (!read_chunk(chunk.data(), uint32_t(address)))
            return false;
        std::memcpy(image.data() + address, chunk.data(), size_t(std::min<uint64_t>(CHUNK_BYTES, image_bytes - address)));
        progress_indicator(unsigned(std::min<uint64_t>(CHUNK_BYTES, image_bytes - address)));
    }
    // The element lays the flashes' images out when its caller merges them
    // (merge_cfi_bitfield), each where the flashes before it end.
    e.set_sfl(false);
    e.init_sec_bitfield(image.data(), image_bytes, m_flash_index);
    e.set_child_operation_mask(PGM_OP_EXAMINE, child);
    m_examined = true;
    return true;
}

unsigned PGME_PFL_ALGORITHM::missing_flash(const PGM_CHAIN_ELEMENT& e, unsigned flash) const
{
    char text[160];
    std::snprintf(text, sizeof(text), "device %u has no flash %u behind its Parallel Flash Loader (it reports %zu)",
                  e.get_position() + 1, flash + 1, m_flash.size());
    pgme_post(MSG_PGME::E::PROCESSING_ERROR(text));
    return 0;
}

unsigned PGME_PFL_ALGORITHM::exam(unsigned position)
{
    const SLD_ERROR lock = sld_node_lock_manual(m_node, 0);
    if (lock != SLD_NO_ERROR && lock != SLD_ALREADY_LOCKED)
    {
        decode_sld_error(lock);
        return 0;
    }
    bool ok = true;
    for (unsigned i = 0; ok && i < n_devices(); ++i)
    {
        if (position != PGME_ALL_DEVICES && position != i)
            continue;
        PGM_CHAIN_ELEMENT& e = *element(i);
        const std::vector<unsigned> children = cfi_children(e);
        for (unsigned f = 0; ok && f < children.size(); ++f)
        {
            if ((e.get_child_operation_mask(children[f]) & PGM_OP_EXAMINE) == 0)
                continue;
            // A flash the loader does not have is never read: the run fails
            // rather than leave it out.
            if (f >= m_flash.size())
                return missing_flash(e, f);
            m_flash_index = f;
            // A density named larger than the flash or the loader's range
            // is refused as a file of that density is: its image would claim
            // a flash the board does not have.
            ok = check_pof_against_ip(i) && set_active_flash_index(m_node, f);
            // The flash's own size bounds the image the child's device asks for.
            const PGM_DEVICE* device = e.get_sec_device(children[f]);
            const uint64_t bytes = std::min<uint64_t>(device != nullptr ? device->get_memory_size_bytes() : 0,
                                                      m_flash_size_bits[f] / 8);
            ok = ok && bytes != 0 && exam_flash(e, children[f], bytes);
        }
    }
    return ok ? 1 : 0;
}
