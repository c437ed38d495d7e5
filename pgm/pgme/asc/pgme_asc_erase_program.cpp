// Erase (sector by sector, or the whole flash) and program (pages, or
// auto-address-increment words) of the active-serial flash.
#include "pgme_asc_algorithm.h"

#include "pgme_msgs.h"
#include "settings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned SECTOR_POLL_REPEATS = 5000;
constexpr unsigned PAGE_POLL_REPEATS = 1000;
constexpr unsigned BULK_ATTEMPTS = 100;
constexpr unsigned ANY_DEVICE = 0xFFFFFFFF;

}  // namespace

uint64_t PGME_ASC_ALGORITHM::handled_bytes(bool warn) const
{
    const uint64_t bits = file_bits();
    if (bits % 8 != 0)
        PGME_INTERNAL_ERROR("(asc_bit_count % 8) == 0");
    const uint64_t n = bits / 8;
    if (n != 0x200000 || !m_half_size)
        return n;
    pgme_msg_debug("This is special case for ATMEL 8M device, the total page size is reduced to half");
    if (warn)
        pgme_post(MSG_PGME::W::PGME_SPI_SPECIAL_SUPPORT(16, 8, 1));
    return n / 2;
}

bool PGME_ASC_ALGORITHM::build_rev_data()
{
    if (!m_rev_data.empty())
        return true;
    const uint64_t n = file_bits() / 8;
    const uint8_t* data = file_data();
    if (n == 0 || data == nullptr)
        PGME_INTERNAL_ERROR("m_rev_data != NULL");
    m_rev_data.resize(n);
    align_data(data, m_rev_data.data(), n);
    return true;
}

bool PGME_ASC_ALGORITHM::erase()
{
    const bool sectors = cfg_is_on("perform_asc_sector_erase", false) || cfg_is_on("pgme_asc_sector_mode", true) ||
                         m_flag_status;
    pgme_post(MSG_PGME::I::PERFORMING_ERASE(get_name()));
    set_progress(0, 1);
    if (file_bits() % 8 != 0)
        PGME_INTERNAL_ERROR("(asc_bit_count % 8) == 0");
    return sectors ? sector_erase(file_bits() / 8) : bulk_erase();
}

// Every sector the data reaches, the one that holds its tail too, so that
// programming never lands on cells left unerased.
bool PGME_ASC_ALGORITHM::sector_erase(uint64_t n)
{
    const uint64_t count = (n + m_sector_size - 1) / m_sector_size;
    VJI_ERROR code = VJI_NO_ERROR;
    bool enabled = true;
    uint64_t i = 0;
    for (; i < count && code == VJI_NO_ERROR && enabled && !user_stopped(); ++i)
    {
        const uint32_t address = uint32_t(i * m_sector_size);
        if (set_active_device(address, PGM_OP_PROGRAM | PGM_OP_ERASE, ANY_DEVICE))
        {
            pgme_msg_debug("Sector erase at sector #%d with total of %d sector", int(i), int(count));
            if (!(enabled = write_enable()))
                break;
            uint8_t buffer[5];
            load_instruction(SECTOR_ERASE, buffer, address_bits(), address);
            code = command(buffer, 8 + address_bits());
            if (code == VJI_NO_ERROR)
                code = busy_poll(SECTOR_POLL_REPEATS);
        }
        set_progress(i, count);
    }
    if (i == count && code == VJI_NO_ERROR && enabled && !user_stopped())
        return true;
    return fail_unlocked(code, "the erase of its serial flash");
}

bool PGME_ASC_ALGORITHM::bulk_erase()
{
    if (!write_enable())
        return unlock_handle(), false;
    const uint8_t opcode = BULK_ERASE;
    if (const VJI_ERROR code = command(&opcode, 8))
        return fail_unlocked(code, "the erase of its serial flash");
    const unsigned repeats = 10 * (flash() != nullptr ? flash()->bulk_erase_time : 0);
    VJI_ERROR code = VJI_NO_ERROR;
    for (unsigned attempt = 0; attempt < BULK_ATTEMPTS; ++attempt)
    {
        code = poll(&m_busy_mask, repeats);
        set_progress(attempt, 100);
        if (code == VJI_NO_ERROR)
            return true;
        if (code != VJI_NOT_RESPONDING)
            break;
    }
    return fail_unlocked(code, "the erase of its serial flash");
}

