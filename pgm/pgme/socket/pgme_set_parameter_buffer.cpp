/*
 * Packs integers into one byte sequence, low byte first whatever the host's own byte order.
 */
#include "pgme_set_parameter_buffer.h"

uint32_t SET_PARAMETER_BUFFER::add_int(uint32_t value)
{
    const uint32_t before = length();
    // 0x12345678 is stored as 78 56 34 12.
    for (unsigned i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return before;
}

void SET_PARAMETER_BUFFER::add_raw(const uint32_t* words, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        add_int(words[i]);
}

void SET_PARAMETER_BUFFER::add_raw(const uint16_t* words, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // Two bytes per word here, against four in the 32-bit overload.
        m_bytes.push_back(static_cast<unsigned char>(words[i]));
        m_bytes.push_back(static_cast<unsigned char>(words[i] >> 8));
    }
}
