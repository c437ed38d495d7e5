// The bad-block table in the reserved block area and the choice of
// replacement blocks. On the flash, in pages 0 and 16 of the table block:
// the header 0xA100 (0xA101 for a complete table), the entry count, then
// (bad block, replacement) pairs in ascending order, 0xFFFF to the end of
// the page; an 8-bit bus keeps a value in two bytes, high byte first, a
// 16-bit bus in one word.
#include "pgme_npfl_algorithm.h"
#include "pgme_npfl_ecc.h"

#include "pgme_msgs.h"

#include <algorithm>

namespace {

constexpr unsigned CLEAR_ATTEMPTS = 100;

}  // namespace

bool PGME_NPFL_ALGORITHM::nand_fac_bad_block_checking(uint32_t block)
{
    if (!m_nand_small_page)
        return true;
    const uint32_t all = m_nand_bus_width == 16 ? 0xFFFF : 0xFF;
    for (uint32_t page = 0; page < 2; ++page)
    {
        nand_address_cycle_definition(block, page, m_nand_marker_column - 1);
        uint32_t word = 0;
        if (!nand_flash_read(m_node, false, true, false) || !read_back_flash_data(m_node, 1, word))
            return false;
        pgme_msg_debug("Bad block checking at block address %d page %d is 0x%08X.", int(block), int(page), word);
        if ((word & all) != all)
            return false;
    }
    return true;
}

// The first value of a table page: the flash read, optionally its status,
// and back to data output.
bool PGME_NPFL_ALGORITHM::read_table_header(uint32_t block, uint32_t page, bool with_status, uint32_t& value)
{
    nand_address_cycle_definition(block, page, 0);
    uint32_t status = 0;
    if (!nand_flash_read(m_node, false, false, false))
        return false;
    if (with_status && !check_status_register(m_node, status, !m_nand_small_page, true))
        return false;
    if (!nand_flash_read(m_node, false, false, true))
        return false;
    return read_back_flash_data(m_node, m_nand_bus_width == 8 ? 2 : 1, value);
}

bool PGME_NPFL_ALGORITHM::nand_check_bad_block_table()
{
    m_nand_bbt_complete = false;
    uint32_t found = 0, header = 0;
    bool any = false;
    for (uint32_t block = m_rba_last_block + 1; block-- > m_rba_first_block && !any;)
        for (uint32_t page : {0u, TABLE_COPY_PAGE})
        {
            uint32_t value = 0;
            if (page < m_nand_pages_per_block && read_table_header(block, page, true, value) &&
                (value == TABLE_HEADER || value == TABLE_HEADER + 1))
            {
                any = true;
                found = block;
                header = value;
                nand_address_cycle_definition(block, page, 0);
                break;
            }
        }
    if (!any)
    {
        pgme_msg_debug("There is no bad block table in this NAND flash");
        return false;
    }
    m_nand_bbt_complete = header == TABLE_HEADER + 1;
    // The whole page with its spare, from the copy whose header was found.
    std::vector<uint8_t> page(size_t(m_nand_single_page_size) * (m_nand_bus_width / 8), 0xFF);
    bool result = nand_flash_read(m_node, false, false, false) &&
                  read_back_flash_data_buffer(m_node, m_nand_single_page_size, page.data());
    if (result && ecc_on() && m_nand_small_page)
        result = ecc_check_page(page.data());
    auto value = [&](size_t i) {
        return m_nand_bus_width == 8 ? uint32_t(page[2 * i]) << 8 | page[2 * i + 1]
                                     : uint32_t(page[2 * i]) | uint32_t(page[2 * i + 1]) << 8;
    };
    const uint32_t n = value(1);
    pgme_msg_debug("m_nand_bbt_total_bad_block: 0x%08X or %d", n, int(n));
    const size_t room = page_bytes() / 2;
    if (result && n <= m_rba_last_block - m_rba_first_block && 2 + 2 * size_t(n) <= room)
    {
        m_nand_bbt_bad_blocks.assign(n, 0);
        m_nand_bbt_replacements.assign(n, 0);
        for (uint32_t i = 0; i < n; ++i)
        {
            m_nand_bbt_bad_blocks[i] = value(2 + 2 * i);
            m_nand_bbt_replacements[i] = value(3 + 2 * i);
        }
    }
    else
        result = false;
    m_nand_bbt_block = found;
    if (result)
        pgme_msg_debug("Successfully found the bad block table at block address %d", int(found));
    else
        pgme_msg_debug("There is no bad block table in this NAND flash");
    return result;
}

void PGME_NPFL_ALGORITHM::QuickSort(std::vector<uint32_t>& keys, std::vector<uint32_t>& values, int left, int right)
{
    const uint32_t pivot = keys[size_t(left + right) / 2];
    int i = left, j = right;
    while (i <= j)
    {
        while (keys[size_t(i)] < pivot)
            ++i;
        while (keys[size_t(j)] > pivot)
            --j;
        if (i <= j)
        {
            std::swap(keys[size_t(i)], keys[size_t(j)]);
            std::swap(values[size_t(i)], values[size_t(j)]);
            ++i;
            --j;
        }
    }
    if (left < j)
        QuickSort(keys, values, left, j);
    if (i < right)
        QuickSort(keys, values, i, right);
}

