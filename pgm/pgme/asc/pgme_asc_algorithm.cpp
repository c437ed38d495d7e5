// Set-up of the active-serial flash: buffers, open and lock, the
// configuration-control pin, identification, the one-command operations
// and the device selection the operations call for every page or sector.
#include "pgme_asc_algorithm.h"

#include "pgme_family_step.h"
#include "pgme_msgs.h"
#include "gen_crc.h"
#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr unsigned ASC_FAMILY = 10;
constexpr unsigned LOCK_WAIT_MS = 10000;
constexpr unsigned CONFIG_PIN = VJI_PIN_NCONFIG;
constexpr unsigned ALL = 0xFFFFFFFF;
constexpr uint64_t SMALL_FLASH_BITS = 0x0FFFFFFF;  // below 256 Mbit
constexpr uint64_t HALF_SIZE_FILE_BITS = 0x1000000;

std::string megabits(uint64_t bits)
{
    return std::to_string(bits >> 20) + " Mb";
}

}  // namespace

PGME_ASC_ALGORITHM::PGME_ASC_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                       VJI_CHAIN* jtag, PGME_RUN_STEP step, PGM_PROGRAMMING_MODE mode)
    : PGME_ALGORITHM(programmer, chain, jtag, "ASP", "ASP programming algorithm", "1.0", false),
      m_step(step),
      m_mode(mode),
      m_flash_manager(std::make_unique<PGMDEV_FLASH_MANAGER>(true, 1, false, false))
{
    set_family_mask(ASC_FAMILY);
}

PGME_ASC_ALGORITHM::~PGME_ASC_ALGORITHM() = default;

unsigned PGME_ASC_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(m_step, m_mode, *device_chain(), mask, index);
}

bool PGME_ASC_ALGORITHM::unlock(bool all)
{
    unlock_handle();
    return PGME_ALGORITHM::unlock(all);
}

void PGME_ASC_ALGORITHM::unlock_handle()
{
    if (m_locked && handle() != nullptr)
        vji_unlock(handle());
    m_locked = false;
}

void PGME_ASC_ALGORITHM::load_instruction(uint8_t opcode, uint8_t* buffer, unsigned w, uint32_t value)
{
    if (buffer == nullptr)
        PGME_INTERNAL_ERROR("write_ptr != NULL");
    if (w % 8 != 0)
        PGME_INTERNAL_ERROR("(n_bits_to_copy % 8) == 0");
    buffer[0] = opcode;
    for (unsigned i = 0; i < w / 8; ++i)
        buffer[1 + i] = uint8_t(uint64_t(value) >> (w - 8 * (i + 1)));
}

void PGME_ASC_ALGORITHM::load_instruction(uint8_t opcode, uint8_t* buffer, unsigned w, uint32_t value, unsigned n,
                                          const uint8_t* data)
{
    load_instruction(opcode, buffer, w, value);
    if (n != 0)
        std::memcpy(buffer + (w + 8) / 8, data, n);
}

void PGME_ASC_ALGORITHM::load_instruction_aai(uint8_t opcode, uint8_t* buffer, unsigned n, const uint8_t* data)
{
    if (buffer == nullptr)
        PGME_INTERNAL_ERROR("write_ptr != NULL");
    buffer[0] = opcode;
    if (n != 0)
        std::memcpy(buffer + 1, data, n);
}

void PGME_ASC_ALGORITHM::align_data(const uint8_t* source, uint8_t* destination, size_t n)
{
    if (n == 0)
        return;
    if (source == nullptr)
        PGME_INTERNAL_ERROR("src_ptr != NULL");
    if (destination == nullptr)
        PGME_INTERNAL_ERROR("dst_ptr != NULL");
    std::transform(source, source + n, destination, [](uint8_t byte) { return gen_reverse_bits(byte); });
}

