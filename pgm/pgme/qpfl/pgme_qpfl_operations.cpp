// Erase, program, verify, blank-check and examine of the flash group behind
// the quad-SPI flash loader: the element's flash data walked in page
// windows (256 bytes a flash) and sector windows, each page one transfer of
// 268-bit chunks.
#include "pgme_qpfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "genutil.h"
#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Moves the element's data to and from the flash group in windows that span all its flashes.
// Erase, program and read-back share one pattern: they select the first flash's read path, walk
// the offsets, ask set_active_device whether each window takes part, and restore the position at
// the end. They need M_FLASH and the shift and last-byte counts from the identification. Verify,
// blank check and examine go through read_back_data, which compares here or leaves the compare to
// the loader. m_bulk_erase, m_read_difference and m_difference_place carry results between the
// methods beside their return values.
constexpr unsigned CODE_EXECUTE = 3;
constexpr unsigned CODE_EXECUTE_ADDRESS_32 = 5;
constexpr unsigned CODE_PAGE_START = 8;
constexpr unsigned CODE_COMPARE_START = 9;
constexpr unsigned CODE_EXECUTE_8 = 19;
constexpr unsigned CODE_EXECUTE_ADDRESS_24 = 20;
constexpr unsigned CODE_PAGE_CONTINUE = 24;
constexpr unsigned CODE_COMPARE_STATUS = 25;
constexpr unsigned CHUNK_BITS = 268;
// 268 bits are 33 whole bytes and 4 more bits, so chunk buffers have one byte beyond this.
constexpr unsigned CHUNK_BYTES = 33;
// With one flash, 64 pages are 16384 bytes answered by a single status bit, so a mismatch can be
// narrowed down no further than that.
constexpr unsigned COMPARE_BATCH = 64;
constexpr int ON_CHIP_COMPARE_SETTING = 81;
constexpr int PAGE_WAIT_EXTRA_ON = 84;
constexpr int PAGE_WAIT_EXTRA = 85;

}  // namespace

void PGME_QPFL_ALGORITHM::set_progress(uint64_t done, uint64_t total) const
{
    // An empty job shows 100 instead of dividing by 0, and the cap keeps a late poll from passing
    // 100. The product is 64 bits wide, since 100 times the data size would overflow 32.
    if (m_programmer != nullptr)
        m_programmer->set_percent_complete(total == 0 ? 100 : unsigned(std::min(done, total) * 100 / total));
}

bool PGME_QPFL_ALGORITHM::user_stopped() const
{
    return m_programmer != nullptr && m_programmer->get_user_stop();
}

uint32_t PGME_QPFL_ALGORITHM::data_bytes(unsigned position) const
{
    const uint64_t bits = flash_data_bits(*element(position));
    if (bits % 8 != 0)
        PGME_INTERNAL_ERROR("(asc_bit_count % 8) == 0");
    return uint32_t(bits / 8);
}

// Null when the element has no bitfield or no flash section. page_window then hands out erased
// bytes only.
const uint8_t* PGME_QPFL_ALGORITHM::data(unsigned position) const
{
    const PGMIO_BITFIELD* bitfield = element(position)->get_bitfield();
    const PGMIO_SECTION* section = bitfield != nullptr ? bitfield->find_section(PGM_POF_BLOCK_FLASH) : nullptr;
    return section != nullptr ? section->data.get_data() : nullptr;
}

// The page window at wl, erased bytes past the data (its last window may
// reach past the end).
std::vector<uint8_t> PGME_QPFL_ALGORITHM::page_window(unsigned position, uint32_t wl) const
{
    const uint32_t page = QPFL_PROGRAM_PAGE_SIZE * m_device_info.device_count;
    std::vector<uint8_t> window(page, 0xFF);
    const uint32_t n = data_bytes(position);
    // With 1000 bytes of data and a 256-byte page, the window at 768 gets 232 bytes and keeps 24
    // of 0xFF. The test wl < n also keeps n - wl from wrapping around.
    if (const uint8_t* bytes = data(position); bytes != nullptr && wl < n)
        std::memcpy(window.data(), bytes + wl, std::min(page, n - wl));
    return window;
}

