// The speed mode of loaders 2 and 3: one shift of the loader's wide data
// register is one page program (under 65) or one page read (under 9 and
// 129); the sector-by-sector erase of the sectors with data; the read-back
// of one device at a time.
#include "pgme_sfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "genutil.h"
#include "jtaglink.h"
#include "settings.h"

#include <algorithm>

namespace {

constexpr unsigned SPEED_PAGE_DATA = 65;
constexpr unsigned SPEED_STEP = 4095;
constexpr unsigned FIRST_READ = 9;
constexpr unsigned NEXT_READ = 129;
constexpr unsigned SECTOR_ERASE_ARM = 1024;
constexpr unsigned SECTOR_ERASE_EXECUTE = 2048;
constexpr unsigned IP_RESET = 1;
constexpr unsigned PROGRAM_FILTER = 1;
constexpr unsigned ERASE_FILTER = 129;
constexpr unsigned NO_FLASH = ~0u;
constexpr int RIG_SETTING = 94;
constexpr int RIG_FACTORY = 0x80;
constexpr uint64_t HALF_SIZE_BITS = 0x1000000;
constexpr unsigned STATUS_ARM = PGMIO_SFL_CODE::STATUS_ARM, STATUS_EXECUTE = PGMIO_SFL_CODE::STATUS_EXECUTE;
constexpr unsigned FLAG_STATUS_BITS = 16;
constexpr uint8_t FLAG_STATUS_READ = 0x70;

}  // namespace

unsigned PGME_SFL_ALGORITHM::speed_register_bits(unsigned device) const
{
    const unsigned version = loader_version(device);
    const unsigned bits = version == 2 ? 2100 : version == 3 ? 2108 : 0;
    if (bits == 0)
        PGME_INTERNAL_ERROR("m_speed_mode_enhanced_sfl_data_reg_size[k] != 0");
    return bits;
}

uint64_t PGME_SFL_ALGORITHM::flash_bytes(unsigned device) const
{
    const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(device);
    return flash != nullptr && flash->device_bit_size >= 8 ? flash->device_bit_size / 8 : ~uint64_t(0);
}

// The device's data size, the first half only for a half-size flash with
// a 16 Mbit image (in every form: the rest would wrap onto the first half).
uint64_t PGME_SFL_ALGORITHM::flash_data_bytes(unsigned device, bool warn, const char* maker) const
{
    const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(device);
    const uint64_t bytes = data_bytes(device);
    if (flash == nullptr || !flash->half_size || bytes * 8 != HALF_SIZE_BITS)
        return bytes;
    if (warn)
    {
        pgme_post(MSG_PGME::W::PGME_SPI_SPECIAL_SUPPORT(16, 8, int(device + 1)));
        pgme_msg_debug("This is special case at device %d (%s 8M device), the total page size is reduced to half",
                       int(device + 1), maker);
    }
    return bytes / 2;
}

// Verify and examine of a half-size flash cover its half of the image
// only: said once per device, so no reader takes the rest as compared.
void PGME_SFL_ALGORITHM::post_first_part_only(unsigned mode) const
{
    if (mode != PGM_OP_VERIFY && mode != PGM_OP_EXAMINE)
        return;
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i) && flash_data_bytes(i, false) < data_bytes(i))
            pgme_post(mode == PGM_OP_VERIFY ? MSG_PGME::W::PGME_SPI_VERIFIED_FIRST_PART_ONLY(16, 8, int(i + 1))
                                            : MSG_PGME::W::PGME_SPI_EXAMINED_FIRST_PART_ONLY(16, 8, int(i + 1)));
}

bool PGME_SFL_ALGORITHM::factory_rule() const
{
    return cfg_is_on("PGME_SFL_FACTORY_OPTION_ONLY", false) ||
           (cfg_get_user_ini_int_value(RIG_SETTING) & RIG_FACTORY) != 0;
}

bool PGME_SFL_ALGORITHM::load_data_register(unsigned code, unsigned target)
{
    return load_asc_instruction(code, target) && load_jtag_instruction(PGM_INSTR_USER0, false, target);
}

void PGME_SFL_ALGORITHM::wait_us(unsigned microseconds)
{
    vji_delay(first_open_id(), microseconds);
    vji_flush(first_open_id());
}

