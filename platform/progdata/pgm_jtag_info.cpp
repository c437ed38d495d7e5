/*
 * Holds what JTAG access needs to know about a device: its instruction length, status layout and
 * accepted IDCODEs. Each IDCODE is stored with a mask, and a device matches when it agrees with at
 * least one pair, so add_idcode widens what compare_idcode accepts.
 */
#include "pgm_device.h"

#include "progdata_msgs.h"

PGM_JTAG_INFO::PGM_JTAG_INFO(unsigned ir_length, uint32_t idcode, uint32_t idcode_mask,
                             unsigned status_length, unsigned conf_done_bit, uint32_t ir_capture)
    : m_ir_length(ir_length),
      m_idcodes{{idcode, idcode_mask}},
      m_status_length(status_length),
      m_conf_done_bit(conf_done_bit),
      m_ir_capture(ir_capture)
{
}

// Names no IDCODE itself; add_idcode supplies them. The signed arguments are converted to
// unsigned, so -1 is stored as 0xFFFFFFFF.
PGM_JTAG_INFO::PGM_JTAG_INFO(unsigned ir_length, bool allow_none, int status_length, int conf_done_bit, int ir_capture)
    : m_ir_length(ir_length),
      m_allow_none(allow_none),
      m_status_length(unsigned(status_length)),
      m_conf_done_bit(unsigned(conf_done_bit)),
      m_ir_capture(uint32_t(ir_capture))
{
}

unsigned PGM_JTAG_INFO::get_ir_length() const
{
    return m_ir_length;
}

unsigned PGM_JTAG_INFO::get_n_idcodes() const
{
    return static_cast<unsigned>(m_idcodes.size());
}

uint32_t PGM_JTAG_INFO::idcode(unsigned i) const
{
    if (i >= m_idcodes.size())
        PROGDATA_INTERNAL_ERROR("i < get_n_idcodes()");
    return m_idcodes[i].first;
}

uint32_t PGM_JTAG_INFO::idcode_mask(unsigned i) const
{
    if (i >= m_idcodes.size())
        PROGDATA_INTERNAL_ERROR("i < get_n_idcodes()");
    return m_idcodes[i].second;
}

void PGM_JTAG_INFO::add_idcode(uint32_t value, uint32_t mask)
{
    m_idcodes.emplace_back(value, mask);
}

bool PGM_JTAG_INFO::compare_idcode(uint32_t found) const
{
    // Mask bits set to 1 are compared. With mask 0x0FFFFFFF, 0x120000DD matches 0x020000DD because
    // they differ in the top four bits alone. An empty list matches nothing.
    for (const auto& [value, mask] : m_idcodes)
        if (((found ^ value) & mask) == 0)
            return true;
    return false;
}

bool PGM_JTAG_INFO::compare_idcode(const PGM_BIT_ARRAY& found) const
{
    // The length test short-circuits, so no dword is read from an array shorter than 32 bits.
    return found.n_bits() >= 32 && compare_idcode(found.get_data_in_dword(0, 32));
}

unsigned PGM_JTAG_INFO::get_status_length() const
{
    return m_status_length;
}

unsigned PGM_JTAG_INFO::get_conf_done_bit() const
{
    return m_conf_done_bit;
}

uint32_t PGM_JTAG_INFO::get_ir_capture() const
{
    return m_ir_capture;
}
