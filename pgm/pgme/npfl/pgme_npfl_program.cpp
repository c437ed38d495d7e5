// Erase and programming of the NAND flash behind the loader, block by
// block around bad blocks: a block the table lists is replaced by its
// block of the reserved area, a block that is marked bad or fails gets the
// next usable one, and the table is written back at the end.
#include "pgme_npfl_algorithm.h"

#include "pgme_msgs.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string text_of(const char* format, int a, int b)
{
    // Output past 159 characters is cut, not overrun. Formats with a single %d are given 0 as the
    // second argument, which printf ignores.
    char text[160];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

void post_info(const std::string& text)
{
    pgme_post(MSG_PGME::I::JBI_MESSAGE(text));
}

// The new pair a block got earlier in this operation (for another page of
// the file in the same block), or -1.
int replaced_in_run(const std::vector<uint32_t>& blocks, uint32_t block)
{
    // The index also fits the list of replacements, because the two lists grow in pairs. Entries
    // overwritten with ~0u match no real block number, so they are passed over here.
    const auto found = std::find(blocks.begin(), blocks.end(), block);
    return found == blocks.end() ? -1 : int(found - blocks.begin());
}

}  // namespace

// A new bad block takes the next unmarked block of the reserved area from
// the running candidate up, erased.
bool PGME_NPFL_ALGORITHM::erase_without_table(uint32_t block, NEW_BAD& bad)
{
    // The candidate lives in NEW_BAD, so the search goes on where the last bad block left it and
    // does not hand out a block twice. The last reserved block is included in the range.
    for (; bad.candidate <= m_rba_last_block; ++bad.candidate)
    {
        // A true result from nand_fac_bad_block_checking means the block may be used; marked
        // candidates are skipped without an erase.
        const uint32_t candidate = bad.candidate;
        if (!nand_fac_bad_block_checking(candidate))
            continue;
        post_info(text_of("Erasing the replaced block address %d to replace the bad block address %d", int(candidate),
                          int(block)));
        if (nand_block_erase(candidate))
        {
            bad.blocks.push_back(block);
            bad.replacements.push_back(candidate);
            // The return skips the loop's own increment, so the block just taken has to be stepped
            // over here.
            ++bad.candidate;
            return true;
        }
        // With write protection the candidate is not to blame, so the search ends instead of using
        // up the rest of the reserved area.
        if (m_write_protected)
            return false;
    }
    return false;
}

// Used when a table was found. The counter is the caller's tally for the reason the block is bad,
// either bad.marked or bad.failed. The pair is recorded only after a replacement was obtained, so
// a false return leaves both lists of pairs as long as each other.
bool PGME_NPFL_ALGORITHM::replace_new_bad(uint32_t block, NEW_BAD& bad, unsigned& counter)
{
    uint32_t replacement = 0;
    if (!bad_block_replacement(bad.candidate, replacement, bad.replacements, counter, block))
        return false;
    bad.blocks.push_back(block);
    bad.replacements.push_back(replacement);
    return true;
}

// A block the table lists: its replacement erased, or a new one chosen in its place.
bool PGME_NPFL_ALGORITHM::erase_listed(uint32_t block, int entry, NEW_BAD& bad)
{
    // This is a reference into the table's list, so the assignment of the fresh block further down
    // changes the table in memory directly.
    uint32_t& replacement = m_nand_bbt_replacements[size_t(entry)];
    // A listed replacement can itself have gone bad. It is kept only if it is unmarked and its
    // erase succeeds; otherwise control falls through to the choice of a new one.
    if (nand_fac_bad_block_checking(replacement))
    {
        post_info(text_of("Erasing the replaced block address %d to replace the bad block address %d",
                          int(replacement), int(block)));
        if (nand_block_erase(replacement))
            return true;
    }
    if (m_write_protected)
        return false;
    // The choice is made on a copy, so bad.replacements gains the fresh block only through the
    // paired pushes below, and the two lists stay the same length.
    std::vector<uint32_t> chosen = bad.replacements;
    uint32_t fresh = 0;
    if (!bad_block_replacement(bad.candidate, fresh, chosen, bad.failed, block))
        return false;
    replacement = fresh;
    bad.replacements.push_back(fresh);  // counts as chosen for the next candidate
    bad.blocks.push_back(~0u);          // no new entry: the old one's replacement moved
    return true;
}