// One copy of the table from first_page on; pages gives the pages it took.
bool PGME_NPFL_ALGORITHM::write_table_copy(uint32_t block, uint32_t first_page, const std::vector<uint32_t>& values,
                                           uint32_t& pages)
{
    const uint32_t word_bytes = m_nand_bus_width / 8;
    const size_t per_page = m_nand_page_size * word_bytes / 2;  // values a page holds
    pages = uint32_t((values.size() + per_page - 1) / per_page);
    for (uint32_t p = 0; p < pages; ++p)
    {
        const uint32_t page = first_page + p;
        std::vector<uint8_t> buffer(page_bytes(), 0xFF);
        for (size_t i = 0; i < per_page && p * per_page + i < values.size(); ++i)
        {
            const uint32_t v = values[p * per_page + i];
            buffer[2 * i] = uint8_t(m_nand_bus_width == 8 ? v >> 8 : v);
            buffer[2 * i + 1] = uint8_t(m_nand_bus_width == 8 ? v : v >> 8);
        }
        bool ok = page < m_nand_pages_per_block && start_page_program(block, page, 0, false, true);
        ok = ok && shift_data_words(m_node, buffer.data(), m_nand_page_size);
        if (ok && ecc_on() && m_nand_small_page)
            ok = ecc_128_program(buffer.data(), uint32_t(page_bytes()), 1);
        uint32_t status = 0;
        if (!ok)
            return false;
        if (!finish_page_program(status))
        {
            pgme_msg_debug("The PROGRAM operation FAILED at block address %d page %d. The Status Register value is "
                           "0x%08X.",
                           int(block), int(page), status);
            return false;
        }
    }
    return true;
}

// A failed table block must not keep a header: a search would find its
// stale table above the new one.
bool PGME_NPFL_ALGORITHM::clear_table_block(uint32_t block)
{
    for (unsigned attempt = 0; attempt < CLEAR_ATTEMPTS; ++attempt)
    {
        nand_block_erase(block);
        uint32_t first = 0, copy = 0;
        if (read_table_header(block, 0, false, first) && read_table_header(block, TABLE_COPY_PAGE, false, copy) &&
            (first >> 8) != 0xA1 && (copy >> 8) != 0xA1)
            return true;
    }
    pgme_msg_debug("Failed to clear the header of the bad block table stored in the bad block address %d after %d "
                   "attempts.",
                   int(block), int(CLEAR_ATTEMPTS));
    return false;
}

bool PGME_NPFL_ALGORITHM::nand_create_update_bad_block_table(bool complete)
{
    const size_t n = m_nand_bbt_bad_blocks.size();
    if (n > 1)
        QuickSort(m_nand_bbt_bad_blocks, m_nand_bbt_replacements, 0, int(n - 1));
    std::vector<uint32_t> values = {TABLE_HEADER + (complete ? 1u : 0u), uint32_t(n)};
    for (size_t i = 0; i < n; ++i)
    {
        values.push_back(m_nand_bbt_bad_blocks[i] & 0xFFFF);
        values.push_back(m_nand_bbt_replacements[i] & 0xFFFF);
    }
    const int64_t largest = n == 0 ? -1 : int64_t(m_nand_bbt_bad_blocks.back());
    // Replacements grow up from the area's first block, the table down from
    // its last: where they meet the area is full, as the table would erase
    // a replaced block's data.
    const int64_t replaced =
        n == 0 ? -1 : int64_t(*std::max_element(m_nand_bbt_replacements.begin(), m_nand_bbt_replacements.end()));
    for (int64_t candidate = m_nand_bbt_block != 0 ? m_nand_bbt_block : m_rba_last_block;
         candidate >= int64_t(m_rba_first_block) && candidate != largest && candidate > replaced; --candidate)
    {
        const uint32_t block = uint32_t(candidate);
        if (block != m_nand_bbt_block && !nand_fac_bad_block_checking(block))
            continue;
        uint32_t pages = 0, copy_pages = 0;
        if (nand_block_erase(block) && write_table_copy(block, 0, values, pages) &&
            write_table_copy(block, pages - 1 + TABLE_COPY_PAGE, values, copy_pages))
        {
            pgme_msg_debug("The bad block table was programmed successfully at block address %d.", int(block));
            return true;
        }
        if (m_write_protected || !clear_table_block(block))
            return false;
    }
    return false;
}

bool PGME_NPFL_ALGORITHM::bad_block_replacement(uint32_t& next, uint32_t& replacement,
                                                const std::vector<uint32_t>& new_replacements, unsigned& counter,
                                                uint32_t bad_block)
{
    if (new_replacements.empty())
        next = m_nand_bbt_replacements.empty()
                   ? m_rba_first_block
                   : *std::max_element(m_nand_bbt_replacements.begin(), m_nand_bbt_replacements.end()) + 1;
    else
        next = *std::max_element(new_replacements.begin(), new_replacements.end()) + 1;
    // A block the table already gives another bad block is no candidate.
    while (next <= m_rba_last_block && next != m_nand_bbt_block)
    {
        replacement = next;
        const bool unmarked = nand_fac_bad_block_checking(next);
        ++counter;
        ++next;
        if (!unmarked)
            continue;
        char text[128];
        std::snprintf(text, sizeof(text), "Erasing NAND flash replaced block address %d to replace bad block address %d",
                      int(replacement), int(bad_block));
        pgme_post(MSG_PGME::I::JBI_MESSAGE(text));
        if (nand_block_erase(replacement))
            return true;
        if (m_write_protected)
            return false;
    }
    return false;
}
