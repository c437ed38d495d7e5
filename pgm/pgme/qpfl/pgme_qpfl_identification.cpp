// Identification of the flashes behind the quad-SPI flash loader and the
// set-ups that bring them into the state the operations expect: protection
// off, quad mode enabled where the flash needs it, 4-byte addresses for
// 32-bit flashes, and the Micron-type flashes' configuration.
#include "pgme_qpfl_algorithm.h"

#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "settings.h"

#include <bit>
#include <cstring>
#include <vector>

namespace {

// Reads the ids of the flash group, finds its table row and prepares the flashes for the
// operations. read_silicon_id and read_jic_device_id first need the loader's grant, then call
// read_device_id, which sets M_FLASH and the transfer geometry and runs the set-ups. Those set-ups
// read M_FLASH, so they must come after the table search. Flash commands go through command, as
// one scan that loads the command and one that executes it. In a group, set_io1_operation chooses
// whose answer is read: 2 for the first flash, 1 for the second.
constexpr unsigned CODE_LOAD_COMMAND = 2;
constexpr unsigned CODE_EXECUTE = 3;
constexpr unsigned CODE_EXECUTE_16 = 4;
constexpr unsigned CODE_PAGE_START = 8;
constexpr unsigned CODE_EXECUTE_8 = 19;
constexpr unsigned CODE_IDENTIFY = 21;
constexpr unsigned CODE_PAGE_CONTINUE = 24;
constexpr unsigned CODE_PIN_LEVEL = 250;
constexpr unsigned CODE_REQUEST = 16;
// Room for the opcode byte, one bit of lag and five answer bytes: 8 + 1 + 40. The fifth
// identification byte lies in bits 41 to 48, the very last ones, so a shorter scan would lose it.
constexpr unsigned COMMAND_BITS = 49;
constexpr unsigned CHUNK_BITS = 268;
// All five pin bits high. The data steps keep bit 4 low, with values up to 0x0F, so no data step
// can be taken for this one.
constexpr uint8_t DESELECT = 0x1F;

// count bits of the capture from bit `first` on, the first most significant.
uint32_t captured_value(const uint8_t* capture, unsigned first, unsigned count)
{
    // Bits are numbered from the lowest bit of byte 0, while the flash sends its highest bit
    // first, hence the shift to the left. With first 9 and count 8, bit 1 of capture[1] becomes
    // bit 7 of the value and bit 0 of capture[2] becomes bit 0.
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value = (value << 1) | ((capture[(first + i) / 8] >> ((first + i) % 8)) & 1u);
    return value;
}

// Lowest byte first by shifts, so the scan order does not depend on the host's byte order.
void put_word(uint8_t* bytes, uint64_t word)
{
    for (unsigned b = 0; b < 8; ++b)
        bytes[b] = uint8_t(word >> (8 * b));
}

}  // namespace

// Loads the command word and runs it under the execute code; the capture
// (7 bytes, may be null) holds the execute scan's bits.
bool PGME_QPFL_ALGORITHM::command(uint8_t opcode, uint32_t value, unsigned width, unsigned execute_code,
                                  uint8_t* capture)
{
    uint8_t word[8];
    put_word(word, make_opcode_qword(opcode, value, width));
    const uint8_t zeros[8] = {};
    // The chain stops at the first step that fails, and the flush comes last. Callers therefore
    // look at the capture only after this has returned true.
    return load_qpfl_instruction(CODE_LOAD_COMMAND) && scan(COMMAND_BITS, word) &&
           load_qpfl_instruction(execute_code) && scan(COMMAND_BITS, zeros, capture) && flush();
}

bool PGME_QPFL_ALGORITHM::one_byte_command(uint8_t opcode)
{
    return command(opcode, 0, 0, CODE_EXECUTE);
}

// The flash drops its write-enable latch after each completed write or erase, so this has to go
// out again directly before every one of them.
bool PGME_QPFL_ALGORITHM::write_enable()
{
    if (get_total_active() != 1)
        PGME_INTERNAL_ERROR("this->get_total_active() == 1");
    return one_byte_command(0x06);
}

