#include "sppv_device_option_info.h"

#include <algorithm>

SPPV_DEVICE_OPTION_INFO::SPPV_DEVICE_OPTION_INFO()
    : m_id(0xFFFF), m_msb_position(0xFFFFFFFF), m_lsb_position(0xFFFFFFFF), m_safety_type(REQUISITE)
{
}

SPPV_DEVICE_OPTION_INFO::SPPV_DEVICE_OPTION_INFO(uint16_t id, const std::string& name, uint32_t msb_position,
                                                 uint32_t lsb_position, OPTION_SAFETY_TYPE safety_type)
    : m_id(id), m_name(name), m_msb_position(msb_position), m_lsb_position(lsb_position), m_safety_type(safety_type)
{
}

uint32_t SPPV_DEVICE_OPTION_INFO::get_size() const
{
    const uint32_t high = std::max(m_msb_position, m_lsb_position);
    const uint32_t low = std::min(m_msb_position, m_lsb_position);
    return high - low + 1;
}

bool SPPV_DEVICE_OPTION_INFO::operator==(const SPPV_DEVICE_OPTION_INFO& other) const
{
    return m_id == other.m_id && m_msb_position == other.m_msb_position &&
           m_lsb_position == other.m_lsb_position && m_safety_type == other.m_safety_type;
}

const SPPV_DEVICE_OPTION_INFO* SPPV_DEVICE_OPTIONS_LIST::get_option_info(unsigned id) const
{
    for (const SPPV_DEVICE_OPTION_INFO& option : *this)
        if (option.m_id == id)
            return &option;
    return nullptr;
}

const SPPV_DEVICE_OPTION_INFO* SPPV_DEVICE_OPTIONS_LIST::get_option_bit_info(unsigned bit) const
{
    for (const SPPV_DEVICE_OPTION_INFO& option : *this) {
        const uint32_t low = std::min(option.m_msb_position, option.m_lsb_position);
        const uint32_t high = std::max(option.m_msb_position, option.m_lsb_position);
        if (bit >= low && bit <= high)
            return &option;
    }
    return nullptr;
}

bool SPPV_DEVICE_OPTIONS_LIST::operator==(const SPPV_DEVICE_OPTIONS_LIST& other) const
{
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}
