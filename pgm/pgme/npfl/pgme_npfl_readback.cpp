// Blank-check, verify and examine of the NAND flash behind the loader: the
// selected children read back page by page, a listed bad block from its
// replacement, small pages corrected by their ECC before the comparison;
// examine copies the whole flash (the reserved area left erased) into the
// element as a NAND .pof of its own.
// Every page is read whole from column 0 (a child that starts inside a
// page takes its part of it), so the ECC always sees the page's own data;
// 16-bit pages are read and compared as 8-bit ones are.
#include "pgme_npfl_algorithm.h"

#include "pgme_msgs.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr unsigned READ_ATTEMPTS = 3;

}  // namespace

bool PGME_NPFL_ALGORITHM::compare(const uint8_t* read, const uint8_t* expected, uint32_t length, uint64_t address,
                                  bool verify, unsigned position) const
{
    const uint32_t at = verify ? memcmpC(read, expected, length) : memcmpC(read, uint8_t(0xFF), length);
    if (at == length)
        return true;
    char text[96];
    std::snprintf(text, sizeof(text), "%s (address 0x%08X)", verify ? "Verify" : "Blank-Check", unsigned(address + at));
    pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(text, int(position + 1)));
    return false;
}

// One page with its spare from column 0 into out (ECC-checked on a small
// page with ECC on); false when the read or the ECC fails (the unit the ECC
// can't correct set then).
bool PGME_NPFL_ALGORITHM::read_page(uint32_t block, uint32_t page, uint32_t, bool, uint32_t, bool header,
                                    std::vector<uint8_t>& out, uint32_t* uncorrectable_unit)
{
    if (m_nand_bus_width != 8 && m_nand_bus_width != 16)
    {
        PGME_INTERNAL_ERROR("Invalid Data Bus Width");
        return false;
    }
    out.assign(size_t(m_nand_single_page_size) * (m_nand_bus_width / 8), 0xFF);
    nand_address_cycle_definition(block, page, 0);
    uint32_t status = 0;
    if (!nand_flash_read(m_node, false, false, false) || !check_status_register(m_node, status, !m_nand_small_page, true) ||
        !nand_flash_read(m_node, false, false, true))
        return false;
    const bool read = header ? read_back_flash_data_with_header(m_node, m_nand_single_page_size, out.data(), false)
                             : read_back_flash_data_buffer(m_node, m_nand_single_page_size, out.data());
    return read && (!ecc_on() || !m_nand_small_page || ecc_check_page(out.data(), uncorrectable_unit));
}

// The page read up to READ_ATTEMPTS times; a page whose ECC fails every
// time fails the step naming the page, its block, its address and the unit.
bool PGME_NPFL_ALGORITHM::read_page_attempts(uint32_t block, uint32_t page, bool header, std::vector<uint8_t>& out,
                                             uint64_t address, const char* step)
{
    constexpr uint32_t NO_UNIT = ~0u;
    uint32_t unit = NO_UNIT;
    for (unsigned attempt = 0; attempt < READ_ATTEMPTS; ++attempt)
    {
        unit = NO_UNIT;
        if (read_page(block, page, 0, false, 0, header, out, &unit))
            return true;
    }
    if (unit != NO_UNIT)
    {
        char text[224];
        std::snprintf(text, sizeof(text),
                      "page %u of block %u of its NAND flash (address 0x%08llX) read %u times with more bit errors "
                      "in its 128-byte unit %u than the ECC corrects, in the %s",
                      unsigned(page), unsigned(block), static_cast<unsigned long long>(address), READ_ATTEMPTS,
                      unsigned(unit), step);
        pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(int(m_nand_position + 1), text));
    }
    return false;
}

