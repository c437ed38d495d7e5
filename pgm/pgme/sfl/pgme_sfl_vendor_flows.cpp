// Vendor set-ups of the flashes behind an enhanced loader: the register
// read and write primitives, the non-volatile configuration register of
// Micron-type flashes and the configuration register of Spansion-type
// flashes.
#include "pgme_sfl_algorithm.h"

#include "pgme_msgs.h"

#include "settings.h"

namespace {

constexpr unsigned NV_CONFIG_READ = 0xB5;
constexpr unsigned NV_CONFIG_WRITE = 0xB1;
constexpr unsigned REGISTER_POLL_TIMEOUT_S = 1;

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
    return set_register(NV_CONFIG_WRITE, 16, expected) && poll_status_enhanced(REGISTER_POLL_TIMEOUT_S);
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
    if (read && set_register(0x01, 16, 0x0082) && poll_status_enhanced(REGISTER_POLL_TIMEOUT_S))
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
