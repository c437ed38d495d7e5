// Vendor set-ups of the flashes behind an enhanced loader: the register
// read and write primitives, the non-volatile configuration register of
// Micron-type flashes and the configuration register of Spansion-type
// flashes.
#include "pgme_sfl_algorithm.h"

#include "pgme_msgs.h"

#include "jtaglink.h"
#include "settings.h"

namespace {

constexpr unsigned NV_CONFIG_READ = 0xB5;
constexpr unsigned NV_CONFIG_WRITE = 0xB1;
constexpr unsigned REGISTER_POLL_TIMEOUT_S = 1;
constexpr unsigned PIN_LEVEL = 2730;
constexpr unsigned LEAVE_PIN_LEVEL = 4095;
constexpr uint8_t BETWEEN_COMMANDS = 0x1F;
constexpr unsigned OPCODE_WAIT_US = 1300;
constexpr unsigned NV_WRITE_WAIT_US = 200000;

// The clocks of one byte on 4 or 2 lanes, most significant bits first.
void add_byte_clocks(std::vector<uint8_t>& symbols, uint8_t byte, unsigned lanes)
{
    for (unsigned j = 0; j < 8 / lanes; ++j)
    {
        uint8_t symbol = 0;
        if (lanes == 4)
            for (unsigned i = 0; i < 4; ++i)
                symbol = uint8_t(symbol | (((byte >> (7 - 4 * j - i)) & 1) << i));
        else
            symbol = uint8_t(0x3 | (((byte >> (7 - 2 * j)) & 1) << 2) | (((byte >> (6 - 2 * j)) & 1) << 3));
        symbols.push_back(symbol);
    }
}

// The loader codes of a register access: 8-bit registers under 256/512,
// 16-bit ones under 11/27.
unsigned arm_code(unsigned width)
{
    return width == 8 ? 256 : 11;
}

unsigned execute_code(unsigned width)
{
    return width == 8 ? 512 : 27;
}

}  // namespace

// A register of the target's selected flash, most significant bit first.
bool PGME_SFL_ALGORITHM::get_register(unsigned device, uint8_t opcode, unsigned width, uint32_t& value)
{
    if (width != 8 && width != 16)
        PGME_INTERNAL_ERROR("read_count == 8 || read_count == 16");
    PGM_BIT_ARRAY load(width + 8), push(width + 9), captured;
    make_frame(load, opcode, 0, 0, nullptr, 0);
    make_frame(push, opcode, 0, 0, nullptr, 0);
    value = 0xFFFFFFFF;
    if (!read_frame(arm_code(width), execute_code(width), load, push, device, captured))
        return false;
    value = 0;
    for (unsigned k = 0; k < width; ++k)
        value |= uint32_t(captured.get_data_in_dword(width + 8 - k, 1)) << k;
    pgme_msg_debug("Read flash with 0x%02X instruction and with %d bits and value is 0x%04X", unsigned(opcode),
                   int(width), unsigned(value));
    return true;
}

// Write enable, then the register write to every active flash.
bool PGME_SFL_ALGORITHM::set_register(uint8_t opcode, unsigned width, uint32_t value)
{
    if (!write_enable(PGME_ALL_DEVICES))
        return false;
    if (width != 8 && width != 16)
        PGME_INTERNAL_ERROR("write_count == 8 || write_count == 16");
    ARRAYS arrays = bypass_arrays();
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
        {
            arrays[i] = PGM_BIT_ARRAY(width + 8);
            make_frame(arrays[i], opcode, width, value, nullptr, 0);
        }
    pgme_msg_debug("Initiate flash with 0x%02X instruction and with %d bits and value is 0x%04X", unsigned(opcode),
                   int(width), unsigned(value));
    return arm_and_execute(arm_code(width), execute_code(width), arrays, PGME_ALL_DEVICES);
}

// The value the non-volatile configuration register should hold, the bits
// compared, and whether the bits read are carried over.
void PGME_SFL_ALGORITHM::expected_nv_config(unsigned device, uint32_t& expected, uint32_t& mask, bool& carry) const
{
    const uint32_t mode = m_asc_mode_info[device];
    const unsigned m = mode & 0x1F;
    const bool b5 = (mode & 0x20) != 0;
    const unsigned f = (mode >> 6) & 0x7;
    const unsigned d = (mode >> 9) & 0xF;
    const bool four = four_byte(device);
    carry = false;
    mask = 0x1FF0;
    if (cfg_is_on("PGM_KELSQ_OVERWRITE_AUTO_SETTING", false))
    {
        expected = 0xEFCF;
        if (four && cfg_is_on("PGM_KELSQ_ENABLE_FOUR_BYTE_ADDRESSING", false))
            expected = cfg_is_on("PGM_KELSQ_OPERATE_AT_SINGLE_MODE", false) ? 0xEE4F : 0xEEAF;
        if (cfg_is_on("PGM_KELSQ_COMPATIBLE_OLD_FAMILY", false))
            expected = 0xEF8F;
        const int forced = cfg_get_int_value("PGM_KELSQ_REG_VALUE", 0);
        if (forced != 0)
            expected = uint32_t(forced) & 0xFFFF;
        return;
    }
    if (m != 13 && m != 7)
    {
        expected = 0xEE0F;
        mask = 0x1E00;
        carry = true;
    }
    else if (d != 0)
        expected = (d << 4) | (four ? 0xEE0F : 0xEF0F);
    else if (b5)
        expected = f != 0 && four ? 0xEE8F : 0xEF8F;
    else if (four)
        expected = m == 13 ? 0xEEAF : 0xEE4F;
    else
        expected = 0xEFCF;
}

