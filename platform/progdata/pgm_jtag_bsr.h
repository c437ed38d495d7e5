// A device's boundary-scan register as the in-system programming algorithms
// drive it: how many cells it has (the Brelk CPLDs' register holds three
// bits a cell) and whether the device clamps its pins through it while in
// ISP mode. The device record gives it (PGM_DEVICE::get_jtag_bsr): a
// built-in flash CPLD's from its row, a BSDL device's from its description.
#pragma once

class PGM_JTAG_BSR
{
public:
    PGM_JTAG_BSR(unsigned n_bsr_cells, bool use_isp_clamp) : m_cells(n_bsr_cells), m_isp_clamp(use_isp_clamp) {}
    unsigned n_bsr_cells() const { return m_cells; }
    bool use_isp_clamp() const { return m_isp_clamp; }

private:
    unsigned m_cells;
    bool m_isp_clamp;
};
