#include "devicealgos.h"

#include <utility>

PGMALGO_ELEMENT::PGMALGO_ELEMENT(unsigned family, unsigned device_number, const PGMALGO_JTAG_INFO& jtag_info,
                                 unsigned index, unsigned, void* data)
    : m_family(family), m_device_number(device_number), m_jtag_info(jtag_info), m_index(index),
      m_data(static_cast<const uint8_t*>(data))
{
}

PGMALGO_ELEMENT* PGMALGO_ELEMENT::found(const std::string& device_name, uint32_t idcode, unsigned ir_length,
                                        unsigned index)
{
    PGMALGO_JTAG_INFO jtag(ir_length);
    jtag.add_idcode(idcode, 0, false);
    PGMALGO_ELEMENT* element = new PGMALGO_ELEMENT(0, 0, jtag, index, 0, nullptr);
    element->m_partial_init = true;
    element->m_device_name = device_name;
    return element;
}

void PGMALGO_ELEMENT::build(unsigned family, unsigned device_number, const PGMALGO_JTAG_INFO& jtag_info)
{
    m_family = family;
    m_device_number = device_number;
    m_jtag_info = jtag_info;
    m_partial_init = false;
}