// A window is spread evenly over the group, so each flash sees its share of the offset: 0x20000 in
// a group of two is address 0x10000 in both. A 24-bit flash cannot be addressed from 0x1000000 on.
uint32_t PGME_QPFL_ALGORITHM::single_flash_address(uint32_t wl) const
{
    if (wl % m_device_info.device_count != 0)
        PGME_INTERNAL_ERROR("(wl % m_device_info.device_count) == 0");
    const uint32_t address = wl / m_device_info.device_count;
    if (M_FLASH->addessing_bit != 32 && address >= 0x1000000)
        PGME_INTERNAL_ERROR("M_FLASH->addessing_bit == 32 || single_flash_wl < 0x1000000");
    return address;
}

void PGME_QPFL_ALGORITHM::make_opcode_data(uint8_t* buffer, uint8_t opcode, uint32_t value, unsigned addr_size) const
{
    if (addr_size != 24 && addr_size != 32)
        PGME_INTERNAL_ERROR("addr_size == 24 || addr_size == 32");
    const uint64_t word = make_opcode_qword(opcode, value, addr_size);
    // Writes the opcode and the address: 4 bytes for 24 bits, 5 for 32. The caller puts its data
    // directly behind them.
    for (unsigned b = 0; b <= addr_size / 8; ++b)
        buffer[b] = uint8_t(word >> (8 * b));
}

// flag_mode: one flag-status read for the flashes that keep one (its
// result now counts, so a failed read after a page or a sector fails the
// step); otherwise the status register of every flash of the group until
// its write ends: a status read answers from the read path's flash only,
// so each is selected in turn and the first is the read path again after.
bool PGME_QPFL_ALGORITHM::poll_status(unsigned timeout_s, bool progress, bool flag_mode, const char* step)
{
    if (user_stopped())
        return false;
    uint8_t capture[8] = {};
    if (flag_mode)
        return (M_FLASH->flags & 0xFF) == 0 || command(0x70, 0, 0, CODE_EXECUTE_8, capture);
    const time_t start = gen_get_seconds();
    if (progress)
        set_progress(0, 100);
    // A single flash needs no change of the read path. In a group both polls count from the same
    // start, so the time-out covers the two together.
    if (m_device_info.device_count < 2)
        return poll_read_path(start, timeout_s, progress, step, true);
    return set_io1_operation(2) && poll_read_path(start, timeout_s, progress, step, true) && set_io1_operation(1) &&
           poll_read_path(start, timeout_s, progress, step, false) && set_io1_operation(2);
}

// Polls the read path's flash until its write ends (true) or the time-out
// has passed (false, each active device's failure posted). The first
// flash ready at its first poll tells a bulk erase that it did not run.
bool PGME_QPFL_ALGORITHM::poll_read_path(time_t start, unsigned timeout_s, bool progress, const char* step,
                                         bool first_flash)
{
    uint8_t capture[8] = {};
    for (bool first = true;; first = false)
    {
        if (user_stopped() || !command(0x05, 0, 0, CODE_EXECUTE_8, capture))
            return false;
        // This is bit 0 of the status byte, which fills bits 9 to 16 of the capture with its
        // highest bit first.
        if (((capture[2] >> 0) & 1) == 0)  // bit 16: write in progress
        {
            // erase() reads this member after the poll. Only the first flash may clear it, because
            // the second is polled later and can well be ready at once after a real erase.
            if (first && first_flash)
                m_bulk_erase = false;
            else if (progress)
                set_progress(100, 100);
            return true;
        }
        const time_t elapsed = gen_get_seconds() - start;
        // A time-out of 0 is left out because set_progress would show it as 100.
        if (progress && timeout_s != 0)
            set_progress(uint64_t(elapsed), timeout_s);
        // Whole seconds and a strict compare: a time-out of 1 fails only when the difference reads
        // 2, so a write that crosses a tick is not cut short. The status is read once before any
        // time-out can strike.
        if (elapsed > time_t(timeout_s))
        {
            for (unsigned i = 0; i < m_elements->size(); ++i)
                if (m_op_mask[i].active)
                    pgme_post_status_failure(int(i + 1), true, 0, step);
            return false;
        }
    }
}

