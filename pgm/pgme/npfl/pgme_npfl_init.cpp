// init, identification, end and the flash name of the NAND flash loader
// algorithm.
#include "pgme_npfl_algorithm.h"

#include "pgme_loader_node.h"

#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "pgm_nand_part_list.h"
#include "settings.h"

#include <algorithm>
#include <cstdio>

namespace {

// Brings the loader up for one chain position, learns the geometry of the NAND flash behind it,
// and checks the programming files against that geometry. init drives the path: discover_ip finds
// the loader's node, open_node takes provisional bus width, page type and reserved start from its
// information word, and read_silicon_id replaces the first two from the part list. Later steps
// rely on members set by earlier ones, so the order matters. end undoes init and releases the hub,
// also after an init that failed half way. get_nand_string runs the same pair with m_quiet set,
// which holds back messages meant for a real run.
constexpr uint32_t RBA_UNIT = 0x20000;
constexpr unsigned SMALL_PAGE_WAIT_US = 15;
// The wait after a page read depends on the ECC setting: 70 us when ECC is on, 25 us when it is
// off. read_settings makes the choice.
constexpr unsigned ECC_READ_WAIT_US = 70;
constexpr unsigned PLAIN_READ_WAIT_US = 25;
// Bit 3 of the first feature parameter, the value set_on_die_ecc sends to switch the flash's own
// ECC on.
constexpr unsigned FEATURE_ECC_ON = 8;

}  // namespace

// Runs before discover_ip, which needs old_node_id to decide which nodes match, and before the
// first flash cycle, which needs read_dr_delay_us.
void PGME_NPFL_ALGORITHM::read_settings()
{
    cfg_read_ini_file();
    m_settings.full_chip_erase = cfg_is_on("PGME_NPFL_FULL_CHIP_ERASE", false);
    if (m_settings.full_chip_erase)
        pgme_msg_debug("Enabled the option for the full-chip erase including RBA");
    // The setting is phrased positively and the member negatively: ECC is disabled unless the
    // user's setting turns it on.
    m_settings.disable_ecc = !cfg_user_ini_is_on(ECC_SETTING, false);
    // Not just for page reads: on large-page parts the silicon id and status reads use this wait
    // too.
    m_settings.read_dr_delay_us = m_settings.disable_ecc ? PLAIN_READ_WAIT_US : ECC_READ_WAIT_US;
    if (m_settings.disable_ecc)
        pgme_msg_debug("Disabled ECC generation, detection, and correction");
    m_settings.disable_verify_with_header = cfg_is_on("PGME_NPFL_DISABLE_VERIFY_WITH_HEADER", true);
    if (m_settings.disable_verify_with_header)
        pgme_msg_debug("Disabled verify with header");
    m_settings.extended_debug = cfg_is_on("PGME_NPFL_EXTENDED_DEBUG", false);
    if (m_settings.extended_debug)
        pgme_msg_debug("Extended debug message ON");
    m_settings.old_node_id = cfg_is_on("pgm_enable_old_pfl_node_id", false);
}

void PGME_NPFL_ALGORITHM::release_hub()
{
    pgme_release_loader_node(m_node, m_node_locked, m_hub);
    // shift_ip_instruction skips a code equal to the last one sent. 15 is none of the loader's
    // codes (0 to 6), so the first instruction after a reopening is sure to be scanned.
    m_last_ip_instruction = 15;
}