// Erases first to last, both included, and gives each block one of four treatments: skip, listed
// in the table, marked bad, or plain erase. A user stop returns false just as a failure does,
// which keeps erase() from merging or writing the table.
bool PGME_NPFL_ALGORITHM::erase_child_blocks(uint32_t first, uint32_t last, bool table_found, bool full_chip,
                                             NEW_BAD& bad, uint64_t& done, uint64_t total)
{
    for (uint32_t b = first; b <= last; ++b)
    {
        if (user_stopped())
            return false;
        // The order of the cases matters. Reserved blocks are left alone outside a full chip
        // erase, since they may hold replacement data, and the table is consulted before the
        // marks, so a listed block goes to its replacement without being checked or counted again.
        bool ok = true;
        if ((in_rba(b) && !full_chip) || replaced_in_run(bad.blocks, b) >= 0)
            ;  // a replaced block's new block was erased for an earlier page of the file
        else if (const int entry = table_found ? table_index(b) : -1; entry >= 0)
            ok = erase_listed(b, entry, bad);
        else if (!m_nand_bbt_complete && !nand_fac_bad_block_checking(b))
        {
            // Reached only when the table is not complete; a complete table is taken as the full
            // list of marked blocks, and the marks are then not read.
            ++bad.marked;
            ok = table_found ? replace_new_bad(b, bad, bad.marked) : erase_without_table(b, bad);
        }
        else
        {
            pgme_msg_debug("Erasing NAND flash block address %d", int(b));
            if (!nand_block_erase(b))
            {
                // A refused erase caused by write protection must not count as a block gone bad,
                // or a good block would end up in the table.
                if (m_write_protected)
                    return false;
                ++bad.failed;
                ok = table_found ? replace_new_bad(b, bad, bad.failed) : erase_without_table(b, bad);
            }
        }
        // Skipped and replaced blocks count too, so that done keeps step with the block total from
        // nand_total_page_size.
        set_progress(++done, total);
        if (!ok)
            return false;
    }
    return true;
}

// The new entries go before the old ones; false when the reserved area
// cannot hold them all.
bool PGME_NPFL_ALGORITHM::merge_new_bad(const NEW_BAD& bad)
{
    // Pairs whose block is ~0u are dropped here: their replacement was already moved inside the
    // table entry, or a later pair took their place.
    std::vector<uint32_t> blocks, replacements;
    for (size_t i = 0; i < bad.blocks.size(); ++i)
        if (bad.blocks[i] != ~0u)
        {
            blocks.push_back(bad.blocks[i]);
            replacements.push_back(bad.replacements[i]);
        }
    blocks.insert(blocks.end(), m_nand_bbt_bad_blocks.begin(), m_nand_bbt_bad_blocks.end());
    replacements.insert(replacements.end(), m_nand_bbt_replacements.begin(), m_nand_bbt_replacements.end());
    // The merged lists are stored before the size check, so they stay in memory even when the
    // result is false.
    m_nand_bbt_bad_blocks = blocks;
    m_nand_bbt_replacements = replacements;
    // One less than the number of blocks in the area, as the last block is included. For an area
    // of blocks 1000 to 1019, room is 19 although there are 20 blocks, and a twentieth bad block
    // makes the merge fail.
    const uint32_t room = m_rba_last_block - m_rba_first_block;
    pgme_msg_debug("Total bad block = %d", int(blocks.size()));
    if (blocks.size() <= room)
        return true;
    char text[160];
    std::snprintf(text, sizeof(text), "Total bad block (%d blocks) exceed the size of reserved block area (%d blocks)",
                  int(blocks.size()), int(room));
    post_info(text);
    return false;
}