// True means only that the command went out and the poll ended well. Whether the erase really ran
// is told by m_bulk_erase, which the poll clears if the flash was ready at once.
bool PGME_QPFL_ALGORITHM::bulk_erase()
{
    const uint8_t opcode = (M_FLASH->flags & 0xFF00) != 0 ? 0xC7 : 0x60;
    return write_enable() && command(opcode, 0, 0, CODE_EXECUTE) && poll_status(M_FLASH->bulk_erase_s, true, false, ERASE_STEP);
}

// Erases one sector in each flash of the group. The address width and the execute code must change
// together, as the code sets how much address the loader sends.
bool PGME_QPFL_ALGORITHM::sector_erase(uint32_t wl)
{
    const bool wide = M_FLASH->addessing_bit == 32;
    return write_enable() &&
           command(M_FLASH->erase_opcode, single_flash_address(wl), wide ? 32 : 24,
                   wide ? CODE_EXECUTE_ADDRESS_32 : CODE_EXECUTE_ADDRESS_24) &&
           poll_status(M_FLASH->sector_erase_s, false, false, ERASE_STEP);
}

bool PGME_QPFL_ALGORITHM::erase(unsigned position)
{
    if (get_total_active() != 1)
        PGME_INTERNAL_ERROR("this->get_total_active() == 1");
    pgme_post(MSG_PGME::I::PERFORMING_ERASE_ON_DEVICE(int(position + 1)));
    const time_t start = gen_get_seconds();
    const uint32_t n = data_bytes(position);
    // Two flashes with 64 KiB sectors give a window of 128 KiB. A partial last window is erased as
    // a whole.
    const uint32_t sector_window = m_device_info.device_count * M_FLASH->sector_bytes();
    bool result = set_io1_operation(2);
    bool reverted = false;
    set_progress(0, n);
    for (uint32_t offset = 0; result && offset < n; offset += sector_window)
    {
        if (user_stopped())
            return false;
        if (!set_active_device(offset, position, PGM_OP_ERASE, 0))
            continue;
        bool whole = false;
        // Once reverted, the loop stays with sectors, even if the setting still asks for a bulk
        // erase.
        if (!reverted && (m_bulk_erase || cfg_is_on("PGM_QPFL_BULK_ERASE")))
        {
            pgme_msg_debug("Bulk erase");
            m_bulk_erase = true;
            result = bulk_erase();
            whole = result && m_bulk_erase;
            if (!whole)
            {
                // The flash was ready at the first poll: the bulk erase
                // may not have run, so the windows are erased one by one.
                pgme_msg_debug("Revert to sector erase");
                reverted = true;
                // The window whose bulk erase did not count is erased here, because the loop goes
                // on to the next offset.
                result = result && sector_erase(offset);
            }
        }
        else
            result = sector_erase(offset);
        result = result && poll_status(0, false, true, PROGRAM_STEP);
        set_progress(offset, n);
        // A completed bulk erase has emptied the flashes, also outside the selected windows, so
        // nothing is left to walk.
        if (whole)
            break;
    }
    // The whole-device state again, for the engine's next selections.
    set_active_device(DEFAULT_STATE, position, PGM_OP_ERASE, 0);
    if (result)
        set_progress(n, n);
    pgme_msg_debug("Complete QPFL erase in %d seconds at device %d", int(gen_get_seconds() - start), int(position + 1));
    return result;
}