// The node opened and locked, the information word read (waiting for the
// grant) and the reserved area checked against the file's.
bool PGME_NPFL_ALGORITHM::open_node(SLD_HUB_HANDLE hub, unsigned node_index, unsigned position, unsigned version,
                                    bool& result)
{
    // Two outcomes are kept apart here. A return of false means the node could not be opened;
    // result set to false means it opened, but its information word could not be read or its
    // reserved area differs from the file's. m_ip_found is set in both cases, since the node is
    // there.
    m_ip_found = true;
    m_nand_position = position;
    element(position)->npfl_loaded = true;
    pgme_msg_debug("Device %d NPFL IP is version %d", int(position + 1), int(version));
    if (sld_node_open(hub, node_index, &m_node) != SLD_NO_ERROR)
        return false;
    const SLD_ERROR lock = sld_node_lock_manual(m_node, 0);
    if (lock != SLD_NO_ERROR && lock != SLD_ALREADY_LOCKED)
        decode_sld_error(lock);
    // A node that was already locked counts as locked, and release_hub hands that on when it gives
    // the node back. Another lock error is reported, and the flag stays false.
    m_node_locked = lock == SLD_NO_ERROR || lock == SLD_ALREADY_LOCKED;
    uint32_t word = 0;
    if (!get_pfl_info(m_node, word, true))
    {
        pgme_msg_debug("Failed to read PFL info");
        result = false;
        return true;
    }
    pgme_msg_debug("PFL info is 0x%08X", word);
    // Bits 0 to 13 give the reserved start in units of 0x20000 bytes, bit 14 clear means small
    // pages, bit 15 set means a 16-bit bus. For example 0x1C3C0 gives 0x3C0 * 0x20000 =
    // 0x07800000, large pages and 16 bits; its bit 16 is the grant get_pfl_info waited for. Page
    // type and bus width must be set before the silicon id can be read, because they shape the
    // cycles that read it.
    m_rba_start = (word & 0x3FFF) * RBA_UNIT;
    m_nand_small_page = (word & (1u << 14)) == 0;
    m_nand_bus_width = (word & (1u << 15)) != 0 ? 16 : 8;
    // A name query says nothing: the run that follows says it once.
    char text[512];
    std::snprintf(text, sizeof(text),
                  "Reserved block start address (in byte addressing) specified in the PFL IP is 0x%08X", m_rba_start);
    if (!m_quiet)
        pgme_post(MSG_PGME::I::JBI_MESSAGE(text));
    uint32_t file_start = 0, file_size = 0;
    // An element that gives no reserved-area information is not compared, and result stays as it
    // was.
    if (element(position)->get_nrb_info(file_start, file_size, 0))
    {
        std::snprintf(text, sizeof(text),
                      "Reserved block start address (in byte addressing) specified in the POF file is 0x%08X",
                      file_start);
        if (!m_quiet)
            pgme_post(MSG_PGME::I::JBI_MESSAGE(text));
        if (file_start != m_rba_start)
        {
            std::snprintf(text, sizeof(text),
                          "Reserved block start address mismatch: the programming file %s is made for a reserved "
                          "block area from 0x%08X, but the NAND Flash Loader of device %d reserves the blocks from "
                          "0x%08X",
                          element(position)->get_filename().c_str(), file_start, int(position + 1), m_rba_start);
            if (!m_quiet)
                pgme_post(MSG_PGME::E::PROCESSING_ERROR(text));
            // Set in a quiet run as well: m_quiet drops the message, not the refusal.
            result = false;
        }
    }
    return true;
}

bool PGME_NPFL_ALGORITHM::discover_ip(unsigned position, bool& result)
{
    unsigned count = 0;
    char** devices = nullptr;
    // The hub list leaves out the chain's dummy parts. Unless the listed devices and the dummies
    // add up to the whole chain, the hub numbering in the loop below would point at the wrong
    // device, so the search stops here.
    if (sld_get_hardware_name(m_vji_pid, &m_hardware) != SLD_NO_ERROR || sld_refresh_device(m_hardware) != SLD_NO_ERROR ||
        sld_get_device(m_hardware, &count, &devices) != SLD_NO_ERROR ||
        count + PGME_PROGRAMMER::get_device_chain_dummy_bits(m_elements) != n_devices())
    {
        pgme_msg_debug("The debug hubs of the chain cannot be listed");
        return false;
    }
    for (unsigned p = 0, h = 0; p < n_devices() && !m_ip_found && result; ++p)
    {
        if (element(p)->get_device_name() == "PGM_DUMMY_PART")
            continue;
        // Counted before the activity test, because an element that takes no part still occupies a
        // place in the hub list. In a chain of dummy, FPGA, dummy, FPGA, position 1 has hub 0 and
        // position 3 has hub 1.
        const unsigned hub_index = h++;
        if (!m_op_mask[p].active && p != position)
            continue;
        const auto ours = [this](const SLD_NODE_INFO& node) {
            return node.is_ours(NODE_ID) || (node.is_ours(OLD_NODE_ID) && m_settings.old_node_id);
        };
        SLD_HUB_NODE found;
        SLD_ERROR searched = sld_hub_open(m_hardware, devices[hub_index], &m_hub[p]);
        if (searched == SLD_NO_ERROR)
            searched = sld_hub_find_node(m_hub[p], ours, &found);
        // A missing node is not an error of the hub: it falls through to the m_ip_found test
        // below, whereas other codes mean that the hub itself did not answer.
        if (searched != SLD_NO_ERROR && searched != SLD_NODE_NOT_FOUND)
        {
            pgme_msg_debug("The debug hub of device %d does not answer (%d)", int(p + 1), int(searched));
            if (!m_quiet)
                pgme_post_loader_not_found(m_hardware, devices[hub_index], int(p + 1), NODE_ID);
            return m_ip_found = false;
        }
        pgme_msg_debug("Detected hardware: %s node count->%d", m_hardware, int(found.node_count));
        if (searched == SLD_NO_ERROR && !open_node(m_hub[p], found.index, p, found.info.version, result))
            return false;
        // A hub without the loader's node ends the search; later elements are not tried.
        if (!m_ip_found)
        {
            if (!m_quiet)
                pgme_post_loader_not_found(m_hardware, devices[hub_index], int(p + 1), NODE_ID);
            return false;
        }
    }
    return m_ip_found;
}