// Returns 1 on success and 0 on failure or stop. With for_programming set, the table stays loaded
// for the program() that follows, and writing it may be left to that call as well.
unsigned PGME_NPFL_ALGORITHM::erase(unsigned position, bool for_programming)
{
    pgme_post(MSG_PGME::I::PERFORMING_ERASE(density_name()));
    set_progress(0, 100);
    const unsigned mask = for_programming ? PGM_OP_PROGRAM : PGM_OP_ERASE;
    set_active_device(PGME_ALL_DEVICES, for_programming ? 0x81 : 0x80, PGME_ALL_DEVICES, false, false);
    uint64_t bytes = 0, total = 0, done = 0;
    // Progress here runs in blocks, the second result; program() uses the first one, bytes.
    nand_total_page_size(bytes, total, mask);
    NEW_BAD bad;
    bad.candidate = m_rba_first_block;
    bool ok = true, whole = false, blank_check = false, table_read_complete = false;
    for (unsigned p = 0; p < n_devices() && ok; ++p)
    {
        if ((position != PGME_ALL_DEVICES && p != position) || !m_op_mask[p].active || user_stopped())
            continue;
        const PGM_CHAIN_ELEMENT& e = *element(p);
        // Any child with a blank check makes the table be written at the end of this call instead
        // of after programming.
        for (unsigned c = nand_child(e); c < e.get_n_children(PGM_POF_BLOCK_FLASH); ++c)
            blank_check = blank_check || (e.get_child_operation_mask(c) & PGM_OP_BLANK_CHECK) != 0;
        const std::vector<unsigned> children = visited_children(e, mask, false);
        if (!children.empty())
            post_info(text_of("Erasing NAND flash device at device chain position %d", int(p + 1), 0));
        // The table is read once: a replacement moved for one page of the
        // file stays moved for the next.
        bool table_read = false, table_found = false;
        for (unsigned c : children)
        {
            const uint64_t start = e.get_child_start_addr(c, PGM_POF_BLOCK_FLASH);
            // The size comes in bits and is rounded up to bytes: 4097 bits give (4097 + 7) / 8 =
            // 513 bytes.
            const uint64_t size = (e.get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) + 7) / 8;
            PGME_NPFL_ALGORITHM::child_debug_lines(c, start, size);
            uint32_t first = 0, last = 0;
            erase_block_address_translation(start, size, first, last);
            const bool nand = c == nand_child(e);
            // Only a plain erase of the child nand_child() gives can be a full chip erase; before
            // programming, the reserved area is kept even if the setting is on.
            const bool full_chip = m_settings.full_chip_erase && nand && !for_programming;
            if (!table_read)
            {
                table_found = nand_check_bad_block_table();
                table_read = true;
            }
            // Noted before the flag may be cleared below, because the decision to write the table
            // depends on what was read from the device.
            table_read_complete = table_read_complete || m_nand_bbt_complete;
            // Without a table the flag must be false, or erase_child_blocks would skip the check
            // of the marks and erase blocks marked bad.
            if (!table_found)
                m_nand_bbt_complete = false;
            // The second look at user_stopped() catches a stop that came during the last block,
            // after the loop's own check.
            ok = erase_child_blocks(first, last, table_found, full_chip, bad, done, total) && !user_stopped();
            whole = whole || nand;
            if (!ok)
                break;
        }
    }
    if (ok)
    {
        pgme_msg_debug("Number of bad block marked by manufacturer = %d", int(bad.marked));
        pgme_msg_debug("Bad block developed during operation = %d", int(bad.failed));
        ok = merge_new_bad(bad);
    }
    const bool full_chip = m_settings.full_chip_erase && whole && !for_programming;
    // The table needs writing when a whole pass has just checked the marks that an incomplete
    // table lacked, when an earlier write is still pending, when m_nand_bbt_block is 0, or when
    // this run met a bad block. A full chip erase does not write it, having gone over the reserved
    // area too.
    const bool due = (whole && !table_read_complete) || m_nand_bbt_pending || m_nand_bbt_block == 0 ||
                     bad.marked != 0 || bad.failed != 0;
    if (ok && due && !full_chip)
    {
        // Before programming without a blank check, the write is only noted as pending. program()
        // then writes the table once, including the blocks that fail while being programmed.
        if (!for_programming || blank_check)
        {
            ok = nand_create_update_bad_block_table(table_read_complete || whole);
            m_nand_bbt_pending = false;
        }
        else
            m_nand_bbt_pending = true;
    }
    if (ok)
        set_progress(100, 100);
    // program() still needs the table to redirect blocks and drops it itself.
    if (!for_programming)
        drop_table();
    return ok ? 1 : 0;
}

