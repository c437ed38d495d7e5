/*
 * Holds one option's kind, size and bit address, set once at construction and handed back
 * unchanged by the three getters.
 */
#include "pgm_device.h"

PGMIO_PCF_OPTIONS::PGMIO_PCF_OPTIONS(PGMIO_PCF_OPTIONS_ENUM kind, unsigned size, unsigned bit_address)
    : m_kind(kind), m_size(size), m_bit_address(bit_address)
{
}

PGMIO_PCF_OPTIONS_ENUM PGMIO_PCF_OPTIONS::get_kind() const
{
    return m_kind;
}

unsigned PGMIO_PCF_OPTIONS::get_size() const
{
    return m_size;
}

unsigned PGMIO_PCF_OPTIONS::get_bit_address() const
{
    return m_bit_address;
}