// 0xA5, then zero, under the loader's reset code.
bool PGME_SFL_ALGORITHM::enhanced_sfl_ip_reset(unsigned target)
{
    bool result = true;
    for (const uint8_t value : {uint8_t(0xA5), uint8_t(0x00)})
    {
        ARRAYS arrays = bypass_arrays();
        for (unsigned i = 0; i < n_devices(); ++i)
            if (active(i) && (target == PGME_ALL_DEVICES || target == i))
            {
                arrays[i] = PGM_BIT_ARRAY(8);
                arrays[i].set_data_in_dword(0, 8, value);
            }
        unsigned n_bits = 0;
        const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
        result = load_data_register(IP_RESET, target);
        if (result)
            scan_dr(stream, n_bits, nullptr);
    }
    return result;
}

// A device's speed-mode register holding one page program.
PGM_BIT_ARRAY PGME_SFL_ALGORITHM::speed_page_stream(unsigned device, uint64_t address, const uint8_t* page) const
{
    PGM_BIT_ARRAY stream(speed_register_bits(device));
    const unsigned address_bits = four_byte(device) ? 32 : 24;
    const uint8_t head[3] = {0x06, 0x00, 0x02};
    for (unsigned j = 0; j < 24; ++j)
        stream.set_data_in_dword(j, 1, (head[j / 8] >> (7 - j % 8)) & 1);
    for (unsigned j = 0; j < address_bits; ++j)
        stream.set_data_in_dword(24 + j, 1, uint32_t(address >> (address_bits - 1 - j)) & 1);
    place_bytes(stream, 24 + address_bits, page, PAGE_BYTES);
    return stream;
}

unsigned PGME_SFL_ALGORITHM::speed_page_wait(bool whole_device) const
{
    unsigned wait = m_flash_manager->sfl_get_chain_longest_program_utime();
    if (whole_device && cfg_user_ini_is_on(84))
    {
        pgme_msg_debug("Overwrite the static wait time");
        wait += unsigned(cfg_get_user_ini_int_value(85));
    }
    const bool poll = cfg_is_on("PGM_ENHANCED_SFL_POLL_STATUS", false);
    if (poll)
        pgme_msg_debug("Polling Status after program");
    else
    {
        if (!whole_device)
            wait += unsigned(cfg_get_user_ini_int_value(85));
        pgme_msg_debug("Program Static Time: %d", int(wait));
    }
    if (wait == 0 && whole_device)
        PGME_INTERNAL_ERROR("program_time > 0");
    return wait;
}

// One shift of page streams under 65, which has the loader write the page
// shifted before (at `programmed`), then the page's wait and its status
// read. Every load counts: page data must not reach a loader that is not
// taking pages.
bool PGME_SFL_ALGORITHM::shift_speed_pages(const ARRAYS& arrays, unsigned wait, uint64_t programmed)
{
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    if (!load_data_register(SPEED_PAGE_DATA, PGME_ALL_DEVICES) || !scan_dr(stream, n_bits, nullptr) ||
        !load_data_register(SPEED_STEP, PGME_ALL_DEVICES))
        return false;
    if (!cfg_is_on("PGM_ENHANCED_SFL_POLL_STATUS", false))
        wait_us(wait);
    return confirm_page(programmed) && read_flag_status();
}

// The flag status register of the active flashes that have one, read after
// each page and sector erase (stacked dies take no further write until it
// was read); only sent, the answer is not looked at.
bool PGME_SFL_ALGORITHM::read_flag_status()
{
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(i);
        if (!active(i) || flash == nullptr || !flash->flag_status)
            continue;
        ARRAYS arrays = bypass_arrays();
        arrays[i] = PGM_BIT_ARRAY(command_bits(FLAG_STATUS_BITS));
        make_frame(arrays[i], FLAG_STATUS_READ, 0, 0, nullptr, 0);
        if (!(m_enhanced_sfl ? arm_and_execute(STATUS_ARM, STATUS_EXECUTE, arrays, i) : plain_command(arrays, nullptr)))
            return false;
    }
    return true;
}

