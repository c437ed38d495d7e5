// Construction, positions and children, and the address arithmetic of the
// NAND flash loader algorithm.
#include "pgme_npfl_algorithm.h"

#include "pgme_family_step.h"
#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include <algorithm>

PGME_NPFL_ALGORITHM::PGME_NPFL_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                         VJI_CHAIN* jtag, unsigned vji_pid)
    : PGME_ALGORITHM(programmer, chain, jtag, "NPFL", "NPFL programming algorithm", "1.0", false), m_vji_pid(vji_pid)
{
    set_family_mask(NPFL_FAMILY);
    m_hub.assign(chain->size(), 0);
}

PGME_NPFL_ALGORITHM::~PGME_NPFL_ALGORITHM()
{
    release_hub();
}

unsigned PGME_NPFL_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_NPFL, PGM_JTAG, *device_chain(), mask, index);
}

bool PGME_NPFL_ALGORITHM::unlock(bool)
{
    release_hub();
    return true;
}

bool PGME_NPFL_ALGORITHM::is_nand_child(const PGM_CHAIN_ELEMENT& e, unsigned child)
{
    return e.get_child_user_display_name(child).find("NAND") != std::string::npos;
}

unsigned PGME_NPFL_ALGORITHM::nand_child(const PGM_CHAIN_ELEMENT& e) const
{
    const unsigned n = e.get_n_children(PGM_POF_BLOCK_FLASH);
    for (unsigned c = 0, seen = 0; c < n; ++c)
        if (is_nand_child(e, c) && seen++ == m_flash_index)
            return c;
    return n;
}

std::vector<unsigned> PGME_NPFL_ALGORITHM::visited_children(const PGM_CHAIN_ELEMENT& e, unsigned mask,
                                                            bool all_bits) const
{
    std::vector<unsigned> visited;
    const unsigned n = e.get_n_children(PGM_POF_BLOCK_FLASH);
    const unsigned first = nand_child(e);
    for (unsigned c = first; c < n; ++c)
    {
        const uint32_t child_mask = e.get_child_operation_mask(c);
        const bool selected = all_bits ? (child_mask & mask) == mask && mask != 0 : (child_mask & mask) != 0;
        if (!selected)
            continue;
        visited.push_back(c);
        if (c == first)
            break;  // the whole flash
    }
    return visited;
}

unsigned PGME_NPFL_ALGORITHM::n_active_npfl(unsigned mask, bool, bool loader)
{
    m_active_npfl.clear();
    if (std::string(get_name()) != "NPFL" || !loader)
        return 0;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        const PGM_CHAIN_ELEMENT& e = *element(i);
        if (!is_loader_element(e))
            continue;
        const unsigned n = e.get_n_children(PGM_POF_BLOCK_FLASH);
        for (unsigned c = 0; c < n; ++c)
            if ((e.get_child_operation_mask(c) & mask) != 0)
            {
                m_active_npfl.push_back(i);
                break;
            }
    }
    return unsigned(m_active_npfl.size());
}

bool PGME_NPFL_ALGORITHM::set_active_device(unsigned address, unsigned mask, unsigned position, bool, bool reset)
{
    if (position == PGME_ALL_DEVICES)
        m_n_active = 0;
    bool any = false;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        m_op_mask[i].active = 0;
        const PGM_CHAIN_ELEMENT& e = *element(i);
        if (!is_loader_element(e))
            continue;
        const unsigned n = e.get_n_children(PGM_POF_BLOCK_FLASH);
        if (n == 0)
        {
            PGME_INTERNAL_ERROR("element->get_n_children() >= 1");
            continue;
        }
        if (reset)
            m_flash_index = 0;
        for (unsigned c = 0; c < n && !m_op_mask[i].active; ++c)
        {
            const uint32_t child_mask = e.get_child_operation_mask(c);
            if (child_mask == 0)
                continue;
            const uint64_t start = e.get_child_start_addr(c, PGM_POF_BLOCK_FLASH);
            const uint64_t bytes = (e.get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) + 7) / 8;
            const bool holds = address == PGME_ALL_DEVICES || (address >= start && address < start + bytes);
            m_op_mask[i].active = holds && (position == PGME_ALL_DEVICES || position == i) && (child_mask & mask) != 0;
            if (position == PGME_ALL_DEVICES)
                ++m_n_active;
        }
        any = any || m_op_mask[i].active;
    }
    m_active_device = position;
    return any;
}

