// Reading the flashes back: verify, blank check and examine in the three
// forms of the loader generations (the plain loader's page reads, the
// enhanced loader's verify reads, the speed mode's pipelined reads), and
// the examined data handed to the elements.
#include "pgme_sfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "genutil.h"
#include "settings.h"

#include <algorithm>

namespace {

constexpr unsigned LEGACY_HEADER_BITS = 41;
constexpr unsigned ENHANCED_HEADER_BITS = 33;
constexpr unsigned VERIFY_READ_ARM = PGMIO_SFL_CODE::READ_ARM;
constexpr unsigned VERIFY_READ_EXECUTE = PGMIO_SFL_CODE::READ_EXECUTE;
constexpr unsigned VERIFY_LOAD_BITS = 2080;
constexpr int CRC_SETTING = 81;
constexpr int RIG_SETTING = 94;
constexpr int RIG_CRC = 0x100;

const char* operation_name(unsigned mode)
{
    return mode == PGM_OP_VERIFY ? "verify" : mode == PGM_OP_BLANK_CHECK ? "blank check" : "examine";
}

}  // namespace

unsigned PGME_SFL_ALGORITHM::verify(unsigned position)
{
    return read_back(position, PGM_OP_VERIFY);
}

unsigned PGME_SFL_ALGORITHM::blank_check(unsigned position)
{
    return read_back(position, PGM_OP_BLANK_CHECK);
}

unsigned PGME_SFL_ALGORITHM::exam(unsigned position)
{
    return read_back(position, PGM_OP_EXAMINE);
}

unsigned PGME_SFL_ALGORITHM::read_back(unsigned position, unsigned mode)
{
    const time_t start = gen_get_seconds();
    bool ok = false;
    const char* form = "legacy";
    if (m_speed_mode_sfl)
    {
        form = "enhanced speed mode";
        ok = verify_enhanced_speed_mode(position, mode);
    }
    else if (m_enhanced_sfl)
    {
        form = "enhanced";
        ok = verify_enhanced(position, mode);
    }
    else
        ok = verify_legacy(position, mode);
    pgme_msg_debug("Complete %s %s in %d seconds", form, operation_name(mode), int(gen_get_seconds() - start));
    m_examined.clear();
    return ok ? n_active(mode, false, false, PGME_ALL_DEVICES) : 0;
}

bool PGME_SFL_ALGORITHM::crc_verification() const
{
    const int rig = cfg_get_user_ini_int_value(RIG_SETTING);
    return (rig != 0 && (rig & RIG_CRC) != 0) || cfg_user_ini_is_on(CRC_SETTING);
}

void PGME_SFL_ALGORITHM::post_read_back_start(unsigned mode, const char* kind) const
{
    if (mode == PGM_OP_BLANK_CHECK)
        pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK());
    else if (mode == PGM_OP_EXAMINE)
        pgme_post(MSG_PGME::I::PERFORMING_EXAMINE());
    else
        pgme_post(MSG_PGME::I::PERFORMING_VERIFY(kind));
}

void PGME_SFL_ALGORITHM::set_progress(uint64_t done, uint64_t total) const
{
    if (m_programmer != nullptr)
        m_programmer->set_percent_complete(total == 0 ? 100 : unsigned(std::min(done, total) * 100 / total));
}

bool PGME_SFL_ALGORITHM::user_stopped() const
{
    return m_programmer != nullptr && m_programmer->get_user_stop();
}

uint64_t PGME_SFL_ALGORITHM::read_back_bytes(unsigned device, unsigned mode) const
{
    const uint64_t data = flash_data_bytes(device, false);
    const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(device);
    if (mode != PGM_OP_BLANK_CHECK || flash == nullptr || flash->device_bit_size < 8)
        return data;
    // A device reported blank is blank in every page, not only in the
    // pages a short file would cover.
    return std::max<uint64_t>(data, flash->device_bit_size / 8);
}