bool PGME_NPFL_ALGORITHM::init(unsigned position)
{
    // Both flags belong to one run: discover_ip's loop starts only while m_ip_found is false, and
    // check_status_register reports write protection once until m_write_protected is cleared here.
    m_ip_found = false;
    m_write_protected = false;
    // A file made for another FPGA must not reach the flash behind this one.
    if (!check_flash_files_fit_loaders(position))
        return false;
    bool selected = set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, position, true, false);
    read_settings();
    // One slot per chain position, dummies included, because discover_ip indexes it by position
    // and not by hub number.
    m_hub.assign(n_devices(), 0);
    bool result = true;
    if (!selected)
        pgme_msg_debug("No NAND flash child of position %d takes part", int(position + 1));
    if (!selected || !discover_ip(position, result) || !result)
        return false;
    selected = set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, position, false, false);
    if (!selected)
        return false;
    // Each step needs the one before: the id is read from a reset flash, and the two fit checks
    // use the density the id gave. A name query skips files_fit_flash, because its placeholder
    // child of 1 Gb says nothing about the real flash and would be refused on a flash of another
    // size.
    const bool identified = reset_nflash() && read_silicon_id() && children_fit() && (m_quiet || files_fit_flash());
    // Small-page parts are not sent the set-features sequence, so for them identification
    // completes init.
    if (m_nand_small_page || !identified)
        return identified;
    return set_on_die_ecc();
}

// Every child of the selected elements within the flash that answered.
bool PGME_NPFL_ALGORITHM::children_fit() const
{
    // Density is counted in bits, child addresses in bytes.
    const uint64_t flash = uint64_t(m_nand_density_bits) / 8;
    for (unsigned p = 0; p < n_devices(); ++p)
    {
        const PGM_CHAIN_ELEMENT& e = *element(p);
        if (!m_op_mask[p].active)
            continue;
        for (unsigned c = 0; c < e.get_n_children(PGM_POF_BLOCK_FLASH); ++c)
        {
            // The end is exclusive and the bit count rounds up to whole bytes, so 12 bits take 2
            // bytes. In a flash of 0x08000000 bytes, a child of 0x20000 bytes at 0x07FE0000 ends
            // exactly at the limit and fits; one byte more is refused, and the message names byte
            // 0x08000000.
            const uint64_t end =
                e.get_child_start_addr(c, PGM_POF_BLOCK_FLASH) + (e.get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) + 7) / 8;
            if (e.get_child_operation_mask(c) == 0 || end <= flash)
                continue;
            // An examine names a flash, the other operations a file's page.
            const bool named = (e.get_child_operation_mask(c) & PGM_OP_EXAMINE) != 0;
            char text[200];
            std::snprintf(text, sizeof(text), "%s%s reaches byte 0x%08llX; the NAND flash of device %d holds %llu bytes",
                          e.get_child_user_display_name(c).c_str(), named ? " as named" : " of the programming file",
                          static_cast<unsigned long long>(end - 1),
                          int(p + 1), static_cast<unsigned long long>(flash));
            pgme_post(MSG_PGME::E::PROCESSING_ERROR(text));
            return false;
        }
    }
    return true;
}