void PGME_NPFL_ALGORITHM::nand_total_page_size(uint64_t& bytes, uint64_t& blocks, unsigned mask) const
{
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        if (!m_op_mask[i].active)
            continue;
        const PGM_CHAIN_ELEMENT& e = *element(i);
        for (unsigned c : visited_children(e, mask, true))
        {
            const uint64_t start = e.get_child_start_addr(c, PGM_POF_BLOCK_FLASH);
            const uint64_t size = (e.get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) + 7) / 8;
            uint32_t first = 0, last = 0;
            erase_block_address_translation(start, size, first, last);
            bytes += size;
            blocks += last - first + 1;
        }
        return;
    }
}

void PGME_NPFL_ALGORITHM::erase_block_address_translation(uint64_t start, uint64_t bytes, uint32_t& first,
                                                          uint32_t& last) const
{
    const uint64_t block = std::max<uint64_t>(block_bytes(), 1);
    first = uint32_t(start / block);
    last = start + bytes < block ? 0 : uint32_t((start + bytes - 1) / block);
}

// Columns are in words; a child starting in the second half of a large
// page keeps its full column, there being no half-page pointer to add it back.
PGME_NPFL_PLACE PGME_NPFL_ALGORITHM::nand_pof_address_translation(uint64_t start, uint64_t bytes) const
{
    PGME_NPFL_PLACE place;
    const uint64_t block = std::max<uint64_t>(block_bytes(), 1);
    const uint64_t page = std::max<uint64_t>(page_bytes(), 1);
    const uint32_t word = m_nand_bus_width / 8;
    place.block = uint32_t(start / block);
    place.page = uint32_t((start % block) / page);
    place.last_block = start + bytes < block ? 0 : uint32_t((start + bytes - 1) / block);
    const uint32_t c = uint32_t(start % page) / word;
    place.second_half = m_nand_small_page && c >= m_nand_page_size / 2;
    place.column = place.second_half ? c - m_nand_page_size / 2 : c;
    return place;
}

uint32_t PGME_NPFL_ALGORITHM::BytesNotOnes(const uint8_t* data, uint32_t length)
{
    while (length > 0 && data[length - 1] == 0xFF)
        --length;
    return length;
}

uint32_t PGME_NPFL_ALGORITHM::memcmpC(const uint8_t* a, const uint8_t* b, uint32_t length)
{
    return uint32_t(std::mismatch(a, a + length, b).first - a);
}

uint32_t PGME_NPFL_ALGORITHM::memcmpC(const uint8_t* a, uint8_t value, uint32_t length)
{
    return uint32_t(std::find_if(a, a + length, [value](uint8_t x) { return x != value; }) - a);
}

const uint8_t* PGME_NPFL_ALGORITHM::image(const PGM_CHAIN_ELEMENT& e, uint64_t& bytes) const
{
    bytes = 0;
    const PGMIO_BITFIELD* bitfield = e.get_bitfield();
    const PGMIO_SECTION* section = bitfield != nullptr ? bitfield->find_section(PGM_POF_BLOCK_FLASH) : nullptr;
    if (section == nullptr || section->address != 0)
        return nullptr;
    bytes = section->data.n_bits() / 8;
    return section->data.get_data();
}

uint64_t PGME_NPFL_ALGORITHM::written_bytes(const PGM_CHAIN_ELEMENT& e, unsigned child, uint64_t start,
                                            uint64_t bytes) const
{
    if (child != nand_child(e))
        return bytes;
    uint64_t held = 0;
    image(e, held);
    return held > start ? std::min(bytes, held - start) : 0;
}

int PGME_NPFL_ALGORITHM::table_index(uint32_t block) const
{
    for (size_t j = 0; j < m_nand_bbt_bad_blocks.size(); ++j)
        if (m_nand_bbt_bad_blocks[j] == block)
            return int(j);
    return -1;
}

void PGME_NPFL_ALGORITHM::drop_table()
{
    m_nand_bbt_bad_blocks.clear();
    m_nand_bbt_replacements.clear();
    m_nand_bbt_block = 0;
}

void PGME_NPFL_ALGORITHM::set_progress(uint64_t done, uint64_t total) const
{
    if (m_programmer != nullptr)
        m_programmer->set_percent_complete(total == 0 ? 100 : unsigned(std::min(done, total) * 100 / total));
}

bool PGME_NPFL_ALGORITHM::user_stopped() const
{
    return m_programmer != nullptr && m_programmer->get_user_stop();
}

void PGME_NPFL_ALGORITHM::child_debug_lines(unsigned child, uint64_t start, uint64_t bytes)
{
    pgme_msg_debug("The start address (byte addressing) of the child %d is 0x%08X or %d", int(child), unsigned(start),
                   int(start));
    pgme_msg_debug("The size (in byte) of the child %d is 0x%08X or %d", int(child), unsigned(bytes), int(bytes));
}