// An examine buffer for every active device; the largest size the mode
// reads.
uint64_t PGME_SFL_ALGORITHM::start_read_back(unsigned mode)
{
    m_examined.assign(n_devices(), {});
    uint64_t total = 0;
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
        {
            // Past a half-size flash's half the examined data is blank.
            m_examined[i].assign(data_bytes(i), 0xFF);
            total = std::max(total, read_back_bytes(i, mode));
        }
    return total;
}

void PGME_SFL_ALGORITHM::hand_over_examined()
{
    for (unsigned i = 0; i < m_examined.size(); ++i)
        if (!m_examined[i].empty())
        {
            element(i)->init_sec_bitfield(m_examined[i].data(), m_examined[i].size(), 0);
            element(i)->set_sfl(true);
        }
}

// The page of the image at the address: its bytes (0xFF past the data).
void PGME_SFL_ALGORITHM::image_page(unsigned device, uint64_t address, uint8_t* page) const
{
    std::fill(page, page + PAGE_BYTES, 0xFF);
    const uint8_t* data = image(device);
    const uint64_t size = data_bytes(device);
    if (data != nullptr && address < size)
        std::copy(data + address, data + std::min<uint64_t>(size, address + PAGE_BYTES), page);
}

bool PGME_SFL_ALGORITHM::image_page_blank(unsigned device, uint64_t address) const
{
    if (image(device) == nullptr)
        return false;  // nothing to go by: every page is read
    uint8_t page[PAGE_BYTES];
    image_page(device, address, page);
    return std::all_of(page, page + PAGE_BYTES, [](uint8_t b) { return b == 0xFF; });
}

// A page read back (the flash's bytes in file order) against the mode:
// verify against the image, blank check against 0xFF, examine into the
// device's buffer. Only the bytes the mode reads of the device count. With
// `locate`, a mismatch names its page and 32-bit word.
bool PGME_SFL_ALGORITHM::check_page(unsigned device, unsigned mode, uint64_t address, const uint8_t* read,
                                    bool locate)
{
    const uint64_t size = read_back_bytes(device, mode);
    if (address >= size)
        return true;
    const unsigned count = unsigned(std::min<uint64_t>(PAGE_BYTES, size - address));
    if (mode == PGM_OP_EXAMINE)
    {
        std::copy(read, read + count, m_examined[device].begin() + long(address));
        return true;
    }
    uint8_t expected[PAGE_BYTES];
    image_page(device, address, expected);
    for (unsigned j = 0; j < count; ++j)
    {
        const uint8_t want = mode == PGM_OP_VERIFY ? expected[j] : 0xFF;
        if (read[j] == want)
            continue;
        pgme_post_verify_error(device, mode != PGM_OP_VERIFY, pgme_address_text(address + j));
        if (locate)
            pgme_msg_debug(mode == PGM_OP_VERIFY ? "Fail verification at device %d, at location page of %d, DWORD of %d"
                                                 : "Fail blank check at device %d, at location page of %d, DWORD of %d",
                           int(device), int(address / PAGE_BYTES), int(j / 4));
        return false;
    }
    return true;
}

// The page bytes of a captured array from bit `at` on (least significant
// bit first).
void PGME_SFL_ALGORITHM::page_bytes(const PGM_BIT_ARRAY& captured, unsigned at, uint8_t* page)
{
    for (unsigned j = 0; j < PAGE_BYTES; ++j)
        page[j] = uint8_t(at + 8 * j + 8 <= captured.n_bits() ? captured.get_data_in_dword(at + 8 * j, 8) : 0xFF);
}

// A read frame: the command and 24-bit address, for verify the expected
// page from bit `header` on.
PGM_BIT_ARRAY PGME_SFL_ALGORITHM::verify_read_frame(unsigned device, unsigned mode, uint8_t opcode,
                                                    uint64_t address, unsigned header) const
{
    PGM_BIT_ARRAY frame(PAGE_BYTES * 8 + header);
    make_frame(frame, opcode, 24, uint32_t(address), nullptr, 0);
    if (mode == PGM_OP_VERIFY)
    {
        uint8_t page[PAGE_BYTES];
        image_page(device, address, page);
        place_bytes(frame, header, page, PAGE_BYTES);
    }
    return frame;
}