std::string PGME_NPFL_ALGORITHM::density_name() const
{
    // The shift by 20 yields Mbit: 1 << 27 gives 128 and "NAND_128Mb", while 1 << 30 gives 1024,
    // past the limit of 1023, and becomes "NAND_1Gb".
    const uint32_t mbit = m_nand_density_bits >> 20;
    return mbit <= 1023 ? "NAND_" + std::to_string(mbit) + "Mb" : "NAND_" + std::to_string(m_nand_density_bits >> 30) + "Gb";
}

// A file's data against the flash that answered: a file made for a NAND
// flash of another size has its layout and its reserved area elsewhere,
// and a page whose data falls into the reserved area would be passed over
// (those blocks hold the bad-block table and the replacements) while the
// run reported success. An examine reads the flash and has no file.
bool PGME_NPFL_ALGORITHM::files_fit_flash() const
{
    constexpr uint32_t FILE_WORK = PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK | PGM_OP_ERASE;
    const uint64_t flash = uint64_t(m_nand_density_bits) / 8;
    // Zero blocks would divide by zero; the area then collapses to nothing.
    const uint64_t per_block = m_nand_blocks != 0 ? flash / m_nand_blocks : 0;
    const uint64_t area_first = uint64_t(m_rba_first_block) * per_block;
    // The last block is inclusive, hence the + 1. The area's length is computed from the flash
    // size without regard to where it starts, so its end is capped at the end of the flash.
    const uint64_t area_end = std::min<uint64_t>(uint64_t(m_rba_last_block + 1) * per_block, flash);
    char text[512];
    for (unsigned p = 0; p < n_devices(); ++p)
    {
        const PGM_CHAIN_ELEMENT& e = *element(p);
        if (!m_op_mask[p].active)
            continue;
        // The element's pages follow its NAND child, so the loops start from this index. An index
        // of n or more means that there is no NAND child to check.
        const unsigned nand = nand_child(e);
        const unsigned n = e.get_n_children(PGM_POF_BLOCK_FLASH);
        bool file_work = false;
        for (unsigned c = nand; c < n; ++c)
            file_work = file_work || (e.get_child_operation_mask(c) & FILE_WORK) != 0;
        if (nand >= n || !file_work)
            continue;
        const std::string file = e.get_filename();
        const PGM_DEVICE* made_for = e.get_sec_device(nand);
        // Without a known device the file's size counts as 0, which cannot equal the flash's size,
        // so such a file is refused.
        const uint64_t file_flash = made_for != nullptr ? made_for->get_memory_size_bytes() : 0;
        if (file_flash != flash)
        {
            std::snprintf(text, sizeof(text),
                          "The programming file %s is made for the NAND flash %s (%llu bytes), but the NAND flash "
                          "behind the NAND Flash Loader of device %d is %s (%llu bytes)",
                          file.c_str(), e.get_child_user_display_name(nand).c_str(),
                          static_cast<unsigned long long>(file_flash), int(p + 1), density_name().c_str(),
                          static_cast<unsigned long long>(flash));
            pgme_post(MSG_PGME::E::PROCESSING_ERROR(text));
            return false;
        }
        uint64_t held = 0;
        const uint8_t* data = image(e, held);
        for (unsigned c = nand + 1; c < n; ++c)
        {
            // A page that is just erased carries no data that could be lost in the reserved area,
            // so erase is left out of this mask although it counts as file work above.
            if ((e.get_child_operation_mask(c) & (PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK)) == 0)
                continue;
            const uint64_t start = e.get_child_start_addr(c, PGM_POF_BLOCK_FLASH);
            const uint64_t end = start + (e.get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) + 7) / 8;
            // The overlap of page and area, end exclusive; from at or past to means they do not
            // meet.
            const uint64_t from = std::max(start, area_first), to = std::min(end, area_end);
            if (from >= to)
                continue;
            // A page that only reaches into the area with erased bytes there
            // (an examined flash's image) loses nothing.
            uint64_t at = from;
            // Only a page that starts below the area gets this scan. With the area from
            // 0x07800000, a page from 0x077F0000 to 0x07810000 passes if its last 0x10000 bytes
            // are 0xFF or lie beyond the held image. A page starting inside the area is refused
            // whatever it holds, and so is an overlapping page without an image. The image is
            // indexed by flash address.
            if (start < area_first && data != nullptr)
                while (at < to && (at >= held || data[at] == 0xFF))
                    ++at;
            if (at == to)
                continue;
            std::snprintf(text, sizeof(text),
                          "%s of the programming file %s %s 0x%08llX, inside the reserved block area of the NAND "
                          "flash of device %d (0x%08llX to 0x%08llX), which holds the bad-block table and the "
                          "replacement blocks",
                          e.get_child_user_display_name(c).c_str(), file.c_str(),
                          start >= area_first ? "starts at" : "holds data at", static_cast<unsigned long long>(at),
                          int(p + 1), static_cast<unsigned long long>(area_first),
                          static_cast<unsigned long long>(area_end - 1));
            pgme_post(MSG_PGME::E::PROCESSING_ERROR(text));
            return false;
        }
    }
    return true;
}

