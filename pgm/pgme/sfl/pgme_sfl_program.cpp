// Program and erase in page mode (pages, bulk or sectors), the enhanced
// loader's status polls and block-protection check.
#include "pgme_sfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "genutil.h"
#include "jtaglink.h"
#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr unsigned BULK_ERASE_TIMEOUT_S = 400;
constexpr unsigned PLAIN_BULK_ERASE_TIMEOUT_S = 160;
constexpr unsigned SECTOR_ERASE_TIMEOUT_S = 4;
constexpr unsigned SECTOR_ERASE_ARM = PGMIO_SFL_CODE::ERASE_ARM;
constexpr int UNPROTECT_SETTING = 82;
constexpr unsigned UNPROTECT_WAIT_US = 15000;
constexpr unsigned SECTOR_ERASE_EXECUTE = PGMIO_SFL_CODE::ERASE_EXECUTE;
constexpr unsigned PAGE_POLL_TIMEOUT_S = 1;
constexpr unsigned STATUS_BITS = 16;
constexpr unsigned PROGRAM_FILTER = 1;
constexpr unsigned ERASE_FILTER = 129;

}  // namespace

// An element without data (an examine or blank check of the flash itself)
// covers its flash child's whole memory.
uint64_t PGME_SFL_ALGORITHM::data_bytes(unsigned device) const
{
    const PGMIO_BITFIELD* data = element(device)->get_bitfield();
    const PGMIO_SECTION* flash = data != nullptr ? data->get_section(0) : nullptr;
    if (flash == nullptr)
    {
        const PGM_DEVICE* child = element(device)->get_sec_device(0);
        const bool reads_only = (element(device)->get_child_operation_mask(0) & (PGM_OP_PROGRAM | PGM_OP_VERIFY)) == 0;
        return child != nullptr && reads_only ? child->get_memory_size_bytes() : 0;
    }
    if (flash->data.n_bits() % 8 != 0)
        PGME_INTERNAL_ERROR("(asc_bit_count % 8) == 0");
    return flash->data.n_bits() / 8;
}

const uint8_t* PGME_SFL_ALGORITHM::image(unsigned device) const
{
    const PGMIO_BITFIELD* data = element(device)->get_bitfield();
    return data != nullptr ? data->get_sec_base_address(0) : nullptr;
}

// The status register of the device's selected flash (command 0x05 under
// 256, read back under 512).
bool PGME_SFL_ALGORITHM::read_status(unsigned device, uint8_t& status)
{
    PGM_BIT_ARRAY load(STATUS_BITS), push(STATUS_BITS + 1), captured;
    make_frame(load, 0x05, 0, 0, nullptr, 0);
    make_frame(push, 0x05, 0, 0, nullptr, 0);
    if (!read_frame(256, 512, load, push, device, captured))
        return false;
    status = 0;
    for (unsigned i = 0; i < 8; ++i)
        status |= uint8_t(captured.get_data_in_dword(STATUS_BITS - i, 1) << i);
    return true;
}

// Until no active flash is busy; false after the timeout (virtual time).
bool PGME_SFL_ALGORITHM::poll_status_enhanced(unsigned timeout_s, const std::string& step)
{
    return poll_until_ready(timeout_s, step, [this](bool& busy) {
        for (unsigned i = 0; i < n_devices() && !busy; ++i)
        {
            uint8_t status = 0;
            if (!active(i))
                continue;
            if (!read_status(i, status))
                return false;
            busy = (status & 1) != 0;
        }
        return true;
    });
}