// One page window: the command bytes and the data in chunks of 33 bytes,
// then a scan of zeros that lets the loader finish the page.
bool PGME_QPFL_ALGORITHM::page_program(unsigned position, uint32_t wl)
{
    const unsigned a = M_FLASH->addessing_bit / 8;
    const uint32_t page = QPFL_PROGRAM_PAGE_SIZE * m_device_info.device_count;
    const std::vector<uint8_t> window = page_window(position, wl);
    const uint8_t* bytes = window.data();
    uint8_t chunk[CHUNK_BYTES + 1] = {};
    make_opcode_data(chunk, M_FLASH->program_opcode, single_flash_address(wl), M_FLASH->addessing_bit);
    // The first chunk also carries the opcode and address: it holds 29 data bytes with 24-bit
    // addresses and 28 with 32-bit ones.
    uint32_t sent = CHUNK_BYTES - (a + 1);
    std::memcpy(chunk + a + 1, bytes, sent);
    // The write enable has to finish before the page start is loaded, since it uses loader
    // instructions of its own.
    if (!write_enable() || !load_qpfl_instruction(CODE_PAGE_START) || !scan(CHUNK_BITS, chunk) ||
        !load_qpfl_instruction(CODE_PAGE_CONTINUE))
        return false;
    // The first and the last chunk are outside this loop. One flash with 24-bit addresses has 8
    // chunks: 29 bytes, six times 33, and a last one of 29, together 256. With 32-bit addresses it
    // is 28, 198 and 30.
    for (uint32_t k = 0; k + 2 < m_device_info.shift_count; ++k, sent += CHUNK_BYTES)
    {
        std::memcpy(chunk, bytes + sent, CHUNK_BYTES);
        if (!scan(CHUNK_BITS, chunk))
            return false;
    }
    // Clears what the previous chunk left, so that only zeros follow the last data bytes.
    std::memset(chunk, 0, sizeof(chunk));
    std::memcpy(chunk, bytes + sent, m_device_info.last_byte_count);
    sent += m_device_info.last_byte_count;
    // Catches shift and last-byte counts that do not belong to this group size and address width.
    if (sent != page)
        PGME_INTERNAL_ERROR("(current_wl - wl) == (QPFL_PROGRAM_PAGE_SIZE * m_device_info.device_count)");
    const uint8_t zeros[CHUNK_BYTES + 1] = {};
    return scan(CHUNK_BITS, chunk) && scan(CHUNK_BITS, zeros) && flush();
}

unsigned PGME_QPFL_ALGORITHM::program(unsigned position)
{
    if (get_total_active() != 1)
        PGME_INTERNAL_ERROR("this->get_total_active() == 1");
    pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(int(position + 1)));
    const time_t start = gen_get_seconds();
    const uint32_t n = data_bytes(position);
    const uint32_t page = QPFL_PROGRAM_PAGE_SIZE * m_device_info.device_count;
    const uint32_t sector_window = m_device_info.device_count * M_FLASH->sector_bytes();
    unsigned wait = M_FLASH->page_wait;
    // The extra wait is added to the row's own, so it can lengthen the pause for a slow flash. It
    // has no effect when status polling is on, which ignores the wait.
    if (cfg_user_ini_is_on(PAGE_WAIT_EXTRA_ON))
        wait += unsigned(cfg_get_user_ini_int_value(PAGE_WAIT_EXTRA));
    const bool poll = cfg_is_on("PGM_QPFL_POLL_STATUS");
    bool result = set_io1_operation(2);
    set_progress(0, n);
    for (uint32_t offset = 0; result && offset < n; offset += page)
    {
        if (user_stopped())
            return false;
        // At a sector start the whole sector is asked for first, which saves asking for each of
        // its pages.
        if (offset % sector_window == 0 && !set_active_device(offset, position, PGM_OP_PROGRAM, sector_window))
        {
            // The loop adds one page itself: with 64 KiB sectors and 256-byte pages, 65280 here
            // plus 256 lands on the next sector.
            offset += sector_window - page;  // nothing to write in this sector
            continue;
        }
        if (!set_active_device(offset, position, PGM_OP_PROGRAM, 0))
            continue;
        // The write must have ended before the next page, because a busy flash ignores a new write
        // enable and program command. The flag-status read comes last, as it reports on the
        // finished write.
        result = page_program(position, offset) &&
                 (poll ? poll_status(1, false, false, PROGRAM_STEP) : (delay(wait) && flush())) &&
                 poll_status(1, false, true, PROGRAM_STEP);
        set_progress(offset, n);
    }
    set_active_device(DEFAULT_STATE, position, PGM_OP_PROGRAM, 0);
    if (result)
        set_progress(n, n);
    pgme_msg_debug("Complete QPFL program in %d seconds at device %d", int(gen_get_seconds() - start),
                   int(position + 1));
    return result ? 1 : 0;
}

