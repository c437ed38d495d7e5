#include "sppv_crc.h"

#include "sppv_msgs.h"

#include "pgm_common_crc_engine.h"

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
    if (order > 0 && ((uint64_t(polynomial) >> (order - 0x1)) >> 1) != 0)
        sppv_internal_error("((polynomial>>(order - 0x1)) >> 1) == 0", k_source, __LINE__);
    // The polynomial with its bit order reversed over the width.
    m_polynomial = 0;
    m_mask = 0;
    for (unsigned bit = 0; bit < order; ++bit) {
        m_polynomial = (m_polynomial << 1) | ((polynomial >> bit) & 1);
        m_mask = (m_mask << 1) | 1;
    }
    m_tables = order == 16 || order == 32 ? pgm_crc_known_tables(m_polynomial) : nullptr;
}

void SPPV_CRC::reset(uint32_t init)
{
    m_crc = m_mask & init;
}

uint32_t SPPV_CRC::value() const
{
    return m_mask & m_crc;
}

// Registers of a polynomial the common library has tables for run through
// them, looked up once; others step bit by bit.
void SPPV_CRC::process_byte(uint8_t byte)
{
    if (m_tables != nullptr) {
        m_crc = (m_crc >> 8) ^ m_tables->t[0][(m_crc ^ byte) & 0xFF];
        return;
    }
    process_bytes(&byte, 0, 1);
}

void SPPV_CRC::process_bytes(const uint8_t* buffer, uint32_t start, uint32_t count)
{
    if (count == 0)
        return;
    const uint8_t* bytes = buffer + start;
    if (m_tables != nullptr) {
        m_crc = pgm_crc_slicing_bytes(m_crc, bytes, count, *m_tables);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t byte = bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            m_crc = ((byte ^ m_crc) & 1) != 0 ? (m_crc >> 1) ^ m_polynomial : m_crc >> 1;
            byte >>= 1;
        }
    }
}