bool PGME_SFL_ALGORITHM::program_enhanced_speed_mode(unsigned position)
{
    set_sfl_active_device(0, position, 0, PROGRAM_FILTER);
    bool all_aai = true;
    if (!program_aai_flashes(all_aai))
        return false;
    if (all_aai)
        return true;
    if (!cfg_is_on("perform_enhanced_asc_bulk_erase", false))
        return sector_program_enhanced_speed_mode(position);
    return whole_device_program_enhanced_speed_mode(position);
}

// The devices to program by pages: the flashes that take words had theirs.
void PGME_SFL_ALGORITHM::select_page_flashes(unsigned position)
{
    set_sfl_active_device(0, position, 0, PROGRAM_FILTER);
    for (unsigned i = 0; i < n_devices(); ++i)
        if (aai_flash(i))
            m_op_mask[i].active = 0;
}

bool PGME_SFL_ALGORITHM::sector_program_enhanced_speed_mode(unsigned position)
{
    pgme_msg_debug("Sector Program in Speed Mode");
    const unsigned wait = speed_page_wait(false);
    set_progress(0, 1);
    select_page_flashes(position);
    write_enable(PGME_ALL_DEVICES);
    std::vector<bool> taking(n_devices());
    std::vector<uint64_t> size(n_devices(), 0);
    uint64_t total = 0;
    for (unsigned i = 0; i < n_devices(); ++i)
        if ((taking[i] = active(i)))
        {
            size[i] = flash_data_bytes(i, true);
            total = std::max(total, size[i]);
        }
    pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    enhanced_sfl_ip_reset(PGME_ALL_DEVICES);
    const bool factory = factory_rule();
    std::vector<unsigned> selected(n_devices(), NO_FLASH);
    bool ok = true;
    bool shifted = false;
    uint64_t held = 0;  // the page the loader holds, written at the next shift
    for (uint64_t address = 0; ok && address < total; address += PAGE_BYTES)
    {
        if (user_stopped())
        {
            ok = false;
            break;
        }
        bool flag = false;
        ARRAYS arrays = bypass_arrays();
        for (unsigned i = 0; i < n_devices(); ++i)
        {
            m_op_mask[i].active = 0;
            if (!taking[i] || size[i] <= address || (!flag && image_page_blank(i, address)))
                continue;
            if (factory && address >= m_flash_manager->mapped_flash(i)->device_sector_byte)
            {
                flag = false;
                continue;
            }
            if (address == 0)
                pgme_msg_debug("Performing enhanced program operation at device %d", int(i + 1));
            uint8_t page[PAGE_BYTES];
            image_page(i, address, page);
            arrays[i] = speed_page_stream(i, address % flash_bytes(i), page);
            m_op_mask[i].active = 1;
            flag = true;
        }
        if (flag)
        {
            shifted = true;
            ok = shift_speed_pages(arrays, wait, held);
            held = address;
            // The loader programs a page at the next shift: the chip select
            // may move to the page's flash now.
            for (unsigned i = 0; ok && i < n_devices(); ++i)
            {
                const unsigned flash = unsigned(address / flash_bytes(i));
                if (active(i) && flash != selected[i])
                {
                    selected[i] = flash;
                    ok = set_device_ncso(i, flash);
                }
            }
        }
        set_progress(address + PAGE_BYTES, total);
    }
    if (ok && shifted)
    {
        ARRAYS arrays = bypass_arrays();
        for (unsigned i = 0; i < n_devices(); ++i)
        {
            m_op_mask[i].active = taking[i] ? 1 : 0;
            if (taking[i])
                arrays[i] = PGM_BIT_ARRAY(speed_register_bits(i));
        }
        ok = shift_speed_pages(arrays, wait, held);
    }
    for (unsigned i = 0; i < n_devices(); ++i)
        m_op_mask[i].active = taking[i] ? 1 : 0;
    if (!ok)
        return unlock(true), false;
    return enhanced_sfl_ip_reset(PGME_ALL_DEVICES);
}