// Set features 0x90 (array operation mode): parameter 1 bit 3 the on-die ECC.
bool PGME_NPFL_ALGORITHM::set_on_die_ecc()
{
    bool ok = shift_flash_command_instruction(m_node, 0xEF) && shift_flash_address_byte_value(m_node, 0x90);
    // The call stands before "&& ok" here and in the loop, so the remaining scans are still sent
    // after a failure while the result stays false. Instruction 2 is the loader's data write.
    ok = shift_ip_instruction(m_node, 2) && ok;
    // The feature takes four parameter bytes, so the unused ones are sent as 0. With ECC off the
    // first is 0 too, which switches the on-die ECC off instead of leaving it as it was.
    const unsigned parameters[4] = {ecc_on() ? FEATURE_ECC_ON : 0u, 0, 0, 0};
    for (unsigned value : parameters)
        ok = shift_data_word(m_node, value, 8) && ok;
    return ok && sld_delay(m_node, 1);
}

void PGME_NPFL_ALGORITHM::set_geometry(uint32_t density_bits, uint32_t blocks, uint32_t pages, uint32_t bus_width,
                                       uint32_t spare, bool small_page, uint32_t rba_start)
{
    m_nand_density_bits = density_bits;
    m_nand_blocks = blocks;
    m_nand_pages_per_block = pages;
    m_nand_bus_width = bus_width;
    m_nand_spare_size = spare;
    m_nand_small_page = small_page;
    // Block, page and spare sizes count bus words, not bytes. 1 Gbit in 1024 blocks of 64 pages
    // gives 131072 words a block and 2048 a page on an 8-bit bus, but 65536 and 1024 on a 16-bit
    // bus.
    m_nand_block_size = density_bits / bus_width / blocks;
    m_nand_page_size = m_nand_block_size / pages;
    m_nand_single_page_size = m_nand_page_size + spare;
    m_rba_start = rba_start;
    const uint64_t bytes = uint64_t(density_bits) / 8;
    // The reserved area is 2 percent of the flash, rounded up to whole 0x20000-byte units. For 128
    // MiB that is 2684354 bytes, or 21 units (0x2A0000); from 0x07800000 it ends at 0x07A9FFFF,
    // which with 128 KiB blocks is block 960 to block 980.
    uint64_t size = bytes * 2 / 100;
    size = (size + RBA_UNIT - 1) / RBA_UNIT * RBA_UNIT;
    // Inclusive: the address of the area's last byte, so that dividing it by the block size gives
    // the last reserved block and not the one after it.
    m_rba_end = uint32_t(m_rba_start + size - 1);
    const uint64_t per_block = bytes / blocks;
    m_rba_first_block = uint32_t(m_rba_start / per_block);
    m_rba_last_block = uint32_t(m_rba_end / per_block);
    pgme_msg_debug("RBA size is 0x%08X or %d", unsigned(size), int(size));
    pgme_msg_debug("RBA start byte address is 0x%08X or %d", m_rba_start, int(m_rba_start));
    pgme_msg_debug("RBA end byte address is 0x%08X or %d", m_rba_end, int(m_rba_end));
    pgme_msg_debug("The RBA first block address is located at 0x%08X or %d", m_rba_first_block, int(m_rba_first_block));
    pgme_msg_debug("The RBA last block address is located at 0x%08X or %d", m_rba_last_block, int(m_rba_last_block));
}