// Micron-type set-up: the non-volatile configuration register rewritten
// when the bits that matter differ from what the mode word wants.
bool PGME_SFL_ALGORITHM::initial_numonyx_quad_spi(unsigned device)
{
    uint32_t expected = 0, mask = 0;
    bool carry = false;
    expected_nv_config(device, expected, mask, carry);
    uint32_t detected = 0;
    if (!get_register(device, NV_CONFIG_READ, 16, detected))
        return false;
    if (((detected ^ expected) & mask) == 0)
        return true;
    if (carry)
        expected = (expected & 0xFE0F) | (detected & 0x01F0);
    pgme_msg_debug("Expected NV Config Reg: 0x%02X, 0x%02X -- but detected 0x%02X, 0x%02X",
                   unsigned((expected & mask) & 0xFF), unsigned((expected & mask) >> 8),
                   unsigned((detected & mask) & 0xFF), unsigned((detected & mask) >> 8));
    return set_register(NV_CONFIG_WRITE, 16, expected) && poll_status_enhanced(REGISTER_POLL_TIMEOUT_S, REGISTER_STEP);
}

// Spansion-type set-up: bits 7 and 1 of the configuration register set,
// bit 6 clear.
bool PGME_SFL_ALGORITHM::initial_spansion_flow(unsigned device)
{
    uint32_t config = 0;
    const bool read = get_register(device, 0x35, 8, config);
    pgme_msg_debug("Device %d is Spansion Quad SPI - Configuration Register is 0x%02X", int(device + 1),
                   unsigned(config & 0xFF));
    if (read && (config & 0xC2) == 0x82)
        return true;
    if (read && set_register(0x01, 16, 0x0082) && poll_status_enhanced(REGISTER_POLL_TIMEOUT_S, REGISTER_STEP))
    {
        pgme_msg_debug("Device %d is Spansion Quad SPI - Successfully overwrite Status/Configuration Register with "
                       "0x0082",
                       int(device + 1));
        return true;
    }
    pgme_msg_debug("Device %d is Spansion Quad SPI - Fail to overwrite Status/Configuration Register with 0x0082",
                   int(device + 1));
    return false;
}

// After a flash was identified (not in a stand-alone identification): its
// vendor set-up, whose result the identification does not look at.
void PGME_SFL_ALGORITHM::vendor_set_up(unsigned device)
{
    const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(device);
    if (flash->micron_flow)
        initial_numonyx_quad_spi(device);
    else if (flash->spansion_flow)
        initial_spansion_flow(device);
}

// A register write on the flash's 4 or 2 lanes, clock by clock in
// pin-level mode: the write enable, then the opcode and the value, least
// significant byte first.
bool PGME_SFL_ALGORITHM::set_powerful_initial_numonyx_quad_spi(uint8_t opcode, unsigned count, uint32_t value,
                                                               unsigned lanes)
{
    if (lanes != 2 && lanes != 4)
        PGME_INTERNAL_ERROR("mode == 2 || mode == 4");
    if (count > 32)
        PGME_INTERNAL_ERROR("count <= 32");
    std::vector<uint8_t> symbols = {BETWEEN_COMMANDS};
    add_byte_clocks(symbols, 0x06, lanes);
    symbols.push_back(BETWEEN_COMMANDS);
    const size_t opcode_start = symbols.size();
    add_byte_clocks(symbols, opcode, lanes);
    for (unsigned b = 0; b < count / 8; ++b)
        add_byte_clocks(symbols, uint8_t(value >> (8 * b)), lanes);
    symbols.push_back(BETWEEN_COMMANDS);
    if (symbols.size() < 9)
        PGME_INTERNAL_ERROR("total_clock >= 9");
    if (!load_asc_instruction(PIN_LEVEL) || !load_jtag_instruction(PGM_INSTR_USER0, false))
        return false;
    for (size_t k = 0; k < symbols.size(); ++k)
    {
        ARRAYS arrays = bypass_arrays();
        for (unsigned i = 0; i < n_devices(); ++i)
            if (active(i))
            {
                arrays[i] = PGM_BIT_ARRAY(5);
                arrays[i].set_data_in_dword(0, 5, symbols[k]);
            }
        unsigned n_bits = 0;
        const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
        if (!scan_dr(stream, n_bits, nullptr))
            return false;
        if (k == opcode_start)
            vji_delay(first_open_id(), OPCODE_WAIT_US);
    }
    return load_asc_instruction(LEAVE_PIN_LEVEL);
}

// A flash left in quad (4 lanes) or dual (2) I/O mode: its non-volatile,
// volatile and enhanced volatile configuration registers back to single
// lane, written on its own lanes.
bool PGME_SFL_ALGORITHM::initial_numonyx_quad_spi_recovery(unsigned lanes)
{
    pgme_msg_debug(lanes == 4 ? "Trying Numonyx Quad Mode" : "Trying Numonyx Dual Mode");
    bool ok = set_powerful_initial_numonyx_quad_spi(NV_CONFIG_WRITE, 16, 0xCFEF, lanes);
    vji_delay(first_open_id(), NV_WRITE_WAIT_US);
    if (ok)
        ok = set_powerful_initial_numonyx_quad_spi(0x81, 8, 0xC8, lanes);
    vji_delay(first_open_id(), 1);
    if (ok)
        ok = set_powerful_initial_numonyx_quad_spi(0x61, 8, 0xCF, lanes);
    vji_delay(first_open_id(), 1);
    return ok;
}