namespace {

const char* command_name(uint8_t opcode)
{
    switch (opcode)
    {
    case PGME_ASC_ALGORITHM::WRITE_STATUS: return "write status";
    case PGME_ASC_ALGORITHM::PAGE_PROGRAM: return "page program";
    case PGME_ASC_ALGORITHM::READ: return "read";
    case PGME_ASC_ALGORITHM::WRITE_DISABLE: return "write disable";
    case PGME_ASC_ALGORITHM::READ_STATUS: return "read status";
    case PGME_ASC_ALGORITHM::WRITE_ENABLE: return "write enable";
    case PGME_ASC_ALGORITHM::FAST_READ: return "fast read";
    case PGME_ASC_ALGORITHM::WRITE_BANK: return "bank register write";
    case PGME_ASC_ALGORITHM::READ_CONFIG: return "configuration register read";
    case PGME_ASC_ALGORITHM::READ_FLAG_STATUS: return "flag status read";
    case PGME_ASC_ALGORITHM::READ_ID: return "identification read";
    case PGME_ASC_ALGORITHM::READ_SIGNATURE: return "signature read";
    case PGME_ASC_ALGORITHM::AAI_WORD_PROGRAM: return "auto-address-increment program";
    case PGME_ASC_ALGORITHM::WRITE_NV_CONFIG: return "non-volatile configuration write";
    case PGME_ASC_ALGORITHM::READ_NV_CONFIG: return "non-volatile configuration read";
    case PGME_ASC_ALGORITHM::ENTER_4BYTE: return "4-byte mode entry";
    case PGME_ASC_ALGORITHM::BULK_ERASE: return "bulk erase";
    case PGME_ASC_ALGORITHM::SECTOR_ERASE: return "sector erase";
    case PGME_ASC_ALGORITHM::EXIT_4BYTE: return "4-byte mode exit";
    default: return "command";
    }
}

bool takes_address(uint8_t opcode)
{
    return opcode == PGME_ASC_ALGORITHM::READ || opcode == PGME_ASC_ALGORITHM::FAST_READ ||
           opcode == PGME_ASC_ALGORITHM::PAGE_PROGRAM || opcode == PGME_ASC_ALGORITHM::SECTOR_ERASE;
}

// A command the cable did not carry names the flash's step (and its
// address), before the caller posts the cable's own answer.
void post_not_carried(const uint8_t* buffer, unsigned write_bits, unsigned address_bits)
{
    char opcode[8];
    std::snprintf(opcode, sizeof opcode, "0x%02X", unsigned(buffer[0]));
    std::string step = std::string("the cable's active-serial port did not carry the serial flash's ") +
                       command_name(buffer[0]) + " command (" + opcode + ")";
    if (takes_address(buffer[0]) && write_bits >= 8 + address_bits)
    {
        uint64_t address = 0;
        for (unsigned i = 0; i < address_bits / 8; ++i)
            address = address << 8 | buffer[1 + i];
        step += " at " + pgme_address_text(address);
    }
    pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(1, step));
}

}  // namespace

VJI_ERROR PGME_ASC_ALGORITHM::command(const uint8_t* buffer, unsigned write_bits, uint8_t* read, unsigned read_bits)
{
    const VJI_ERROR code = vji_active_serial_command(handle(), write_bits, buffer, read_bits, read);
    if (code != VJI_NO_ERROR && write_bits >= 8)
        post_not_carried(buffer, write_bits, address_bits());
    return code;
}

bool PGME_ASC_ALGORITHM::simple_command(uint8_t opcode)
{
    if (const VJI_ERROR code = command(&opcode, 8))
    {
        decode_error(code);
        return false;
    }
    return true;
}

bool PGME_ASC_ALGORITHM::write_enable()
{
    return simple_command(WRITE_ENABLE);
}

bool PGME_ASC_ALGORITHM::write_disable()
{
    return simple_command(WRITE_DISABLE);
}

VJI_ERROR PGME_ASC_ALGORITHM::poll(const uint8_t* mask, unsigned repeat_count)
{
    const uint8_t opcode = READ_STATUS;
    uint8_t status = 0;
    const VJI_ERROR code = vji_active_serial_command_repeat(handle(), 8, &opcode, 8, &status, mask, &m_unprotect_value,
                                                            &m_second_mask, &m_second_value, repeat_count);
    // Running out of repeats is the caller's to name (a busy flash).
    if (code != VJI_NO_ERROR && code != VJI_NOT_RESPONDING)
        post_not_carried(&opcode, 8, 0);
    return code;
}

VJI_ERROR PGME_ASC_ALGORITHM::busy_poll(unsigned repeat_count)
{
    VJI_ERROR code = poll(&m_busy_mask, repeat_count);
    if (code == VJI_NO_ERROR && m_flag_status)
    {
        const uint8_t flag[2] = {READ_FLAG_STATUS, 0};
        code = command(flag, 16);
    }
    return code;
}