bool PGME_QPFL_ALGORITHM::enable_upper_addr()
{
    if (get_total_active() != 1)
        PGME_INTERNAL_ERROR("this->get_total_active() == 1");
    return one_byte_command(0xB7);
}

// False sends the flash into deep power-down and true wakes it. The two calls belong together in
// that order: a flash left in power-down ignores ordinary commands.
bool PGME_QPFL_ALGORITHM::power_cycle_flash(bool flag)
{
    return one_byte_command(flag ? 0xAB : 0xB9) && delay(10000) && flush();
}

// Gives 1 when the group is known and the file fits, 0 after a posted size mismatch, and
// 0xFFFFFFFF when there is no grant or no identification. Both failure values differ from 1, but
// 0xFFFFFFFF counts as true in a plain test.
unsigned PGME_QPFL_ALGORITHM::read_silicon_id(unsigned position)
{
    check_position(position);
    check_chain_active(position);
    if (get_total_active(true) != 1)
        PGME_INTERNAL_ERROR("this->get_total_active(true) == 1");
    reset_device_info();
    if (!determine_qpfl_granted(position) || read_device_id(position).empty())
        return 0xFFFFFFFF;
    const PGM_CHAIN_ELEMENT* e = element(position);
    if (e == nullptr)
        PGME_INTERNAL_ERROR("element != NULL");
    if (e->get_n_children(PGM_POF_BLOCK_FLASH) == 0 || e->get_sec_device(0) == nullptr)
        PGME_INTERNAL_ERROR("dev != NULL");
    // Compared in bits: data that ends part of a Mbit past the group must
    // be refused here, not reach addresses the flashes do not have.
    const uint64_t file_bits = flash_data_bits(*e);
    const uint64_t group_mbit = uint64_t(M_FLASH->density_mbit) * m_device_info.device_count;
    if (file_bits > group_mbit << 20)
    {
        // Rounded up so that the message shows the excess: one byte more than 256 Mbit is reported
        // as 257 against 256, where plain division would say 256 against 256.
        const uint64_t file_mbit = (file_bits + (uint64_t(1) << 20) - 1) >> 20;
        pgme_post(MSG_PGME::E::QPFL_POF_SIZE_MISMATCH(int(file_mbit), int(group_mbit)));
        return 0;
    }
    // A file made for a larger flash group is refused whatever data it
    // holds: its layout is the larger group's, not this one's. Groups are
    // named by powers of two, so three 128-Mbit flashes take a 512-Mbit file.
    const bool file_work = (e->get_child_operation_mask(0) & (PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK)) != 0;
    // An erase alone leaves this at 0, which passes the next test for any group. Otherwise bytes
    // become Mbit: 16777216 * 8 >> 20 is 128.
    const uint64_t file_group_mbit = file_work ? e->get_sec_device(0)->get_memory_size_bytes() * 8 >> 20 : 0;
    // Two 128-Mbit flashes give 256, already a power of two, so a 512-Mbit file is refused.
    if (file_group_mbit > std::bit_ceil(group_mbit))
    {
        pgme_post(MSG_PGME::E::QPFL_POF_SIZE_MISMATCH(int(file_group_mbit), int(group_mbit)));
        return 0;
    }
    return 1;
}