// Passes over the active flashes until none is busy; false when a pass
// fails, on a user stop, or when one is still busy after the timeout
// (virtual time), which names the step waited for. The passes start 100 us
// apart and then wait a tenth of the time waited so far, up to 50 ms: a
// page is confirmed as soon as it is written, while a bulk erase that
// never ends costs a few thousand status reads over its minutes, not
// millions (each read is a scan of the whole chain).
bool PGME_SFL_ALGORITHM::poll_until_ready(unsigned timeout_s, const std::string& step,
                                          const std::function<bool(bool& busy)>& pass)
{
    constexpr uint64_t FIRST_WAIT_US = 100, LONGEST_WAIT_US = 50000;
    const time_t start = gen_get_seconds();
    const uint64_t start_us = gen_get_tick_count_us();
    for (;;)
    {
        if (m_programmer != nullptr && m_programmer->get_user_stop())
            return false;
        const bool timed_out = gen_get_seconds() - start > time_t(timeout_s);
        if (timed_out)
            pgme_msg_debug("timeout");
        bool busy = false;
        if (!pass(busy))
            return false;
        if (!busy)
            return true;
        if (timed_out)
        {
            for (unsigned i = 0; i < n_devices(); ++i)
                if (active(i))
                {
                    pgme_post_status_failure(int(i + 1), true, 0, step);
                    break;
                }
            return false;
        }
        const uint64_t waited_us = gen_get_tick_count_us() - start_us;
        vji_delay(first_open_id(), unsigned(std::clamp(waited_us / 10, FIRST_WAIT_US, LONGEST_WAIT_US)));
        vji_flush(first_open_id());
    }
}

// The page counts as written once a status read shows every active flash
// ready: after the table's wait one read, polled on while a flash is still
// busy, up to PAGE_POLL_TIMEOUT_S; a page never finished fails naming it.
bool PGME_SFL_ALGORITHM::confirm_page(uint64_t address)
{
    char step[96];
    std::snprintf(step, sizeof(step), "the write of page %llu (address 0x%.8llX) of its serial flash",
                  static_cast<unsigned long long>(address / PAGE_BYTES), static_cast<unsigned long long>(address));
    return m_enhanced_sfl ? poll_status_enhanced(PAGE_POLL_TIMEOUT_S, step) : poll_status(PAGE_POLL_TIMEOUT_S, step);
}

// Protection bits in the status of an active flash; a status that can't
// be read fails the erase as protection would (nothing was checked).
bool PGME_SFL_ALGORITHM::blockprotect_found()
{
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        if (!active(i))
            continue;
        uint8_t status = 0;
        const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(i);
        if (!read_status(i, status))
            return true;
        if (flash != nullptr && (status & flash->protection_value) != 0)
        {
            pgme_msg_debug("Enhanced: Protected sector(s) detected in device %d", int(i + 1));
            return true;
        }
    }
    return false;
}

// Bulk or sector erase of every flash with data (the speed mode's erase is
// not built yet). Protected flashes are not touched.
bool PGME_SFL_ALGORITHM::erase(unsigned position)
{
    if (page_program_refused(position))
        return false;
    if (m_speed_mode_sfl && !cfg_is_on("perform_enhanced_asc_bulk_erase", false))
        return sector_erase_enhanced_speed_mode(position);
    const bool bulk = m_speed_mode_sfl || !cfg_is_on("perform_asc_sector_erase", false);
    pgme_post(MSG_PGME::I::PERFORMING_ERASE("ASP"));
    set_sfl_active_device(0, position, 0, ERASE_FILTER);
    bool state = true;
    if (cfg_user_ini_is_on(UNPROTECT_SETTING))
        state = unprotect();
    else if (m_enhanced_sfl ? blockprotect_found() : poll_blockprotect())
    {
        pgme_post(MSG_PGME::E::SECTOR_PROTECT_ERROR());
        return false;
    }
    if (!state || !(bulk ? bulk_erase() : sector_erase()))
        return unlock(true), false;
    return true;
}

// Write enable, then the flash records' unprotect status into the active
// flashes, and the wait the write takes.
bool PGME_SFL_ALGORITHM::unprotect()
{
    const bool ok = write_enable(PGME_ALL_DEVICES) && unprotect_atmel_device();
    vji_delay(first_open_id(), UNPROTECT_WAIT_US);
    vji_flush(first_open_id());
    return ok;
}