bool PGME_NPFL_ALGORITHM::read_child(PGM_CHAIN_ELEMENT& e, unsigned child, bool table_found, bool verify,
                                     bool examine, std::vector<uint8_t>& examined, uint64_t& done, uint64_t total)
{
    const uint64_t start = e.get_child_start_addr(child, PGM_POF_BLOCK_FLASH);
    const uint64_t size = (e.get_child_bitstream_size(child, PGM_POF_BLOCK_FLASH) + 7) / 8;
    child_debug_lines(child, start, size);
    const uint64_t bytes = verify ? written_bytes(e, child, start, size) : size;
    if (examine)
        examined.assign(size_t(bytes), 0xFF);
    uint64_t held = 0;
    const uint8_t* data = image(e, held);
    const bool header = !m_settings.disable_verify_with_header && !(verify && child != nand_child(e));
    PGME_NPFL_PLACE place = nand_pof_address_translation(start, size);
    uint64_t at = 0;
    std::vector<uint8_t> page, expected;
    for (uint32_t b = place.block; b <= place.last_block && at < bytes; ++b)
    {
        if (user_stopped())
            return false;
        const uint64_t block_start = b == place.block ? start % block_bytes() : 0;
        if (in_rba(b))
        {
            at += block_bytes() - block_start;  // as programming passes them over
            continue;
        }
        uint32_t read_block = b;
        if (const int entry = table_found ? table_index(b) : -1; entry >= 0)
        {
            read_block = m_nand_bbt_replacements[size_t(entry)];
            pgme_msg_debug("Block address %d is a bad block", int(b));
            pgme_msg_debug("Reading the data stored in the replaced block address %d to replace the bad block "
                           "address %d",
                           int(read_block), int(b));
        }
        else if (!m_nand_bbt_complete && !nand_fac_bad_block_checking(b))
            pgme_msg_debug("Block address %d is a bad block", int(b));
        for (uint32_t p = place.page; p < m_nand_pages_per_block && at < bytes; ++p)
        {
            const uint64_t offset = (start + at) % page_bytes();
            const uint32_t n = uint32_t(std::min<uint64_t>(page_bytes() - offset, bytes - at));
            const uint64_t from = start + at;
            if (!read_page_attempts(read_block, p, header && offset == 0, page, from,
                                    examine ? "examine" : verify ? "verify" : "blank check"))
                return false;
            if (examine)
            {
                std::copy_n(page.data() + offset, n, examined.begin() + long(at));
                at += n;
                continue;
            }
            expected.assign(n, 0xFF);
            if (verify && data != nullptr && from < held)
                std::copy_n(data + from, std::min<uint64_t>(n, held - from), expected.begin());
            if (!compare(page.data() + offset, expected.data(), n, from, verify, m_nand_position))
                return false;
            at += n;
        }
        place.page = 0;
        set_progress(done + at, total + 1);
    }
    done += at;
    return true;
}

unsigned PGME_NPFL_ALGORITHM::verify_sld_with_header(unsigned position, bool verify, bool examine)
{
    const unsigned bit = examine ? PGM_OP_EXAMINE : verify ? PGM_OP_VERIFY : PGM_OP_BLANK_CHECK;
    if (examine)
        pgme_post(MSG_PGME::I::PERFORMING_EXAMINE());
    else if (verify)
        pgme_post(MSG_PGME::I::PERFORMING_VERIFY("standard "));
    else
        pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK());
    set_progress(0, 100);
    set_active_device(PGME_ALL_DEVICES, bit, position, true, true);
    uint64_t total = 0, blocks = 0, done = 0;
    nand_total_page_size(total, blocks, bit);
    bool ok = true;
    std::vector<uint8_t> examined;
    for (unsigned p = 0; p < n_devices() && ok; ++p)
    {
        if ((position != PGME_ALL_DEVICES && p != position) || !m_op_mask[p].active)
            continue;
        if (user_stopped())
            return 0;
        PGM_CHAIN_ELEMENT& e = *element(p);
        const bool table_found = nand_check_bad_block_table();
        const std::vector<unsigned> children = visited_children(e, bit, false);
        if (!children.empty())
        {
            char text[96];
            std::snprintf(text, sizeof(text), "%s NAND flash device at device chain position %d",
                          examine ? "Examining" : verify ? "Verifying" : "Blank-checking", int(p + 1));
            pgme_post(MSG_PGME::I::JBI_MESSAGE(text));
        }
        for (unsigned c : children)
            if (ok)
                ok = read_child(e, c, table_found, verify, examine, examined, done, total);
        // Only a flash read whole reaches the element: a failed or stopped
        // examine leaves it as it was.
        if (examine && ok && !user_stopped() && !children.empty())
            give_examined_image(e, children.front(), examined);
    }
    drop_table();
    if (ok && !user_stopped())
        set_progress(100, 100);
    return ok && !user_stopped() ? 1 : 0;
}