// Returns the flash name, with "*2" added for a group of two, or "" when a step fails. When no row
// is found and the loader can drive several lanes, the flash may still be listening on 2 or 4 of
// them: the lane mode is doubled, a recovery is sent and the method calls itself. Starting from
// mode 1 it tries 2, then 4, and then gives up.
std::string PGME_QPFL_ALGORITHM::read_device_id(unsigned position)
{
    check_position(position);
    check_chain_active(position);
    pgme_msg_debug("Reading Device ID of Device %d", int(position));
    if (!load_qpfl_instruction(CODE_REQUEST))
        return "";
    // Cleared before the read, so that a failed attempt does not leave the row of an earlier flash
    // in force.
    M_FLASH = nullptr;
    m_mfc_id = 0;
    m_device_id = 0;
    std::string name;
    if (m_device_info.io_mode != 1 && !(power_cycle_flash(false) && power_cycle_flash(true)))
        return "";
    bool read = read_device_id_with_operation(2, false);
    if (read && m_device_info.device_count > 1)
        read = read_device_id_with_operation(1, true);
    const uint32_t setting = uint32_t(cfg_get_int_value("PGM_PFL_QSPI_MFC", 0));
    const PGME_QSPI_FLASH* row = read ? pgme_qspi_find(m_mfc_id, m_device_id, m_extra_id, setting) : nullptr;
    if (row != nullptr)
    {
        M_FLASH = row;
        const unsigned count = m_device_info.device_count;
        name = count > 1 ? std::string(row->name) + "*" + std::to_string(count) : row->name;
        pgme_msg_debug("Total of %d %s Quad SPI Flash device detected (%d*%s ==> QSPI_%dMb) - each density is %dMb "
                       "and each sector size is %dKB",
                       int(count), row->maker, int(count), row->name, int(row->density_mbit * count),
                       int(row->density_mbit), int(row->sector_kib));
        transfer_geometry(count, row->addessing_bit, m_device_info.shift_count, m_device_info.last_byte_count);
        pgme_msg_debug("Device %d data shift info - Count ==> %d, Last Remaining Byte ==> %d, Last Valid Bit ==> %d "
                       "(used by IP)",
                       int(position + 1), int(m_device_info.shift_count), int(m_device_info.last_byte_count),
                       int(268 * (m_device_info.shift_count - 1) + 8 * m_device_info.last_byte_count));
        // Protection comes first, then 4-byte addressing, then the configuration of the 0x20
        // maker. A failure in one skips the rest and returns "", although M_FLASH is already set,
        // so callers must go by the name.
        bool ready = check_sector_protection();
        if (ready && row->addessing_bit == 32)
            ready = write_enable() && enable_upper_addr();
        // A register write that never ends has named its cause: the flash
        // takes no data after it.
        if (ready && row->mfc_id == 0x20)
            ready = initial_numonyx(true);
        return ready ? name : "";
    }
    if (m_device_info.multi_io && m_device_info.io_mode < 4)
    {
        m_device_info.io_mode = uint8_t(m_device_info.io_mode * 2);
        // Nothing can be read back in this state; the identification that follows shows whether
        // the recovery worked.
        initial_numonyx(false);
        return read_device_id(position);
    }
    return "";
}

bool PGME_QPFL_ALGORITHM::read_device_id_with_operation(unsigned select, bool second)
{
    uint8_t capture[8] = {};
    if (!set_io1_operation(select) || !command(0x9F, 0, 0, CODE_IDENTIFY, capture))
        return false;
    if (cfg_is_on("PGM_QPFL_READ_EXTRA_ID") && !read_extra_id_bytes())
        return false;
    // The answer starts at bit 9, after the opcode byte and one bit of lag. The maker takes bits 9
    // to 16, the device bytes 17 to 32, and bits 33 to 40 are skipped.
    const uint32_t mfc = captured_value(capture, 9, 8);
    const uint32_t device = captured_value(capture, 17, 16);
    const uint32_t extra = captured_value(capture, 41, 8);
    const bool keeps_extra = PGME_QSPI_FLASH::needs_extra_id(mfc, device);
    if (!second)
    {
        m_mfc_id = mfc;
        m_device_id = device;
        m_extra_id = keeps_extra ? extra : 0;
        return true;
    }
    // The second flash must match the first, since one M_FLASH row serves the whole group; a mixed
    // group counts as not identified.
    return mfc == m_mfc_id && device == m_device_id && (!keeps_extra || extra == m_extra_id);
}