// One page window read back: standard (the chunks captured and compared
// here) or on-chip (the expected bytes sent for the loader to compare).
bool PGME_QPFL_ALGORITHM::read_back_page_data(unsigned position, uint32_t wl, unsigned operation, uint8_t* image)
{
    if (operation == PGM_OP_EXAMINE && image == nullptr)
        PGME_INTERNAL_ERROR("exam_byte_array != NULL");
    if (operation != PGM_OP_EXAMINE && image != nullptr)
        PGME_INTERNAL_ERROR("exam_byte_array == NULL");
    // Examine needs the bytes themselves, so it never uses the loader's compare.
    const bool on_chip = operation != PGM_OP_EXAMINE && m_on_chip_compare;
    const unsigned a = M_FLASH->addessing_bit / 8;
    const uint32_t page = QPFL_PROGRAM_PAGE_SIZE * m_device_info.device_count;
    // The expected bytes of the page.
    std::vector<uint8_t> stream =
        operation == PGM_OP_VERIFY ? page_window(position, wl) : std::vector<uint8_t>(page, 0xFF);
    uint8_t chunk[CHUNK_BYTES + 1] = {};
    make_opcode_data(chunk, M_FLASH->read_opcode, single_flash_address(wl), M_FLASH->addessing_bit);
    const uint32_t first = CHUNK_BYTES - (a + 1);
    if (on_chip)
        std::memcpy(chunk + a + 1, stream.data(), first);
    if (!load_qpfl_instruction(CODE_PAGE_START) || !scan(CHUNK_BITS, chunk) ||
        !load_qpfl_instruction(CODE_PAGE_CONTINUE))
        return false;
    // True from this branch means only that the expected bytes were sent. The verdict is held by
    // the loader until batch_compared asks for it.
    if (on_chip)
    {
        uint32_t sent = first;
        for (uint32_t k = 0; k + 2 < m_device_info.shift_count; ++k, sent += CHUNK_BYTES)
        {
            std::memcpy(chunk, stream.data() + sent, CHUNK_BYTES);
            if (!scan(CHUNK_BITS, chunk))
                return false;
        }
        std::memset(chunk, 0, sizeof(chunk));
        std::memcpy(chunk, stream.data() + sent, m_device_info.last_byte_count);
        return scan(CHUNK_BITS, chunk) && scan(CHUNK_BITS, chunk) && flush();
    }
    // Each scan gets a slot of 35 bytes, where 268 bits need 34, so neighbouring captures do not
    // overlap.
    std::vector<uint8_t> captured(size_t(m_device_info.shift_count) * (CHUNK_BYTES + 2));
    for (uint32_t k = 0; k < m_device_info.shift_count; ++k)
        if (!scan(CHUNK_BITS, nullptr, captured.data() + k * (CHUNK_BYTES + 2)))
            return false;
    // The captures are read only after the flush has succeeded.
    if (!flush())
        return false;
    bool same = true;
    uint32_t at = 0;  // data byte of the page
    for (uint32_t k = 0; k < m_device_info.shift_count; ++k)
    {
        const uint8_t* bits = captured.data() + k * (CHUNK_BYTES + 2);
        // The same split as in page_program: 29, 33 and so on, then the last count, so that at
        // ends exactly at the page size.
        const uint32_t count = k == 0 ? first : k + 1 == m_device_info.shift_count ? m_device_info.last_byte_count
                                                                                   : CHUNK_BYTES;
        // Captured data lags by one bit. In the first chunk the opcode and address come before it,
        // so with 24-bit addresses the data starts at bit 33; later chunks start at bit 1.
        const uint32_t from = k == 0 ? 8 * (a + 1) + 1 : 1;
        for (uint32_t b = 0; b < count && at < page; ++b, ++at)
        {
            uint8_t value = 0;
            // Data bytes are assembled lowest bit first, unlike the register answers in the
            // identification. page_program sends them in the same order, so file and flash agree.
            for (unsigned j = 0; j < 8; ++j)
                value |= uint8_t(((bits[(from + 8 * b + j) / 8] >> ((from + 8 * b + j) % 8)) & 1) << j);
            if (image != nullptr)
                image[wl + at] = value;
            else if (value != stream[at] && same)
            {
                char read[48];
                std::snprintf(read, sizeof(read), ": read 0x%02X, expected 0x%02X", value, stream[at]);
                // Keeps the first place found in the whole run; same limits the text to one byte
                // per page.
                if (m_difference_place.empty())
                    m_difference_place = pgme_address_text(wl + at) + read;
                same = false;
            }
        }
    }
    m_read_difference = m_read_difference || !same;
    return same;
}