bool PGME_NPFL_ALGORITHM::read_silicon_id()
{
    uint32_t id = 0;
    // Command 0x90 with address 0x00 makes the flash output its maker byte and then its device
    // byte. They are packed first byte highest, so 0x12 followed by 0x34 is id 0x1234.
    const bool read = shift_flash_command_instruction(m_node, 0x90) && shift_flash_address_byte_value(m_node, 0x00) &&
                      sld_delay(m_node, m_nand_small_page ? SMALL_PAGE_WAIT_US : m_settings.read_dr_delay_us) &&
                      read_back_flash_byte_data_only(m_node, 2, id);
    pgme_msg_debug("The NAND flash silicon id is 0x%08X or %d", id, int(id));
    if (!read)
        return false;
    // Cleared so that an id found in no list does not leave an earlier flash's density behind.
    m_nand_density_bits = 0;
    for (unsigned j = 0; j < PGM_NAND_DENSITIES; ++j)
    {
        const PGM_DEVICE* density = PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_ENUM(PGM_NAND_FIRST_DENSITY + j));
        if (density == nullptr)
        {
            PGME_INTERNAL_ERROR("device != NULL");
            return false;
        }
        for (const PGM_NAND_PART& part : pgm_nand_parts(density))
            if (part.maker == ((id >> 8) & 0xFF) && part.device == (id & 0xFF))
            {
                m_nand_marker_column = part.marker_column;
                // The size comes from the index alone: entry 0 is 1 << 23 bits (8 Mbit) and each
                // further one doubles it, so entry 7 is 1 Gbit. The device enumeration must keep
                // that order without gaps. The part's bus width and page type replace the
                // information word's, while the reserved start is kept.
                set_geometry(uint32_t(1) << (23 + j), part.blocks, part.pages_per_block, part.bus_width,
                             part.spare_words, part.small_page, m_rba_start);
                return true;
            }
    }
    if (!m_quiet)
    {
        char text[200];
        std::snprintf(text, sizeof(text),
                      "The NAND flash behind the NAND Flash Loader answers the silicon id 0x%04X, which is no NAND flash "
                      "this Programmer knows",
                      id & 0xFFFF);
        pgme_post(MSG_PGME::E::PROCESSING_ERROR(text));
    }
    return false;
}

// The node and hub released, the chain's devices are opened with the first
// selected element's instruction claims and closed again, so that the run
// leaves them as the other families do.
bool PGME_NPFL_ALGORITHM::end(unsigned)
{
    // The end instruction is only queued by the scan call, so it is flushed while the node is
    // still open. A node that was never opened is skipped.
    if (m_node != 0 && shift_end_instruction())
        decode_sld_error(sld_node_flush(m_node));
    release_hub();
    set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, PGME_ALL_DEVICES, false, false);
    std::vector<unsigned> codes;
    // Stops at the first active element that yields codes; with none active the list stays empty.
    for (unsigned p = 0; p < n_devices() && codes.empty(); ++p)
        if (m_op_mask[p].active)
            codes = instruction_codes(*element(p));
    lock(codes.data(), unsigned(codes.size()), VJI_PACK_STREAM);
    return PGME_ALGORITHM::unlock(true);
}

std::vector<unsigned> PGME_NPFL_ALGORITHM::instruction_codes(const PGM_CHAIN_ELEMENT& e)
{
    std::vector<unsigned> codes;
    for (unsigned name = 0; name < PGM_INSTR_COUNT; ++name)
    {
        const unsigned code = e.instr(PGM_INSTR_NAME(name)).get_data_in_dword(0, 10);
        // Instructions the device does not have are left out of the claims.
        if (code != PGM_INSTR_ABSENT)
            codes.push_back(code);
    }
    return codes;
}

// The name query gives the element a NAND child of the largest density for
// the run, and takes away only that child again.
std::string PGME_NPFL_ALGORITHM::get_nand_string(unsigned position)
{
    if (position >= n_devices())
        return std::string();
    PGM_CHAIN_ELEMENT& e = *element(position);
    // Both the index the new child will get and the count to cut back to afterwards, so children
    // that were there before are untouched.
    const unsigned before = e.get_n_children(PGM_POF_BLOCK_FLASH);
    const bool had_child = e.has_npfl_child;
    std::string name;
    if (e.setup_child_device("NAND_1Gb", PGM_OP_PROGRAM, false))
    {
        e.set_child_user_display_name(before, "NAND_1Gb");
        e.has_npfl_child = true;
        m_quiet = true;
        const bool found = init(position);
        m_quiet = false;
        if (found && (m_nand_density_bits >> 20) != 0)
            name = density_name();
        // Called even when init failed, because init may have opened a hub or locked the node
        // before it gave up. It must come before the child is removed, since end selects the
        // elements again.
        end(position);
        e.remove_children_from(before);
    }
    e.has_npfl_child = had_child;
    return name;
}