// Six answer bytes of the identification as debug lines.
bool PGME_QPFL_ALGORITHM::read_extra_id_bytes()
{
    // 0xF9 is the opcode 0x9F with its bits reversed: chunks shift out lowest bit first, and the
    // flash takes an opcode highest bit first.
    uint8_t chunk[34] = {0xF9};
    uint8_t capture[34] = {};
    if (!load_qpfl_instruction(CODE_PAGE_START) || !scan(CHUNK_BITS, chunk) ||
        !load_qpfl_instruction(CODE_PAGE_CONTINUE) || !scan(CHUNK_BITS, nullptr, capture) || !flush())
        return false;
    for (unsigned n = 1; n <= 6; ++n)
        pgme_msg_debug("Device ID index %d: 0x%02X", int(n), unsigned(captured_value(capture, 1 + 8 * n, 8)));
    return true;
}

std::string PGME_QPFL_ALGORITHM::read_jic_device_id(unsigned position)
{
    if (position == DEFAULT_STATE || position >= m_elements->size())
        PGME_INTERNAL_ERROR("tap != DEFAULT_STATE && tap < UINT(this->device_chain().size())");
    std::string name;
    if (!check_for_unknown_device_chain() || open_loader(position, false) != SLD_NO_ERROR)
        return name;
    // The identification checks that exactly one position is active, so this one is marked before
    // the read and unmarked after the loader is closed.
    m_op_mask[position].active = 1;
    m_sld_node_locked = true;
    reset_device_info();
    if (determine_qpfl_granted(position))
    {
        name = read_device_id(position);
        // Runs after every grant, also when the name came back empty.
        reset_qpfl_asmi_request();
    }
    close_loader();
    m_op_mask[position].active = 0;
    return name;
}

bool PGME_QPFL_ALGORITHM::get_initial_numonyx(uint8_t opcode, unsigned count, uint32_t& value)
{
    if (count != 8 && count != 16)
        PGME_INTERNAL_ERROR("count == 8 || count == 16");
    uint8_t capture[8] = {};
    value = 0xFFFFFFFF;
    if (!command(opcode, 0, 0, count == 8 ? CODE_EXECUTE_8 : CODE_EXECUTE_16, capture))
        return false;
    value = captured_value(capture, 9, count);
    pgme_msg_debug("Read flash with 0x%02X instruction and with %d bits and value is 0x%04X", opcode, int(count),
                   unsigned(value));
    return true;
}

bool PGME_QPFL_ALGORITHM::set_initial_numonyx(uint8_t opcode, unsigned count, uint32_t value)
{
    if ((value & 0xFFFF0000) != 0)
        PGME_INTERNAL_ERROR("(value & 0xFFFF0000) == 0");
    if (count != 8 && count != 16)
        PGME_INTERNAL_ERROR("count == 8 || count == 16");
    return one_byte_command(0x06) && command(opcode, value, count, count == 8 ? CODE_EXECUTE_8 : CODE_EXECUTE_16);
}

// A register write clocked pin by pin while the flash listens on 2 or 4 lanes.
bool PGME_QPFL_ALGORITHM::set_powerful_initial_numonyx(uint8_t opcode, unsigned count, uint32_t value, unsigned mode)
{
    if (get_total_active(true) != 1)
        PGME_INTERNAL_ERROR("this->get_total_active(true) == 1");
    if (mode != 2 && mode != 4)
        PGME_INTERNAL_ERROR("mode == 2 || mode == 4");
    const unsigned c = 8 / mode;
    // Two opcodes, three deselect steps and the value: 4 + 3 + 4 = 11 steps for 16 bits on four
    // lanes, 8 + 3 + 8 = 19 on two.
    const unsigned total_clock = 2 * c + 3 + count / mode;
    if (total_clock < 9)
        PGME_INTERNAL_ERROR("total_clock >= 9");
    std::vector<uint8_t> data;
    auto put_bits = [&](uint32_t bits, unsigned n) {
        for (unsigned k = n; k >= mode; k -= mode)
        {
            const uint8_t part = uint8_t((bits >> (k - mode)) & ((1u << mode) - 1));
            // On two lanes the lower two pins are held high. Opcode 0x06 becomes 3, 3, 7, 0x0B
            // there, and 0, 6 on four lanes.
            data.push_back(mode == 4 ? part : uint8_t(part << 2 | 3));
        }
    };
    data.push_back(DESELECT);
    put_bits(0x06, 8);
    data.push_back(DESELECT);
    const unsigned data_opcode_start = unsigned(data.size());
    put_bits(opcode, 8);
    // The low byte goes first, so 0xFFEF leaves as 0xEF and then 0xFF.
    put_bits(value & 0xFF, 8);
    if (count == 16)
        put_bits((value >> 8) & 0xFF, 8);
    data.push_back(DESELECT);
    if (data[data_opcode_start - 1] != DESELECT)
        PGME_INTERNAL_ERROR("data[data_opcode_start] == 0x1F");
    if (data.size() != total_clock)
        PGME_INTERNAL_ERROR("total_clock == data_opcode_start");
    if (!load_qpfl_instruction(CODE_PIN_LEVEL))
        return false;
    for (unsigned i = 0; i < data.size(); ++i)
    {
        if (!scan(5, &data[i]))
            return false;
        if (i == c + 2 && !delay(1300))
            return false;
    }
    return load_qpfl_instruction(CODE_REQUEST) && flush();
}