// Writes pages from the given place until the block is full or position reaches bytes. Position
// moves on only after a page is done, so after a failure it may stand in mid-block and the caller
// must set it back before a retry. A true result with position below bytes means the rest belongs
// in the next block.
bool PGME_NPFL_ALGORITHM::nand_active_block_program(uint32_t block, uint32_t page, uint32_t column, bool half,
                                                    uint64_t start, uint64_t bytes, uint64_t& position,
                                                    unsigned& fails, const PGM_CHAIN_ELEMENT& e)
{
    const uint32_t word_bytes = m_nand_bus_width / 8;
    std::vector<uint8_t> buffer(page_bytes(), 0xFF);
    uint64_t held = 0;
    const uint8_t* data = image(e, held);
    if (page >= m_nand_pages_per_block || position >= bytes)
        return true;
    for (; page < m_nand_pages_per_block; ++page)
    {
        // Counts words from the column to the end of the page, or for a half page with the column
        // taken within that half. With 512 words per page, column 16 gives 496 words normally and
        // 512 / 2 - 16 = 240 for the half.
        const uint32_t count = column == 0 && !half ? m_nand_page_size
                               : half               ? m_nand_page_size / 2 - column
                                                    : m_nand_page_size - column;
        // The page's words from the image, erased past it.
        std::fill(buffer.begin(), buffer.end(), uint8_t(0xFF));
        const uint64_t at = start + position;
        const uint64_t take = std::min<uint64_t>(uint64_t(count) * word_bytes, bytes - position);
        // The data sits at the end of the page buffer, where it lies in the flash page. With a
        // 512-byte page and 240 one-byte words, it starts at byte 272.
        const uint64_t offset = page_bytes() - uint64_t(count) * word_bytes;
        // The image may be missing or end before the child does; what it does not supply stays
        // 0xFF. Testing at < held first also keeps the unsigned held - at from wrapping.
        if (data != nullptr && at < held)
            std::copy_n(data + at, std::min(take, held - at), buffer.begin() + long(offset));
        // The spare's codes cover the whole page: another page of the file
        // that shares this flash page must give its codes too, or the two
        // programs leave codes of neither (the image is 0xFF between pages).
        if (data != nullptr && ecc_on() && m_nand_small_page && at - offset < held)
            std::copy_n(data + (at - offset), std::min<uint64_t>(page_bytes(), held - (at - offset)),
                        buffer.begin());
        const bool blank = count == 0 || BytesNotOnes(buffer.data() + offset, uint32_t(count * word_bytes)) == 0;
        uint32_t status = 0;
        // An erased page already reads as 0xFF, so a blank one is skipped. With ECC on it still
        // goes through a page program, with no data words, from column 0.
        if (!(blank && !ecc_on()))
        {
            const uint32_t n = blank ? 0 : count;
            bool ok = start_page_program(block, page, blank ? 0 : column, half && !blank, n > 0);
            ok = ok && shift_data_words(m_node, buffer.data() + offset, n);
            if (ok && ecc_on() && m_nand_small_page && !ecc_128_program(buffer.data(), uint32_t(page_bytes()), n))
                return false;
            // Only a program the flash itself reports as failed raises fails; a page that could
            // not be started or shifted returns false without counting the block as gone bad.
            if (ok && !finish_page_program(status))
            {
                ++fails;
                ok = false;
            }
            if (!ok)
            {
                pgme_msg_debug("The PROGRAM operation FAILED at block address %d page %d. The Status Register value "
                               "is 0x%08X.",
                               int(block), int(page + 1), status);
                return false;
            }
        }
        // Advances by the full count even if the data ended inside the page, so position can end
        // above bytes: 700 bytes in 512-byte pages leave it at 1024.
        position += uint64_t(count) * word_bytes;
        // Only the first page can begin at a column or in the second half; the following ones are
        // written from their start.
        half = false;
        column = 0;
        if (position >= bytes)
            return true;
    }
    return true;
}