bool PGME_ASC_ALGORITHM::program()
{
    set_progress(0, 1);
    const PGMIO_PCF_FILE_INFO info = element()->get_sec_file_info();
    const unsigned page = info.get_asc_info() != nullptr ? info.get_asc_info()->page_bytes : 256;
    pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(1));
    build_rev_data();
    const uint64_t n = handled_bytes(true);
    bool walk_ok = true;
    const VJI_ERROR code = m_aai_mode ? program_words(n, walk_ok) : program_pages(n, page, walk_ok);
    if (code == VJI_NO_ERROR && walk_ok && !user_stopped())
        return true;
    return fail_unlocked(code, "programming its serial flash");
}

VJI_ERROR PGME_ASC_ALGORITHM::program_pages(uint64_t n, unsigned page, bool& walk_ok)
{
    std::vector<uint8_t> buffer(page + 5);
    // A file's page size that is not the flash's must not make a page
    // program cross the flash's page end, where the flash would wrap.
    const uint32_t flash_page = flash() != nullptr && flash()->page_bytes != 0 ? flash()->page_bytes : 256;
    VJI_ERROR code = VJI_NO_ERROR;
    for (uint64_t offset = 0; code == VJI_NO_ERROR && walk_ok && offset < n && !user_stopped();)
    {
        const uint64_t to_page_end = flash_page - offset % flash_page;
        const unsigned length = unsigned(std::min<uint64_t>({page, n - offset, to_page_end}));
        const uint8_t* bytes = m_rev_data.data() + offset;
        const bool blank = std::all_of(bytes, bytes + length, [](uint8_t b) { return b == 0xFF; });
        if (!blank && set_active_device(uint32_t(offset), PGM_OP_PROGRAM, ANY_DEVICE))
        {
            if (!(walk_ok = write_enable()))
                break;
            load_instruction(PAGE_PROGRAM, buffer.data(), address_bits(), uint32_t(offset), length, bytes);
            code = command(buffer.data(), 8 + address_bits() + 8 * length);
            if (code == VJI_NO_ERROR)
                code = busy_poll(PAGE_POLL_REPEATS);
        }
        offset += length;
        set_progress(offset, n);
    }
    return code;
}

// Words of two bytes; a blank word ends the running sequence (write
// disable) and the next written word starts a new one at its address.
VJI_ERROR PGME_ASC_ALGORITHM::program_words(uint64_t n, bool& walk_ok)
{
    const bool poll_each = !cfg_is_on("PGM_ASC_SST_NO_POLL", false);
    bool running = false;
    VJI_ERROR code = VJI_NO_ERROR;
    for (uint64_t offset = 0; code == VJI_NO_ERROR && walk_ok && offset < n && !user_stopped(); offset += 2)
    {
        const uint8_t* word = m_rev_data.data() + offset;
        const unsigned length = unsigned(std::min<uint64_t>(2, n - offset));
        const uint8_t pair[2] = {word[0], length > 1 ? word[1] : uint8_t(0xFF)};
        if (pair[0] == 0xFF && pair[1] == 0xFF)
        {
            walk_ok = write_disable();
            running = false;
        }
        else if (set_active_device(uint32_t(offset), PGM_OP_PROGRAM, ANY_DEVICE))
        {
            uint8_t buffer[6];
            if (!running)
            {
                walk_ok = write_enable();
                load_instruction(AAI_WORD_PROGRAM, buffer, 24, uint32_t(offset), 2, pair);
                code = command(buffer, 48);
                running = true;
            }
            else
            {
                load_instruction_aai(AAI_WORD_PROGRAM, buffer, 2, pair);
                code = command(buffer, 24);
            }
            if (code == VJI_NO_ERROR && poll_each)
                code = busy_poll(PAGE_POLL_REPEATS);
        }
        set_progress(offset + length, n);
    }
    if (code == VJI_NO_ERROR && walk_ok && !user_stopped())
        walk_ok = write_disable();
    return code;
}