VJI_ERROR PGME_ASC_ALGORITHM::write_unprotect_status()
{
    uint8_t buffer[2];
    load_instruction(WRITE_STATUS, buffer, 8, m_unprotect_value);
    VJI_ERROR code = command(buffer, 16);
    if (code == VJI_NO_ERROR)
        code = poll(&m_busy_mask, REGISTER_POLL_REPEATS);
    return code;
}

// The common end of a failed operation (a user stop, code 0, says
// nothing): a repeated status poll of timed_step that ran out of repeats
// names the step the flash did not finish.
bool PGME_ASC_ALGORITHM::fail_unlocked(VJI_ERROR code, const char* timed_step)
{
    if (timed_step != nullptr && code == VJI_NOT_RESPONDING)
        pgme_post(MSG_PGME::E::DEVICE_OPERATION_TIMEOUT(1, timed_step));
    else if (code != VJI_NO_ERROR)
        decode_error(code);
    unlock_handle();
    return false;
}

bool PGME_ASC_ALGORITHM::init()
{
    if (!request_hardware())
        return false;
    const VJI_ERROR opened = vji_open_entire_device_chain(m_chain, &m_open_ids[0], VJI_CHAIN_ACTIVE_SERIAL,
                                                          "Zentrel Programmer");
    vji_unlock_chain(m_chain);
    if (opened != VJI_NO_ERROR)
    {
        decode_error(opened);
        return false;
    }
    if (const VJI_ERROR code = vji_lock(handle(), LOCK_WAIT_MS, VJI_PACK_STYLE(1)))
    {
        decode_error(code);
        return false;
    }
    m_locked = true;
    if (const VJI_ERROR code = vji_direct_pin_control(handle(), CONFIG_PIN, 0, nullptr))
    {
        unlock_handle();
        decode_error(code);
        return false;
    }
    if (!read_silicon_id())
    {
        unlock_handle();
        return false;
    }
    if (m_startup_protected)
    {
        if (!write_enable())
            return false;
        if (const VJI_ERROR code = write_unprotect_status())
        {
            decode_error(code);
            return false;
        }
    }
    return true;
}

bool PGME_ASC_ALGORITHM::end()
{
    bool result = read_silicon_id();
    if (result)
        if (const VJI_ERROR code = vji_direct_pin_control(handle(), CONFIG_PIN, CONFIG_PIN, nullptr))
        {
            decode_error(code);
            result = false;
        }
    unlock_handle();
    return PGME_ALGORITHM::unlock(true) && result;
}

// The signature first; only a signature the database does not know costs
// the identification read, whose bytes the look-up takes maker first.
bool PGME_ASC_ALGORITHM::lookup_silicon_id(bool& found)
{
    const uint8_t signature_command[4] = {READ_SIGNATURE, 0, 0, 0};
    uint8_t signature[3] = {0, 0, 0};
    if (const VJI_ERROR code = command(signature_command, 32, signature, 8))
    {
        decode_error(code);
        return false;
    }
    pgme_msg_debug("Memory info 0x%X", unsigned(signature[0]));
    found = m_flash_manager->flash_id_database_mapping(true, 0, signature);
    if (found)
        return true;
    const uint8_t id_command = READ_ID;
    uint8_t id[3] = {0, 0, 0};
    if (const VJI_ERROR code = command(&id_command, 8, id, 24))
    {
        decode_error(code);
        return false;
    }
    pgme_msg_debug("Memory info 0x%X, 0x%X, 0x%X", unsigned(id[0]), unsigned(id[1]), unsigned(id[2]));
    // The identification as one number, the last byte received lowest:
    // the maker's byte leads the database's look-up.
    const uint32_t identity = uint32_t(id[0]) << 16 | uint32_t(id[1]) << 8 | id[2];
    const uint8_t maker_first[3] = {uint8_t(identity >> 16), uint8_t(identity >> 8), uint8_t(identity)};
    found = m_flash_manager->flash_id_database_mapping(false, 0, maker_first);
    return true;
}