// A block that failed to program: the data again into the next usable
// blocks of the reserved area, each one that fails counted as gone bad.
bool PGME_NPFL_ALGORITHM::program_into_candidates(uint32_t block, int entry, const PGME_NPFL_PLACE& place,
                                                  uint64_t start, uint64_t bytes, uint64_t& position, NEW_BAD& bad,
                                                  const PGM_CHAIN_ELEMENT& e)
{
    // Each candidate must receive the same data, so position returns to this value before every
    // attempt.
    const uint64_t from = position;
    uint32_t replacement = 0;
    std::vector<uint32_t> chosen = bad.replacements;
    if (!bad_block_replacement(bad.candidate, replacement, chosen, bad.failed, block))
        return false;
    for (;;)
    {
        position = from;
        // A listed block keeps its one table entry, which is pointed at the new replacement
        // instead of a second entry being added.
        if (entry >= 0)
            m_nand_bbt_replacements[size_t(entry)] = replacement;
        post_info(text_of("Programming NAND flash replaced block address %d to replace bad block address %d",
                          int(replacement), int(block)));
        unsigned fails = 0;
        if (nand_active_block_program(replacement, place.page, place.column, place.second_half, start, bytes,
                                      position, fails, e))
        {
            // An unlisted block becomes a new pair. For a listed one the replacement is still
            // recorded as taken, with ~0u as its block so that merge_new_bad adds no duplicate.
            if (entry < 0)
            {
                bad.blocks.push_back(block);
                bad.replacements.push_back(replacement);
            }
            else
                bad.replacements.push_back(replacement), bad.blocks.push_back(~0u);
            return true;
        }
        ++bad.failed;
        // The next candidate, erased first.
        do
        {
            // The candidate is consumed whether or not it proves usable, so no later block tries
            // it again. The search ends past the reserved area or at the block holding the table,
            // which must not be overwritten with data.
            replacement = bad.candidate++;
            if (replacement > m_rba_last_block || replacement == m_nand_bbt_block)
                return false;
            post_info(text_of("Erasing NAND flash replaced block address %d to replace bad block address %d",
                              int(replacement), int(block)));
            if (m_write_protected)
                return false;
        } while (!nand_fac_bad_block_checking(replacement) || !nand_block_erase(replacement));
    }
}

// Finds where the block's data really goes: the table's replacement first, then a pair made
// earlier in this program() run, then the block itself. Pairs from a preceding erase() are already
// merged into the table lists.
bool PGME_NPFL_ALGORITHM::program_block(uint32_t block, const PGME_NPFL_PLACE& place, uint64_t start,
                                        uint64_t bytes, uint64_t& position, NEW_BAD& bad, const PGM_CHAIN_ELEMENT& e)
{
    const uint64_t from = position;
    unsigned fails = 0;
    const int entry = table_index(block);
    const int fresh = entry < 0 ? replaced_in_run(bad.blocks, block) : -1;
    uint32_t target = block;
    if (entry >= 0 || fresh >= 0)
    {
        target = entry >= 0 ? m_nand_bbt_replacements[size_t(entry)] : bad.replacements[size_t(fresh)];
        post_info(text_of("Programming NAND flash replaced block address %d to replace bad block address %d",
                          int(target), int(block)));
    }
    if (nand_active_block_program(target, place.page, place.column, place.second_half, start, bytes, position, fails,
                                  e))
        return true;
    if (m_write_protected)
        return false;
    bad.failed += fails;
    // The failed attempt may have advanced position by some pages; the replacement needs the data
    // from the beginning.
    position = from;
    // Without this, merge_new_bad would enter the same block twice, once with the replacement that
    // has just failed.
    if (fresh >= 0)
        bad.blocks[size_t(fresh)] = ~0u;  // the pair the candidates give takes its place
    return program_into_candidates(block, entry, place, start, bytes, position, bad, e);
}