// The plain loader: all active devices read one page per scan.
bool PGME_SFL_ALGORITHM::verify_legacy(unsigned position, unsigned mode)
{
    set_sfl_active_device(0, position, 0, mode);
    const uint64_t total = start_read_back(mode);
    post_first_part_only(mode);
    set_progress(0, 1);
    post_read_back_start(mode, "");
    bool ok = true;
    for (uint64_t address = 0; ok && address < total; address += PAGE_BYTES)
    {
        if (user_stopped())
        {
            ok = false;
            break;
        }
        if (!set_sfl_active_device(unsigned(address), position, 0, mode))
            break;
        ARRAYS arrays = bypass_arrays();
        for (unsigned i = 0; i < n_devices(); ++i)
            if (active(i))
            {
                if (address == 0)
                    pgme_msg_debug("Performing legacy %s operation at device %d", operation_name(mode), int(i + 1));
                arrays[i] = verify_read_frame(i, mode, 0x0B, address, LEGACY_HEADER_BITS);
            }
        ARRAYS captured;
        ok = plain_command(arrays, &captured);
        for (unsigned i = 0; ok && i < n_devices(); ++i)
            if (active(i))
            {
                uint8_t page[PAGE_BYTES];
                page_bytes(captured[i], LEGACY_HEADER_BITS, page);
                ok = check_page(i, mode, address, page, false);
            }
        set_progress(address + PAGE_BYTES, total);
    }
    if (!ok)
        unlock(true);
    else if (mode == PGM_OP_EXAMINE)
        hand_over_examined();
    return ok;
}

// The enhanced loader: the read loaded under 8, its page shifted out under
// 128, one device at a time.
bool PGME_SFL_ALGORITHM::verify_enhanced(unsigned position, unsigned mode)
{
    set_progress(0, 1);
    post_read_back_start(mode, "standard ");
    bool any = set_sfl_active_device(0, position, 0, mode);
    const uint64_t total = start_read_back(mode);
    post_first_part_only(mode);
    bool ok = true;
    for (uint64_t address = 0; ok && any && address < total; address += PAGE_BYTES)
    {
        if (user_stopped())
        {
            ok = false;
            break;
        }
        any = set_sfl_active_device(unsigned(address), position, 0, mode);
        for (unsigned i = 0; ok && i < n_devices(); ++i)
        {
            if (!active(i))
                continue;
            if (address == 0)
                pgme_msg_debug("Performing enhanced verify / blank check / exam operation at device %d", int(i + 1));
            PGM_BIT_ARRAY load(VERIFY_LOAD_BITS), captured;
            make_frame(load, 0x03, 24, uint32_t(address), nullptr, 0);
            const PGM_BIT_ARRAY push =
                verify_read_frame(i, mode, mode == PGM_OP_VERIFY ? 0x03 : 0x0B, address, ENHANCED_HEADER_BITS);
            ok = read_frame(VERIFY_READ_ARM, VERIFY_READ_EXECUTE, load, push, i, captured);
            if (ok && address == 0)
                pgme_msg_debug("Push verify / blank_check / examine operation at devive %d", int(i + 1));
            uint8_t page[PAGE_BYTES];
            page_bytes(captured, ENHANCED_HEADER_BITS, page);
            ok = ok && check_page(i, mode, address, page, false);
        }
        set_progress(address + PAGE_BYTES, total);
    }
    if (ok && mode == PGM_OP_EXAMINE)
    {
        hand_over_examined();
        pgme_msg_debug("New Examine status is 0x%x", unsigned(ok));
    }
    else
        pgme_msg_debug("New Verify status is 0x%x", unsigned(ok));
    return ok;
}