bool PGME_ASC_ALGORITHM::read_silicon_id()
{
    const bool disabled = write_disable();
    bool found = false;
    // A read the cable did not carry has said so: the identification was
    // never read, so it is not one the database does not know.
    if (!lookup_silicon_id(found))
        return false;
    if (!found)
    {
        pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(1));
        return false;
    }
    const PGMDEV_SFL_FLASH_INFO& info = *flash();
    if (!file_suits_flash(info))
        return false;
    const uint64_t s = info.device_bit_size;
    const bool kelsq = info.manufacturer_name.rfind("VELM", 0) == 0 && info.device_name.rfind("KELSQ", 0) == 0;
    const uint32_t memory_id = uint32_t(info.manufacturer_id) << 16 | uint32_t(info.memory_type) << 8 |
                               info.memory_capacity;
    const uint32_t shown = kelsq || info.velmont_id == 0 ? memory_id : info.velmont_id;
    // Shown once a run: the end's identification only confirms the flash.
    if (!m_silicon_id_shown)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%X", unsigned(shown));
        pgme_post(MSG_PGME::I::DISPLAY_SIID(1, text));
        m_silicon_id_shown = true;
    }
    pgme_msg_debug("ASC detected deviice: Manufacturer name: %s, Device name: %s, Bit size : %d Mbits, Sector size : %d "
                   "KBytes, Protection Mask 0x%X",
                   info.manufacturer_name.c_str(), info.device_name.c_str(), int(s >> 20),
                   int(info.device_sector_byte / 1024), unsigned(info.protection_value));
    m_byte4_addressing = info.byte4_addressing;
    m_startup_protected = info.startup_protected;
    m_aai_mode = info.aai_mode;
    m_sector_size = info.device_sector_byte;
    m_half_size = info.half_size;
    m_micron_flow = info.micron_flow;
    m_spansion_flow = info.spansion_flow;
    m_flag_status = info.flag_status;
    m_unprotect_value = info.unprotect_value;
    if (!disabled)
        return false;
    if (m_sector_size == 0)
        PGME_INTERNAL_ERROR("this->m_sector_size != 0");
    if (m_sector_size % 0x400 != 0)
        PGME_INTERNAL_ERROR("this->m_sector_size % 0x400 == 0");
    return true;
}

// The file against the flash: its data must fit (a half-size flash takes
// a 16 Mbit file at half size), and a flash of 256 Mbit or more takes only a
// file made for a flash of that size, however little data the file holds.
// Neither is the flash's identification, so the refusal says what it is.
bool PGME_ASC_ALGORITHM::file_suits_flash(const PGMDEV_SFL_FLASH_INFO& info) const
{
    const uint64_t data = file_bits();
    const uint64_t flash = info.device_bit_size;
    std::string reason;
    if (flash < data && !(info.half_size && data == HALF_SIZE_FILE_BITS))
        reason = "the data for " + element()->get_device_name() + ", " + std::to_string(data / 8) +
                 " bytes, is larger than the serial flash, " + std::to_string(flash / 8) + " bytes";
    else if (flash > SMALL_FLASH_BITS && file_flash_bits() <= SMALL_FLASH_BITS)
        reason = "the file is made for " + element()->get_device_name() + ", a flash of " +
                 megabits(file_flash_bits()) + ", but a serial flash of 256 Mb or more, as this one of " +
                 megabits(flash) + ", takes only a file made for a flash of 256 Mb or more";
    if (reason.empty())
        return true;
    pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(1, reason));
    return false;
}

bool PGME_ASC_ALGORITHM::enable_4byte_addressing()
{
    return switch_4byte_addressing(true);
}

bool PGME_ASC_ALGORITHM::disable_4byte_addressing()
{
    return switch_4byte_addressing(false);
}

// Enters or leaves 4-byte addressing: 0xB7/0xE9, or the Spansion-type
// flash's bank register; a 3-byte flash is sent nothing.
bool PGME_ASC_ALGORITHM::switch_4byte_addressing(bool enter)
{
    if (!m_byte4_addressing)
        return true;
    if (!write_enable())
        return false;
    if (!m_spansion_flow)
        return simple_command(enter ? ENTER_4BYTE : EXIT_4BYTE);
    uint8_t buffer[2];
    load_instruction(WRITE_BANK, buffer, 8, enter ? 0x80 : 0x00);
    if (const VJI_ERROR code = command(buffer, 16))
        return decode_error(code), false;
    return true;
}