// Every page up to the end of the largest image, all devices in lock
// step; a device whose image ends leaves the set after a loader reset.
bool PGME_SFL_ALGORITHM::whole_device_program_enhanced_speed_mode(unsigned position)
{
    pgme_msg_debug("Program in Speed Mode");
    const unsigned wait = speed_page_wait(true);
    const bool poll = cfg_is_on("PGM_ENHANCED_SFL_POLL_STATUS", false);
    set_progress(0, 1);
    select_page_flashes(position);
    std::vector<uint64_t> size(n_devices(), 0);
    uint64_t total = 0;
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
            total = std::max(total, size[i] = flash_data_bytes(i, true));
    pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    enhanced_sfl_ip_reset(PGME_ALL_DEVICES);
    bool ok = load_data_register(SPEED_PAGE_DATA, PGME_ALL_DEVICES);
    ARRAYS arrays;
    bool pending = false;
    uint64_t held = 0;  // the page the loader holds, written at the next shift
    for (uint64_t address = 0; ok && address < total;)
    {
        if (user_stopped())
        {
            ok = false;
            break;
        }
        bool all_blank = true;
        for (unsigned i = 0; i < n_devices(); ++i)
            all_blank = all_blank && !(active(i) && size[i] > address && !image_page_blank(i, address));
        if (all_blank)
        {
            address += PAGE_BYTES;
            continue;
        }
        arrays = bypass_arrays();
        bool finished = false;
        for (unsigned i = 0; i < n_devices(); ++i)
        {
            if (!active(i))
                continue;
            if (address == 0)
                pgme_msg_debug("Performing enhanced program operation at device %d", int(i + 1));
            uint8_t page[PAGE_BYTES];
            image_page(i, address, page);
            if (size[i] > address)
                arrays[i] = speed_page_stream(i, address, page);
            else
            {
                arrays[i] = PGM_BIT_ARRAY(speed_register_bits(i));
                finished = true;
            }
        }
        unsigned n_bits = 0;
        const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
        ok = scan_dr(stream, n_bits, nullptr) && wait_and_confirm(poll, wait, held);
        held = address;
        if (ok && finished)
        {
            pgme_msg_debug("Changing Page at page %d", int(address / PAGE_BYTES));
            enhanced_sfl_ip_reset(PGME_ALL_DEVICES);
            for (unsigned i = 0; i < n_devices(); ++i)
                if (active(i) && size[i] <= address)
                    m_op_mask[i].active = 0;
            ok = load_data_register(SPEED_PAGE_DATA, PGME_ALL_DEVICES);
            continue;
        }
        pending = true;
        address += PAGE_BYTES;
        set_progress(address, total);
    }
    if (ok && pending)
    {
        // The last page is programmed by one more shift.
        unsigned n_bits = 0;
        ARRAYS closing = bypass_arrays();
        for (unsigned i = 0; i < n_devices(); ++i)
            if (active(i))
                closing[i] = PGM_BIT_ARRAY(speed_register_bits(i));
        const std::vector<uint8_t> stream = last_to_first(closing, n_bits);
        ok = scan_dr(stream, n_bits, nullptr) && wait_and_confirm(poll, wait, held);
    }
    if (!ok)
        return unlock(true), false;
    enhanced_sfl_ip_reset(PGME_ALL_DEVICES);
    return true;
}

// The page's wait, then the status read that confirms the page the shift
// had the loader write (under 4095); a flash of stacked dies has its flag
// status read as on the sector path, then instruction 65 is loaded again.
bool PGME_SFL_ALGORITHM::wait_and_confirm(bool poll, unsigned wait, uint64_t programmed)
{
    if (!poll)
        wait_us(wait);
    if (!load_data_register(SPEED_STEP, PGME_ALL_DEVICES) || !confirm_page(programmed))
    {
        pgme_msg_debug("Fail polling status at page %d", int(programmed / PAGE_BYTES));
        return false;
    }
    return read_flag_status() && load_data_register(SPEED_PAGE_DATA, PGME_ALL_DEVICES);
}