bool PGME_SFL_ALGORITHM::unprotect_atmel_device()
{
    ARRAYS arrays = bypass_arrays();
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
        {
            const uint8_t value = m_flash_manager->mapped_flash(i)->unprotect_value;
            arrays[i] = PGM_BIT_ARRAY(command_bits(16));
            make_frame(arrays[i], 0x01, 8, value, nullptr, 0);
        }
    return send_to_flashes(arrays, 256, 512);
}

bool PGME_SFL_ALGORITHM::bulk_erase()
{
    if (!write_enable(PGME_ALL_DEVICES))
        return false;
    const ARRAYS arrays = opcode_arrays(0xC7, command_bits(8));
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
            pgme_msg_debug("Performing erase operation at device %d", int(i + 1));
    pgme_msg_debug(m_enhanced_sfl ? "Erasing in Enhance SFL IP" : "Erasing in Default SFL IP");
    if (!send_to_flashes(arrays, 1, 16))
        return false;
    vji_delay(first_open_id(), 500);
    vji_flush(first_open_id());
    return (m_enhanced_sfl ? poll_status_enhanced(BULK_ERASE_TIMEOUT_S, ERASE_STEP)
                           : poll_status(PLAIN_BULK_ERASE_TIMEOUT_S, ERASE_STEP)) &&
           read_flag_status();
}

// Every sector the data of some active device reaches, the last partial
// one included (sector size of the last active device's flash).
bool PGME_SFL_ALGORITHM::sector_erase()
{
    uint64_t total = 0;
    uint32_t sector = 0;
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
        {
            total = std::max(total, data_bytes(i));
            sector = m_flash_manager->mapped_flash(i)->device_sector_byte;
        }
    if (sector == 0)
        PGME_INTERNAL_ERROR("sector_size > 0");
    for (uint64_t address = 0; address < total; address += sector)
    {
        if (!write_enable(PGME_ALL_DEVICES) ||
            !send_to_flashes(sector_erase_arrays(uint32_t(address)), SECTOR_ERASE_ARM, SECTOR_ERASE_EXECUTE) ||
            !(m_enhanced_sfl ? poll_status_enhanced(SECTOR_ERASE_TIMEOUT_S, ERASE_STEP)
                             : poll_status(SECTOR_ERASE_TIMEOUT_S, ERASE_STEP)) ||
            !read_flag_status())
            return false;
    }
    return true;
}

// Sector erase (0xD8) at the address for every active device.
PGME_SFL_ALGORITHM::ARRAYS PGME_SFL_ALGORITHM::sector_erase_arrays(uint32_t address) const
{
    ARRAYS arrays = bypass_arrays();
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
        {
            const unsigned address_bits = four_byte(i) ? 32 : 24;
            arrays[i] = PGM_BIT_ARRAY(command_bits(8 + address_bits));
            make_frame(arrays[i], 0xD8, address_bits, address, nullptr, 0);
        }
    return arrays;
}

// The plain loader's arrays are one bit longer than the command.
unsigned PGME_SFL_ALGORITHM::command_bits(unsigned bits) const
{
    return m_enhanced_sfl ? bits : bits + 1;
}

// A flash that takes auto-address-increment words only ignores page
// programs: page mode would leave it blank and call the run a success.
bool PGME_SFL_ALGORITHM::page_mode_serves_every_flash() const
{
    bool ok = true;
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i) && aai_flash(i))
        {
            pgme_post(MSG_PGME::E::INCOMPATIBLE_SFL_IP(int(m_flash_manager->mapped_flash(i)->device_bit_size >> 20),
                                                       int(i + 1)));
            ok = false;
        }
    return ok;
}

// A run whose page-mode programming will refuse a flash fails before its
// erase, so the flash keeps what it held.
bool PGME_SFL_ALGORITHM::page_program_refused(unsigned position)
{
    if (m_speed_mode_sfl && !cfg_is_on("PGM_ENHANCED_SFL_SWITCH_VERSION", false))
        return false;
    set_sfl_active_device(0, position, 0, PROGRAM_FILTER);
    return !page_mode_serves_every_flash();
}