bool PGME_ASC_ALGORITHM::check_block_protection()
{
    const bool unprotect = cfg_user_ini_is_on(82, false);
    m_protection_mask = flash() != nullptr ? flash()->protection_value : 0;
    VJI_ERROR code = VJI_NO_ERROR;
    if (!unprotect || m_spansion_flow)
        code = poll(&m_protection_mask, 0);
    else
    {
        if (!write_enable())
            return unlock_handle(), false;
        // The unprotect's own failure (a write that never ends too) is the
        // client's answer, not a protection.
        if (const VJI_ERROR written = write_unprotect_status())
            return fail_unlocked(written, nullptr);
    }
    if (code == VJI_NOT_RESPONDING)
    {
        pgme_post(MSG_PGME::E::SECTOR_PROTECT_ERROR());
        unlock_handle();
        return false;
    }
    if (code != VJI_NO_ERROR)
        return fail_unlocked(code, nullptr);
    return true;
}

bool PGME_ASC_ALGORITHM::set_active_device(unsigned address, unsigned filter, unsigned device_index)
{
    if (device_index == ALL)
        m_n_active = 0;
    bool result = false;
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = *device_chain();
    for (size_t position = 0; position < chain.size(); ++position)
    {
        const PGM_CHAIN_ELEMENT* e = chain[position];
        PGME_ALG_OP_MASK& flags = m_op_mask[position];
        flags.active = 0;
        if (!m_family_mask->is_set(unsigned(e->get_device()->get_user_family_type())))
            continue;
        const bool selected = device_index == ALL || device_index == position;
        flags.active = selected && (filter & e->get_operation_mask()) != 0;
        const unsigned pages = e->get_n_children(PGM_POF_BLOCK_FLASH);
        if (pages != 0 && (cfg_is_on("perform_asc_sector_erase", false) || cfg_is_on("pgme_asc_sector_mode", true)))
            flags.active = 0;
        uint32_t running = e->get_operation_mask();
        for (unsigned p = 0; p < pages; ++p)
        {
            if (flags.active)
                break;
            running |= e->get_child_operation_mask(p);
            if (running == 0)
                continue;
            const uint32_t start = e->get_child_start_addr(p, PGM_POF_BLOCK_FLASH);
            const uint32_t end = start + uint32_t((e->get_child_bitstream_size(p, PGM_POF_BLOCK_FLASH) + 7) / 8);
            const uint32_t window = (filter & PGM_OP_ERASE) != 0 ? m_sector_size : 256;
            const bool takes = selected && (filter & running) != 0;
            if ((start <= address && address < end) || address == ALL)
                flags.active = takes;
            else if (start < address || start >= uint32_t(address + window))
                flags.active = 0;
            else
                flags.active = takes;
            if (device_index == ALL)
                ++m_n_active;
        }
        if (flags.active)
            result = true;
    }
    m_active_device = device_index;
    return result;
}

PGM_CHAIN_ELEMENT* PGME_ASC_ALGORITHM::element() const
{
    return m_elements->empty() ? nullptr : m_elements->front();
}

uint64_t PGME_ASC_ALGORITHM::file_bits() const
{
    const PGM_CHAIN_ELEMENT* e = element();
    if (e == nullptr)
        return 0;
    // An element without data (an examine into a new file) takes its device's size.
    const uint64_t bits = e->get_sec_file_info().get_device_bit_count();
    return bits != 0 || e->get_device() == nullptr ? bits : e->get_device()->get_memory_size_bytes() * 8;
}

uint64_t PGME_ASC_ALGORITHM::file_flash_bits() const
{
    const PGM_CHAIN_ELEMENT* e = element();
    const uint64_t bytes = e != nullptr && e->get_device() != nullptr ? e->get_device()->get_memory_size_bytes() : 0;
    return bytes != 0 ? bytes * 8 : file_bits();
}

const uint8_t* PGME_ASC_ALGORITHM::file_data() const
{
    const PGM_CHAIN_ELEMENT* e = element();
    return e != nullptr && e->get_bitfield() != nullptr ? e->get_bitfield()->get_sec_base_address(0) : nullptr;
}

void PGME_ASC_ALGORITHM::set_progress(uint64_t done, uint64_t total) const
{
    if (m_programmer != nullptr)
        m_programmer->set_percent_complete(total == 0 ? 100 : unsigned(std::min(done, total) * 100 / total));
}

bool PGME_ASC_ALGORITHM::user_stopped() const
{
    return m_programmer != nullptr && m_programmer->get_user_stop();
}