// Expects the blocks to have been erased, normally by erase() with for_programming set. Writes the
// children block by block, then merges the new pairs and writes the table if needed. Returns 1 on
// success, 0 on failure or stop, and drops the table either way.
unsigned PGME_NPFL_ALGORITHM::program(unsigned position)
{
    pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    set_progress(0, 100);
    set_active_device(PGME_ALL_DEVICES, PGM_OP_PROGRAM, PGME_ALL_DEVICES, false, false);
    uint64_t total = 0, blocks = 0, done = 0;
    nand_total_page_size(total, blocks, PGM_OP_PROGRAM);
    NEW_BAD bad;
    bad.candidate = m_rba_first_block;
    bool ok = true, whole = false;
    for (unsigned p = 0; p < n_devices() && ok; ++p)
    {
        if ((position != PGME_ALL_DEVICES && p != position) || !m_op_mask[p].active || user_stopped())
            continue;
        const PGM_CHAIN_ELEMENT& e = *element(p);
        const std::vector<unsigned> children = visited_children(e, PGM_OP_PROGRAM, false);
        if (!children.empty())
            post_info(text_of("Programming NAND flash device at device chain position %d", int(p + 1), 0));
        for (size_t k = 0; k < children.size() && ok; ++k)
        {
            const unsigned c = children[k];
            uint64_t start = e.get_child_start_addr(c, PGM_POF_BLOCK_FLASH);
            uint64_t size = (e.get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) + 7) / 8;
            PGME_NPFL_ALGORITHM::child_debug_lines(c, start, size);
            // Must come before the length and the place are worked out, as both depend on the
            // aligned start.
            word_align(start, size);
            const uint64_t bytes = written_bytes(e, c, start, size);
            PGME_NPFL_PLACE place = nand_pof_address_translation(start, size);
            uint64_t at = 0;
            for (uint32_t b = place.block; b <= place.last_block && at < bytes && ok; ++b)
            {
                // Data aimed at the reserved area is passed over, not written: at moves on by the
                // rest of the block. With 16384-byte blocks and a start of 20000, the first block
                // skips 16384 - 3616 = 12768 bytes.
                if (user_stopped())
                    ok = false;
                else if (in_rba(b))
                    at += block_bytes() - (b == place.block ? (start % block_bytes()) : 0);
                else
                    ok = program_block(b, place, start, bytes, at, bad, e);
                // Only the child's first block can start in the middle; later blocks begin at page
                // 0.
                place.page = place.column = 0;
                place.second_half = false;
                set_progress(done + at, total + 1);
            }
            done += at;
            whole = whole || c == nand_child(e);
        }
    }
    if (ok)
    {
        pgme_msg_debug("Bad block developed during operation = %d", int(bad.failed));
        ok = merge_new_bad(bad);
    }
    // Besides blocks that failed now, this covers the write that erase() left pending.
    if (ok && (m_nand_bbt_pending || bad.failed != 0))
        ok = nand_create_update_bad_block_table(m_nand_bbt_complete || whole);
    m_nand_bbt_pending = false;
    if (ok)
        set_progress(100, 100);
    drop_table();
    return ok ? 1 : 0;
}

// A 16-bit flash takes whole words: a child starting on a word's high byte
// is written from that word's low byte, as the image holds it (0xFF where no
// child is), or every byte after it would land one place early.
void PGME_NPFL_ALGORITHM::word_align(uint64_t& start, uint64_t& size) const
{
    const uint64_t word_bytes = m_nand_bus_width / 8;
    // On a 16-bit bus, start 5 and size 10 become start 4 and size 11, so the end stays at 15.
    // With an 8-bit bus nothing changes.
    const uint64_t before = word_bytes > 1 ? start % word_bytes : 0;
    start -= before;
    size += before;
}

// Repeats erase and program until one fails, the user stops or the attempts are used up. The
// result counts the attempts begun, the failed one included: if the third of five fails, it is 3.
// A failure in the last attempt therefore gives the same number as full success.
unsigned PGME_NPFL_ALGORITHM::manual_corrupt_block(unsigned attempts)
{
    unsigned attempt = 0;
    for (bool passed = true; attempt < attempts && passed && !user_stopped(); ++attempt)
    {
        // Erasing as for programming keeps the table loaded for the program() call below.
        passed = erase(PGME_ALL_DEVICES, true) != 0;
        if (!passed)
        {
            pgme_msg_debug("<%d> attempt is FAILED with ERASE operation.", int(attempt));
            // The increment still runs, so the failed attempt is counted before passed ends the
            // loop.
            continue;
        }
        pgme_msg_debug("<%d> attempt is PASSED with ERASE operation.", int(attempt));
        passed = program(PGME_ALL_DEVICES) != 0;
        pgme_msg_debug(passed ? "<%d> attempt is PASSED with PROGRAM operation."
                              : "<%d> attempt is FAILED with PROGRAM operation.",
                       int(attempt));
    }
    return attempt;
}