bool PGME_QPFL_ALGORITHM::enhanced_verify_status()
{
    // A 1 means that the pages matched. When the scan itself fails, m_read_difference stays as it
    // was, so a broken link is not reported as wrong data.
    uint8_t status = 0;
    if (!load_qpfl_instruction(CODE_COMPARE_STATUS) || !scan(1, nullptr, &status) || !flush())
        return false;
    m_read_difference = m_read_difference || (status & 1) == 0;
    return (status & 1) != 0;
}

// The loader's compare of the pages from `from` to `to`; a mismatch names
// them (the loader says no more).
bool PGME_QPFL_ALGORITHM::batch_compared(uint32_t from, uint32_t to)
{
    if (enhanced_verify_status())
        return true;
    if (m_read_difference && m_difference_place.empty())
    {
        char place[80];
        // The end is shown inclusive: a full batch from 0 with 256-byte pages reads 0x00000000 to
        // 0x00003FFF.
        std::snprintf(place, sizeof(place), "the loader's compare of the pages at 0x%08X to 0x%08X", unsigned(from),
                      unsigned(to - 1));
        m_difference_place = place;
    }
    return false;
}

bool PGME_QPFL_ALGORITHM::read_back_data(unsigned position, unsigned operation)
{
    if (operation != PGM_OP_VERIFY && operation != PGM_OP_BLANK_CHECK && operation != PGM_OP_EXAMINE)
        PGME_INTERNAL_ERROR("operation == PGM_OP_VERIFY || operation == PGM_OP_BLANK_CHECK || operation == PGM_OP_EXAMINE");
    if (get_total_active() != 1)
        PGME_INTERNAL_ERROR("this->get_total_active() == 1");
    const uint32_t n = data_bytes(position);
    const uint32_t page = QPFL_PROGRAM_PAGE_SIZE * m_device_info.device_count;
    const uint32_t sector_window = m_device_info.device_count * M_FLASH->sector_bytes();
    const bool on_chip = operation != PGM_OP_EXAMINE && m_on_chip_compare;
    // Whole page windows, cut to the data's size when handed over.
    std::vector<uint8_t> image(operation == PGM_OP_EXAMINE ? (n + page - 1) / page * page : 0, 0);
    bool result = set_io1_operation(2);
    // Cleared for every run, so that an earlier mismatch cannot lead to a verify error for this
    // one.
    m_read_difference = false;
    m_difference_place.clear();
    unsigned batch = 0;         // pages of the open compare batch
    uint32_t batch_start = 0;  // the address of its first page
    set_progress(0, n);
    for (uint32_t offset = 0; result && offset < n; offset += page)
    {
        if (user_stopped())
            return false;
        // Examine reads every page and skips the selection.
        if (operation != PGM_OP_EXAMINE)
        {
            if (offset % sector_window == 0 && !set_active_device(offset, position, operation, sector_window))
            {
                offset += sector_window - page;
                continue;
            }
            if (!set_active_device(offset, position, operation, 0))
                continue;
        }
        // Opens a batch before its first page. Skipped windows leave the batch open, so its
        // address range can include pages that were not compared.
        if (on_chip && batch == 0 && !(load_qpfl_instruction(CODE_COMPARE_START) && flush()))
            return false;
        if (batch == 0)
            batch_start = offset;
        result = read_back_page_data(position, offset, operation, image.empty() ? nullptr : image.data());
        if (on_chip && result && ++batch == COMPARE_BATCH)
        {
            result = batch_compared(batch_start, offset + page);
            batch = 0;
        }
        set_progress(offset, n);
    }
    // The last window may have been a skipped one; the position has to be active again for the
    // closing status scan and for the engine.
    m_op_mask[position].active = 1;
    // Asks for the batch that did not reach 64 pages; without this the tail of the data would pass
    // unchecked.
    if (on_chip && result && batch != 0)
        result = batch_compared(batch_start, n);
    if (result)
        set_progress(n, n);
    if (operation == PGM_OP_EXAMINE && result)
    {
        PGM_CHAIN_ELEMENT* e = element(position);
        e->set_sfl(false);
        e->pfl_loaded = true;
        e->has_pfl_child = true;
        // Hands over n bytes, without the padding up to the page end.
        e->init_sec_bitfield(image.data(), n, 0);
        set_child_operation_mask(e);
        pgme_msg_debug("New Examine");
        return true;
    }
    pgme_msg_debug("%s status is 0x%x", on_chip ? "On-Chip" : "Standard", result ? 1u : 0u);
    // Only a real difference in the data is posted as a verify error; a failed scan just returns
    // false.
    if (!result && m_read_difference)
        pgme_post_verify_error(position, operation != PGM_OP_VERIFY, m_difference_place);
    return result;
}