// Device by device, the sectors its image holds data in (the last partial
// sector too); protected sectors with data stop the erase first.
bool PGME_SFL_ALGORITHM::sector_erase_enhanced_speed_mode(unsigned position)
{
    pgme_post(MSG_PGME::I::PERFORMING_ERASE("ASP"));
    set_sfl_active_device(0, position, 0, ERASE_FILTER);
    if (blockprotect_found_with_data())
    {
        pgme_post(MSG_PGME::E::SECTOR_PROTECT_ERROR());
        return false;
    }
    std::vector<bool> was_active(n_devices());
    for (unsigned i = 0; i < n_devices(); ++i)
        was_active[i] = active(i);
    const bool factory = factory_rule();
    bool ok = true;
    for (unsigned d = 0; ok && d < n_devices(); ++d)
    {
        if (!was_active[d])
            continue;
        for (unsigned i = 0; i < n_devices(); ++i)
            m_op_mask[i].active = i == d ? 1 : 0;
        // A half-size flash takes only the first half of the image.
        const uint64_t size = flash_data_bytes(d, false);
        const uint32_t sector = m_flash_manager->mapped_flash(d)->device_sector_byte;
        if (sector == 0)
            PGME_INTERNAL_ERROR("sector_byte_size > 0");
        const uint64_t n = (size + sector - 1) / sector;
        set_progress(0, 1);
        unsigned selected = 0;
        ok = set_device_ncso(d, 0);
        m_sector_erase_time = m_flash_manager->mapped_flash(d)->sec_erase_time;
        for (uint64_t k = 0; ok && k < n; ++k)
        {
            const uint64_t address = k * sector;
            if (!image_range_blank(d, address, sector))
            {
                const unsigned flash = unsigned(address / flash_bytes(d));
                if (flash != selected)
                {
                    selected = flash;
                    ok = set_device_ncso(d, flash);
                }
                ok = ok && single_sector_erase_enhanced_speed_mode(uint32_t(address % flash_bytes(d)));
            }
            set_progress(k + 1, n);
            if (factory)
                break;
        }
    }
    for (unsigned i = 0; i < n_devices(); ++i)
        m_op_mask[i].active = was_active[i] ? 1 : 0;
    return ok;
}

bool PGME_SFL_ALGORITHM::single_sector_erase_enhanced_speed_mode(uint32_t address)
{
    if (!write_enable(PGME_ALL_DEVICES) ||
        !arm_and_execute(SECTOR_ERASE_ARM, SECTOR_ERASE_EXECUTE, sector_erase_arrays(address), PGME_ALL_DEVICES))
        return false;
    if (cfg_is_on("PGM_ENHANCED_SFL_SECTOR_ERASE_STATIC_WAIT", false))
    {
        pgme_msg_debug("Static Wait after sector erase");
        wait_us(m_sector_erase_time * 1000000u);
    }
    else if (!poll_status_enhanced(m_sector_erase_time, ERASE_STEP))
        return false;
    read_flag_status();
    return true;
}

bool PGME_SFL_ALGORITHM::image_range_blank(unsigned device, uint64_t address, uint64_t count) const
{
    const uint8_t* data = image(device);
    const uint64_t size = data_bytes(device);
    if (data == nullptr || address >= size)
        return true;
    const uint64_t end = std::min(size, address + count);
    return std::all_of(data + address, data + end, [](uint8_t b) { return b == 0xFF; });
}

// Protection bits in a flash whose image holds data in the sectors they
// guard: the whole flash counts as guarded (the records give no ranges),
// so a protected flash with any data is refused, a blank image is not.
bool PGME_SFL_ALGORITHM::blockprotect_found_with_data()
{
    bool found = false;
    for (unsigned i = 0; i < n_devices() && !found; ++i)
        if (active(i) && !image_range_blank(i, 0, data_bytes(i)))
        {
            uint8_t status = 0;
            const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(i);
            found = !read_status(i, status) || (flash != nullptr && (status & flash->protection_value) != 0);
        }
    return found;
}