unsigned PGME_NPFL_ALGORITHM::blank_check(unsigned position)
{
    return verify_sld_with_header(position, false, false);
}

unsigned PGME_NPFL_ALGORITHM::verify(unsigned position)
{
    return verify_sld_with_header(position, true, false);
}

// A flash named smaller than the one fitted would be read in part, and
// the file would name a flash it does not hold: the run says so instead.
unsigned PGME_NPFL_ALGORITHM::exam(unsigned position)
{
    const uint64_t fitted = uint64_t(m_nand_density_bits) / 8;
    for (unsigned p = 0; p < n_devices(); ++p)
    {
        const PGM_CHAIN_ELEMENT& e = *element(p);
        const unsigned child = nand_child(e);
        if ((position != PGME_ALL_DEVICES && p != position) || child >= e.get_n_children(PGM_POF_BLOCK_FLASH) ||
            (e.get_child_operation_mask(child) & PGM_OP_EXAMINE) == 0 ||
            e.get_child_bitstream_size(child, PGM_POF_BLOCK_FLASH) / 8 == fitted)
            continue;
        char text[200];
        std::snprintf(text, sizeof(text),
                      "The NAND flash behind the NAND Flash Loader of device %d holds %llu bytes, not the %llu of %s",
                      int(p + 1), static_cast<unsigned long long>(fitted),
                      static_cast<unsigned long long>(e.get_child_bitstream_size(child, PGM_POF_BLOCK_FLASH) / 8),
                      e.get_child_user_display_name(child).c_str());
        pgme_post(MSG_PGME::E::PROCESSING_ERROR(text));
        return 0;
    }
    return verify_sld_with_header(position, false, true);
}

// The element's data becomes a .pof of the NAND flash as pgmfile makes
// them: the flash's image as one page from byte 0 and the reserved area
// (from its start to the flash's end), so that the file programs the same
// flash again and a loader of another area refuses it.
void PGME_NPFL_ALGORITHM::give_examined_image(PGM_CHAIN_ELEMENT& e, unsigned child, const std::vector<uint8_t>& image)
{
    auto data = std::make_unique<PGMIO_BITFIELD>();
    data->set_file_kind(PGMIO_FILE_POF);
    data->set_device_name(e.get_device_name());
    data->set_flash_device_name(e.get_child(child).device_name);
    data->set_text("NAND flash examined through the NAND Flash Loader");
    data->add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(image.data(), unsigned(image.size() * 8)));
    const uint32_t start = m_rba_start, size = uint32_t(m_nand_density_bits / 8 - m_rba_start);
    const uint8_t area[8] = {uint8_t(start), uint8_t(start >> 8), uint8_t(start >> 16), uint8_t(start >> 24),
                             uint8_t(size),  uint8_t(size >> 8),  uint8_t(size >> 16),  uint8_t(size >> 24)};
    data->add_section(PGM_POF_BLOCK_NAND_RBA, 0, PGM_BIT_ARRAY(area, 64));
    e.set_sfl(false);
    e.set_bitfield(data.release());
    e.has_npfl_child = true;
    e.npfl_loaded = true;
    e.has_qpfl_child = false;
    set_child_operation_mask(e);
}

void PGME_NPFL_ALGORITHM::set_child_operation_mask(PGM_CHAIN_ELEMENT& e) const
{
    const unsigned child = nand_child(e);
    if (child < e.get_n_children(PGM_POF_BLOCK_FLASH))
        e.set_child_operation_mask(PGM_OP_EXAMINE, child);
}