unsigned PGME_SFL_ALGORITHM::program(unsigned position)
{
    const time_t start = gen_get_seconds();
    if (m_speed_mode_sfl && !cfg_is_on("PGM_ENHANCED_SFL_SWITCH_VERSION", false))
    {
        const bool ok = program_enhanced_speed_mode(position);
        pgme_msg_debug("Complete enhanced speed mode program in %d seconds", int(gen_get_seconds() - start));
        return ok ? n_active(PGM_OP_PROGRAM, false, false, PGME_ALL_DEVICES) : 0;
    }
    set_progress(0, 1);
    set_sfl_active_device(0, position, 0, PROGRAM_FILTER);
    if (!page_mode_serves_every_flash())
        return 0;
    uint64_t total = 0;
    std::vector<uint64_t> size(n_devices(), 0);
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
            total = std::max(total, size[i] = flash_data_bytes(i, true));
    pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    unsigned page_wait = m_flash_manager->sfl_get_chain_longest_program_utime();
    if (page_wait == 0)
        PGME_INTERNAL_ERROR("program_time > 0");
    if (cfg_user_ini_is_on(84))
    {
        pgme_msg_debug("Overwrite the static wait time");
        page_wait += unsigned(cfg_get_user_ini_int_value(85));
    }
    const bool poll = cfg_is_on("PGM_SFL_POLL_STATUS", false);
    bool ok = true;
    for (uint64_t address = 0; ok && address < total; address += PAGE_BYTES)
    {
        if (m_programmer != nullptr && m_programmer->get_user_stop())
        {
            ok = false;
            break;
        }
        if (!set_sfl_active_device(unsigned(address), position, 0, PROGRAM_FILTER))
            break;
        ARRAYS arrays = bypass_arrays();
        bool blank = true;
        for (unsigned i = 0; i < n_devices(); ++i)
        {
            if (active(i) && address >= size[i])
                m_op_mask[i].active = 0;
            if (!active(i))
                continue;
            const unsigned count = unsigned(std::min<uint64_t>(PAGE_BYTES, size[i] - address));
            uint8_t page[PAGE_BYTES];
            std::fill(page, page + PAGE_BYTES, 0xFF);
            std::copy(image(i) + address, image(i) + address + count, page);
            blank = blank && std::all_of(page, page + PAGE_BYTES, [](uint8_t b) { return b == 0xFF; });
            const unsigned address_bits = four_byte(i) ? 32 : 24;
            arrays[i] = PGM_BIT_ARRAY(command_bits(PAGE_BYTES * 8 + 8 + address_bits));
            make_frame(arrays[i], 0x02, address_bits, uint32_t(address), page, PAGE_BYTES);
            if (address == 0)
                pgme_msg_debug("Performing program operation at device %d", int(i + 1));
        }
        if (!blank)
        {
            ok = write_enable(PGME_ALL_DEVICES) && send_to_flashes(arrays, 4, 64);
            if (ok)
            {
                vji_delay(first_open_id(), 200);
                vji_flush(first_open_id());
                if (!poll)
                    wait_us(page_wait);
                // A flash of stacked dies takes its next write only once its
                // flag status was read, in page mode as in speed mode.
                ok = confirm_page(address) && read_flag_status();
            }
        }
        if (m_programmer != nullptr)
            m_programmer->set_percent_complete(unsigned(std::min<uint64_t>(address + PAGE_BYTES, total) * 100 / total));
    }
    if (!ok)
        unlock(true);
    pgme_msg_debug(m_enhanced_sfl ? "Complete enhanced program in %d seconds" : "Complete legacy program in %d seconds",
                   int(gen_get_seconds() - start));
    return ok ? n_active(PGM_OP_PROGRAM, false, false, PGME_ALL_DEVICES) : 0;
}