unsigned PGME_QPFL_ALGORITHM::verify(unsigned position)
{
    // The member is set before every read-back, because verify, blank check and examine share it
    // and an earlier value would carry over.
    m_on_chip_compare = cfg_user_ini_is_on(ON_CHIP_COMPARE_SETTING);
    pgme_post(MSG_PGME::I::PERFORMING_VERIFY_ON_DEVICE(m_on_chip_compare ? "on-chip " : "standard ", int(position + 1)));
    const time_t start = gen_get_seconds();
    const bool result = read_back_data(position, PGM_OP_VERIFY);
    pgme_msg_debug("Complete QPFL verify in %d seconds at device %d", int(gen_get_seconds() - start),
                   int(position + 1));
    return result ? 1 : 0;
}

unsigned PGME_QPFL_ALGORITHM::blank_check(unsigned position)
{
    m_on_chip_compare = cfg_user_ini_is_on(ON_CHIP_COMPARE_SETTING);
    pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK_ON_DEVICE(int(position + 1)));
    const time_t start = gen_get_seconds();
    const bool result = read_back_data(position, PGM_OP_BLANK_CHECK);
    pgme_msg_debug("Complete QPFL blank-check in %d seconds at device %d", int(gen_get_seconds() - start),
                   int(position + 1));
    return result ? 1 : 0;
}

unsigned PGME_QPFL_ALGORITHM::exam(unsigned position)
{
    // Keeps the status line honest as well: examine is always reported as a standard read.
    m_on_chip_compare = false;
    pgme_post(MSG_PGME::I::PERFORMING_EXAMINE_ON_DEVICE(int(position + 1)));
    const time_t start = gen_get_seconds();
    const bool result = read_back_data(position, PGM_OP_EXAMINE);
    pgme_msg_debug("Complete QPFL exam in %d seconds at device %d", int(gen_get_seconds() - start), int(position + 1));
    return result ? 1 : 0;
}
