#include "devicealgos.h"

#include <utility>

PGMALGO_ELEMENT::PGMALGO_ELEMENT(std::string device_name, uint32_t idcode, unsigned ir_length, bool has_sdm)
    : m_device_name(std::move(device_name)), m_idcode(idcode), m_ir_length(ir_length), m_has_sdm(has_sdm)
{
}