bool PGME_QPFL_ALGORITHM::initial_numonyx(bool check)
{
    if (check)
    {
        const bool wide = M_FLASH != nullptr && M_FLASH->addessing_bit == 32;
        const uint32_t expected = wide ? 0xEEAF : 0xEFAF;
        const uint32_t mask = wide ? 0x1DF0 : 0x1CF0;
        uint32_t value = 0;
        if (!set_io1_operation(2) || !get_initial_numonyx(0xB5, 16, value))
            return false;
        // Only the masked bits count, and bit 8 counts only for 32-bit flashes. A reading of
        // 0xEEAF is accepted for both widths; 0xFFFF on a 32-bit flash leaves 0x1150 and causes a
        // write.
        bool differs = ((value ^ expected) & mask) != 0;
        if (!differs && m_device_info.device_count >= 2)
        {
            if (!set_io1_operation(1) || !get_initial_numonyx(0xB5, 16, value))
                return false;
            differs = ((value ^ expected) & mask) != 0;
        }
        if (differs && !(set_initial_numonyx(0xB1, 16, expected) && poll_status(1, false, false, REGISTER_STEP)))
            return false;
    }
    else
    {
        const unsigned lanes = m_device_info.io_mode;
        pgme_msg_debug(lanes == 2 ? "Trying Nymonyx Dual Mode" : "Trying Nymonyx Quad Mode");
        // Fixed waits stand in for status polls here. The first and longest follows the
        // nonvolatile register's write, the slow one of the three.
        if (!set_powerful_initial_numonyx(0xB1, 16, 0xFFEF, lanes) || !delay(200000) ||
            !set_powerful_initial_numonyx(0x81, 8, 0xFB, lanes) || !delay(1) ||
            !set_powerful_initial_numonyx(0x61, 8, 0xCF, lanes) || !delay(1))
            return false;
    }
    return numonyx_register_dump();
}

bool PGME_QPFL_ALGORITHM::numonyx_register_dump()
{
    // With the setting on, which is its default, a register that cannot be read makes the
    // identification fail too.
    if (!cfg_is_on("PGM_QPFL_NUMONYX_SPECIAL_REG_DEBUG", true))
        return true;
    static const struct
    {
        uint8_t opcode;
        unsigned count;
    } registers[] = {{0xB5, 16}, {0x85, 8}, {0x65, 8}, {0x05, 8}, {0x70, 8}};
    bool result = true;
    for (unsigned flash = 0; flash < (m_device_info.device_count >= 2 ? 2u : 1u) && result; ++flash)
    {
        result = set_io1_operation(flash == 0 ? 2 : 1);
        for (const auto& r : registers)
        {
            uint32_t value = 0;
            if (!result || !(result = get_initial_numonyx(r.opcode, r.count, value)))
                break;
        }
    }
    return result && set_io1_operation(2) && flush();
}

