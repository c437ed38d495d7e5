/*
 * Keeps a CRC register that takes in bytes lowest bit first, using a bit-reversed polynomial and a
 * mask of the register's width. reset() begins a new sum, the process calls extend it, and value()
 * reads it without ending it.
 */
#include "sppv_crc.h"

#include "sppv_msgs.h"

#include "gen_crc.h"

namespace {
const char* const k_source = "pgm/sppv/sppv_crc";
}

SPPV_CRC::SPPV_CRC(unsigned order, uint32_t polynomial) : m_crc(0), m_polynomial(0), m_mask(0)
{
    set_polynomial(order, polynomial);
    m_crc = m_mask;
}

void SPPV_CRC::set_polynomial(unsigned order, uint32_t polynomial)
{
    if (order > sizeof(polynomial) * 8)
        sppv_internal_error("order <= (sizeof(polynomial)*8)", k_source, __LINE__);
    // Order 16 accepts 0x8005 (shifted down to 0) and refuses 0x18005 (leaves 1).
    if (order > 0 && ((uint64_t(polynomial) >> (order - 0x1)) >> 1) != 0)
        sppv_internal_error("((polynomial>>(order - 0x1)) >> 1) == 0", k_source, __LINE__);
    // The polynomial with its bit order reversed over the width.
    m_polynomial = 0;
    m_mask = 0;
    // Order 16 turns 0x8005 into 0xA001 and gives the mask 0xFFFF.
    for (unsigned bit = 0; bit < order; ++bit) {
        m_polynomial = (m_polynomial << 1) | ((polynomial >> bit) & 1);
        m_mask = (m_mask << 1) | 1;
    }
}

void SPPV_CRC::reset(uint32_t init)
{
    m_crc = m_mask & init;
}

uint32_t SPPV_CRC::value() const
{
    return m_mask & m_crc;
}

void SPPV_CRC::process_byte(uint8_t byte)
{
    m_crc = gen_crc_reflected(m_crc, &byte, 1, m_polynomial);
}

void SPPV_CRC::process_bytes(const uint8_t* buffer, uint32_t start, uint32_t count)
{
    if (count != 0)
        m_crc = gen_crc_reflected(m_crc, buffer + start, count, m_polynomial);
}