// One device at a time: the first read under 9, then each scan under 129
// brings the previous page while it starts the next read.
bool PGME_SFL_ALGORITHM::verify_enhanced_speed_mode(unsigned position, unsigned mode)
{
    const bool crc = crc_verification();
    set_progress(0, 1);
    post_read_back_start(mode, crc ? "CRC " : "standard ");
    set_sfl_active_device(0, position, 0, mode);
    post_first_part_only(mode);
    std::vector<bool> was_active(n_devices());
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        was_active[i] = active(i);
        m_op_mask[i].active = 0;
    }
    m_examined.assign(n_devices(), {});
    bool ok = true;
    for (unsigned d = 0; ok && d < n_devices(); ++d)
    {
        if (!was_active[d])
            continue;
        speed_register_bits(d);
        m_op_mask[d].active = 1;
        m_examined[d].assign(data_bytes(d), 0);
        const uint64_t bytes = read_back_bytes(d, mode);
        if (mode != PGM_OP_EXAMINE && crc)
            ok = verify_enhanced_ip_calculate_crc(d, mode, bytes);
        else
            ok = verify_enhanced_read_data(d, mode, bytes);
        if (mode == PGM_OP_EXAMINE)
            std::fill(m_examined[d].begin() + long(bytes), m_examined[d].end(), 0xFF);
        m_op_mask[d].active = 0;
    }
    if (!ok)
        return false;
    for (unsigned i = 0; i < n_devices(); ++i)
        m_op_mask[i].active = was_active[i] ? 1 : 0;
    if (mode == PGM_OP_EXAMINE)
    {
        hand_over_examined();
        pgme_msg_debug("New Examine status is 0x%x", 1u);
    }
    else
        pgme_msg_debug("New Verify status is 0x%x", 1u);
    return true;
}

// A device's speed-mode register holding a read command (all zero past
// the last page).
PGM_BIT_ARRAY PGME_SFL_ALGORITHM::speed_read_stream(unsigned device, uint64_t address, bool read) const
{
    PGM_BIT_ARRAY stream(speed_register_bits(device));
    if (read)
        make_frame(stream, 0x03, four_byte(device) ? 32 : 24, uint32_t(address), nullptr, 0);
    return stream;
}

bool PGME_SFL_ALGORITHM::verify_enhanced_read_data(unsigned device, unsigned mode, uint64_t total)
{
    pgme_msg_debug(mode == PGM_OP_BLANK_CHECK ? "Performing BYTE blank checking at device %d"
                   : mode == PGM_OP_EXAMINE   ? "Performing BYTE examining at device %d"
                                              : "Performing BYTE verifying at device %d",
                   int(device + 1));
    enhanced_sfl_ip_reset(device);
    ARRAYS arrays = bypass_arrays();
    arrays[device] = speed_read_stream(device, 0, true);
    unsigned n_bits = 0;
    std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    if (!set_device_ncso(device, 0) || !load_data_register(FIRST_READ, device) || !scan_dr(stream, n_bits, nullptr) ||
        !load_data_register(NEXT_READ, device))
        return false;
    set_progress(0, 1);
    const unsigned header = four_byte(device) ? 41 : 33;
    unsigned current = 0;
    for (uint64_t address = 0; address < total; address += PAGE_BYTES)
    {
        if (user_stopped())
            return false;
        const uint64_t next = address + PAGE_BYTES;
        arrays[device] = speed_read_stream(device, next % flash_bytes(device), next < total);
        if (next < total && next / flash_bytes(device) != current)
        {
            current = unsigned(next / flash_bytes(device));
            if (!set_device_ncso(device, current) || !load_data_register(NEXT_READ, device))
                return false;
        }
        stream = last_to_first(arrays, n_bits);
        // Every page is read: a page that is blank in the file must be blank
        // in the flash too, or verify and blank check would pass over it.
        std::vector<uint8_t> capture;
        if (!scan_dr(stream, n_bits, &capture))
            return false;
        if (address == 0)
            pgme_msg_debug("Push verify / blank_check / examine operation at devive %d", int(device + 1));
        // The device's bits follow one bypass bit of every device after it.
        const unsigned at = n_devices() - 1 - device + header;
        uint8_t page[PAGE_BYTES];
        for (unsigned j = 0; j < PAGE_BYTES; ++j)
        {
            page[j] = 0;
            for (unsigned b = 0; b < 8; ++b)
                if ((capture[(at + 8 * j + b) / 8] >> ((at + 8 * j + b) % 8)) & 1)
                    page[j] = uint8_t(page[j] | (1u << b));
        }
        if (!check_page(device, mode, address, page, true))
            return false;
        set_progress(next, total);
    }
    return true;
}