bool PGME_QPFL_ALGORITHM::check_sector_protection()
{
    bool needs = false;
    if (!check_protection_value(needs))
        return false;
    // Each rewrite is polled to its end before the check, as the register is not final until then.
    // Flashes that still differ after the second rewrite end the identification.
    for (unsigned rewrite = 0; needs && rewrite < 2; ++rewrite)
        if (!unprotect_sector() || !poll_status(1, false, false, REGISTER_STEP) || !check_protection_value(needs))
            return false;
    if (needs)
        return false;
    if ((M_FLASH->quad_flags & 0xFF) == 0)
        return true;
    bool enabled = false;
    if (!check_device_quad_enable(enabled))
        return false;
    return enabled || (enable_quad() && poll_status(1, false, false, REGISTER_STEP));
}

bool PGME_QPFL_ALGORITHM::check_protection_value(bool& needs)
{
    if (!set_io1_operation(2) || !read_protection_checking(needs))
        return false;
    // One flash that differs is enough to ask for the rewrite, so the second is read only when the
    // first is in order.
    if (!needs && m_device_info.device_count >= 2)
        return set_io1_operation(1) && read_protection_checking(needs);
    return true;
}

bool PGME_QPFL_ALGORITHM::read_protection_checking(bool& needs)
{
    if (M_FLASH->read_status_size != 8)
        PGME_INTERNAL_ERROR("M_FLASH->read_status_size == 8");
    uint8_t capture[8] = {};
    if (!command(0x05, 0, 0, CODE_EXECUTE_8, capture))
        return false;
    const uint32_t status = captured_value(capture, 9, 8);
    pgme_msg_debug("Flash status register is 0x%04X", unsigned(status));
    // For the Macronix rows the value is 0x40 under mask 0xFC: a status of 0x00 or 0x5C asks for a
    // rewrite, 0x43 does not. Quad enable is part of this value, which is why those rows have
    // quad_flags 0.
    needs = (status & M_FLASH->protection_mask) != M_FLASH->protection_value;
    if (needs)
        pgme_msg_debug("Flash status register is 0x%04X and need to be re-written 0x%04X",
                       unsigned(status & M_FLASH->protection_mask), unsigned(M_FLASH->protection_value));
    return true;
}

bool PGME_QPFL_ALGORITHM::unprotect_sector()
{
    const unsigned width = M_FLASH->write_status_size;
    if (width != 8 && width != 16)
        PGME_INTERNAL_ERROR("M_FLASH->write_status_size == 8 || M_FLASH->write_status_size == 16");
    pgme_msg_debug("Unprotect device writing to status register with value 0x%04X", unsigned(M_FLASH->unprotect_value));
    return write_enable() && command(0x01, M_FLASH->unprotect_value, width, width == 8 ? CODE_EXECUTE_8 : CODE_EXECUTE_16);
}

bool PGME_QPFL_ALGORITHM::check_device_quad_enable(bool& enabled)
{
    if (M_FLASH->read_cfg_size != 8)
        PGME_INTERNAL_ERROR("M_FLASH->read_cfg_size == 8");
    uint8_t capture[8] = {};
    if (!command(M_FLASH->config_read_opcode, 0, 0, CODE_EXECUTE_8, capture))
        return false;
    enabled = (captured_value(capture, 9, 8) & M_FLASH->quad_enable_mask) != 0;
    return true;
}

bool PGME_QPFL_ALGORITHM::enable_quad()
{
    // The Atmel row (0x101) writes 0x80 by 0x3E. The Spansion and Winbond rows (0x1) send by 0x01
    // the same 16-bit value as unprotect_sector, so that one write covers both protection and quad
    // enable.
    const bool by_config = (M_FLASH->quad_flags & 0xFF00) != 0;
    const uint8_t opcode = by_config ? 0x3E : 0x01;
    const unsigned width = by_config ? M_FLASH->config_write_size : M_FLASH->write_status_size;
    const uint32_t value = by_config ? M_FLASH->config_write_value : M_FLASH->unprotect_value;
    if (width != 8 && width != 16)
        PGME_INTERNAL_ERROR("write_count == 8 || write_count == 16");
    return write_enable() && command(opcode, value, width, width == 8 ? CODE_EXECUTE_8 : CODE_EXECUTE_16);
}
