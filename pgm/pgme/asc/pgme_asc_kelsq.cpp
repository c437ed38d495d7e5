// The configuration registers of quad flashes, prepared once after the
// 4-byte set-up: the Micron-type non-volatile configuration register from
// the design's active-serial mode word, the Spansion-type configuration
// register to 0x82.
#include "pgme_asc_algorithm.h"

#include "pgme_msgs.h"
#include "settings.h"

// Sends nothing and succeeds for a flash of neither flow. The Micron-type flow is tested first, so
// it wins if both flags are set.
bool PGME_ASC_ALGORITHM::kelsq_initialize()
{
    if (m_micron_flow)
        return kelsq_micron_flow();
    if (m_spansion_flow)
        return kelsq_spansion_flow();
    return true;
}

// Gives the two register bytes in the order they go on the wire, low first, and the masks of the
// bits that decide whether a rewrite is needed. With carry set, the caller must merge bits of the
// value read into low and high before writing them.
void PGME_ASC_ALGORITHM::expected_nv_config(uint8_t& low, uint8_t& high, uint8_t& mask_low, uint8_t& mask_high,
                                            bool& carry) const
{
    mask_low = 0x1F;
    mask_high = 0xF0;
    carry = false;
    if (cfg_is_on("PGM_KELSQ_OVERWRITE_AUTO_SETTING", false))
    {
        // Later settings override earlier ones, and the mode word is not looked at. A nonzero
        // PGM_KELSQ_REG_VALUE beats them all: 0x1234 gives low 0x12 and high 0x34. Zero counts as
        // not set.
        low = 0xEF, high = 0xCF;
        if (m_byte4_addressing && cfg_is_on("PGM_KELSQ_ENABLE_FOUR_BYTE_ADDRESSING", false))
            low = 0xEE, high = cfg_is_on("PGM_KELSQ_OPERATE_AT_SINGLE_MODE", false) ? 0x4F : 0xAF;
        if (cfg_is_on("PGM_KELSQ_COMPATIBLE_OLD_FAMILY", false))
            low = 0xEF, high = 0x8F;
        if (const unsigned value = unsigned(cfg_get_int_value("PGM_KELSQ_REG_VALUE", 0)))
            low = uint8_t(value >> 8), high = uint8_t(value);
        return;
    }
    // Without an element the word is 0, so mode 0 takes the carry branch below.
    const uint32_t word = element() != nullptr ? element()->get_asc_mode_info() : 0;
    const unsigned mode = word & 0x1F, f = (word >> 6) & 7, d = (word >> 9) & 0xF;
    const bool b5 = (word & 0x20) != 0;
    if (mode != 13 && mode != 7)
    {
        // Only bits 1 to 4 of the low byte are compared here; a zero mask_high lets any high byte
        // pass.
        low = 0xEE, high = 0x0F, mask_low = 0x1E, mask_high = 0x00, carry = true;
        return;
    }
    const uint8_t plain = m_byte4_addressing ? 0xEE : 0xEF;
    // The order of the tests matters: d, when nonzero, decides before b5 and the address width.
    // For mode 13 with d = 3 on a 3-byte flash, the bytes are 0xEF and 0x3F.
    if (d == 15)
        low = 0xEF, high = 0xFF;
    else if (d != 0)
        low = plain, high = uint8_t((d << 4) | 0x0F);
    else if (b5)
        low = f != 0 && m_byte4_addressing ? 0xEE : 0xEF, high = 0x8F;
    else if (m_byte4_addressing)
        low = 0xEE, high = mode == 13 ? 0xAF : 0x4F;
    else
        low = 0xEF, high = 0xCF;
}

bool PGME_ASC_ALGORITHM::kelsq_micron_flow()
{
    uint8_t low = 0, high = 0, mask_low = 0, mask_high = 0;
    bool carry = false;
    expected_nv_config(low, high, mask_low, mask_high, carry);
    const uint8_t read_command = READ_NV_CONFIG;
    uint8_t read[2] = {0, 0};
    if (const VJI_ERROR code = command(&read_command, 8, read, 16))
        return decode_error(code), false;
    if (((read[0] ^ low) & mask_low) == 0 && ((read[1] ^ high) & mask_high) == 0)
        return true;
    if (carry)
    {
        // Bit 0 and the high nibble stay as the flash has them. In mode 5, a read of 0xFF 0xFF
        // differs in bit 4 and is rewritten as 0xEF 0xFF.
        low = uint8_t((low & 0xFE) | (read[0] & 0x01));
        high = uint8_t((read[1] & 0xF0) | 0x0F);
    }
    pgme_msg_debug("Expected NV Config Reg: 0x%02X, 0x%02X -- but detected 0x%02X, 0x%02X", unsigned(mask_high & high),
                   unsigned(mask_low & low), unsigned(mask_high & read[1]), unsigned(mask_low & read[0]));
    if (!write_enable())
        return false;
    const uint8_t write[3] = {WRITE_NV_CONFIG, low, high};
    VJI_ERROR code = command(write, 24);
    // The flash ignores further commands that write while this one is in progress, so wait for it
    // to end.
    if (code == VJI_NO_ERROR)
        code = poll(&m_busy_mask, REGISTER_POLL_REPEATS);
    if (code != VJI_NO_ERROR)
        return decode_error(code), false;
    return true;
}

// A register that could not be read is not taken for prepared: the read's
// failure fails the step.
bool PGME_ASC_ALGORITHM::kelsq_spansion_flow()
{
    const uint8_t read_command = READ_CONFIG;
    uint8_t config = 0;
    if (const VJI_ERROR code = command(&read_command, 8, &config, 8))
        return decode_error(code), false;
    pgme_msg_debug("Spansion Quad SPI - Configuration Register is 0x%02X", unsigned(config));
    // Bits 7 and 1 must be set and bit 6 clear; other bits are ignored, so 0x83 passes too.
    if ((config & 0xC2) == 0x82)
        return true;
    pgme_msg_debug("Expected NV Config Reg: 0x82 -- but detected 0x%02X", unsigned(config & 0xC2));
    bool ok = write_enable();
    if (ok)
    {
        // One command writes both registers, status first, so the 0x00 also clears the status
        // register's protection bits.
        const uint8_t write[3] = {WRITE_STATUS, 0x00, 0x82};
        VJI_ERROR code = command(write, 24);
        if (code == VJI_NO_ERROR)
            code = poll(&m_busy_mask, REGISTER_POLL_REPEATS);
        if (code != VJI_NO_ERROR)
            decode_error(code), ok = false;
    }
    pgme_msg_debug(ok ? "Spansion Quad SPI - Successfully overwrite Status/Configuration Register with 0x0082"
                      : "Spansion Quad SPI - Fail to overwrite Status/Configuration Register with 0x0082");
    return ok;
}
