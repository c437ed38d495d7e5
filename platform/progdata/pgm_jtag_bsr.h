// A device's boundary-scan register as the in-system programming algorithms
// drive it: one cell a pin, three register bits a cell (the sampled input,
// the output and the output enable), and whether the device clamps its
// pins through it while in ISP mode. Each cell carries the pin's name, a
// user name and the clamp state the pin is held in: '0' low, '1' high, 'Z'
// tri-state, 'S' sample and sustain (the level the pin showed before ISP
// entry). The device record gives it (PGM_DEVICE::get_jtag_bsr): a built-in
// flash CPLD's from its row, a BSDL device's from its description; a chain
// element keeps its own copy, which an I/O pin-state file (.ips) fills.
//
// A record may spell its cells out: a cell may be locked (its state is the
// record's and nothing changes it) and its state may be written in the
// record's own characters ('s' and 'z' for 'S' and 'Z', or one that is none
// of the four, such as 'X', for a pin the record leaves undecided). Such a
// cell keeps its record character until a state is set; the clamp treats
// 's' and 'z' as 'S' and 'Z' and an undecided pin as released ('Z').
#pragma once

#include "pgm_bit_array.h"

#include <memory>
#include <string>
#include <vector>

struct PGM_BOUNDARY_SCAN_INFO;

class PGM_JTAG_BSR
{
public:
    static constexpr unsigned BITS_PER_CELL = 3;
    static constexpr char SAMPLE_AND_SUSTAIN = 'S';

    // Cells named IO0, IO1, ... (the built-in records name their pins so).
    PGM_JTAG_BSR(unsigned n_bsr_cells, bool use_isp_clamp);
    PGM_JTAG_BSR(const std::vector<std::string>& pin_names, bool use_isp_clamp);

    // A record's own spelling of one cell.
    struct CELL_RECORD
    {
        unsigned cell;
        char setting;
        bool editable;
    };
    // Applies the records to their cells (a cell outside is ignored).
    void apply_cell_records(const CELL_RECORD* records, size_t count);
    // One cell for each output pin of a BSDL description (its ports driven
    // by an OUTPUT2, OUTPUT3 or BIDIR cell, in cell order); null when it has
    // none. BSDL devices do not clamp in ISP mode.
    static std::unique_ptr<PGM_JTAG_BSR> from_boundary_scan(const PGM_BOUNDARY_SCAN_INFO& info);

    unsigned n_bsr_cells() const { return unsigned(m_cells.size()); }
    bool use_isp_clamp() const { return m_isp_clamp; }
    // Bit positions within a cell.
    unsigned get_input_offset(unsigned) const { return 0; }
    unsigned get_output_offset(unsigned) const { return 1; }
    unsigned get_oe_offset(unsigned) const { return 2; }

    const std::string& get_pin_name(unsigned cell) const { return m_cells.at(cell).pin_name; }
    const std::string& get_user_name(unsigned cell) const { return m_cells.at(cell).user_name; }
    void set_user_name(unsigned cell, const std::string& name) { m_cells.at(cell).user_name = name; }
    char get_bsr_setting(unsigned cell) const { return m_cells.at(cell).setting; }
    // False (nothing changed) for a character other than 0, 1, Z and S
    // (either case) or a cell that is not editable.
    bool set_bsr_setting(unsigned cell, char setting);
    bool get_is_editable(unsigned cell) const { return m_cells.at(cell).editable; }
    // The state character the device record gives the cell.
    char get_record_setting(unsigned cell) const { return m_cells.at(cell).record_setting; }
    // Gives the cell its record character back (a locked cell has it anyway).
    void restore_record_setting(unsigned cell) { m_cells.at(cell).setting = m_cells.at(cell).record_setting; }
    // The cell of a pin name (case ignored), or -1.
    int find_pin(const std::string& pin_name) const;
    // The canonical clamp state of a character, or 0 when it is none.
    static char normalize_setting(char setting);

    // Turns a register image of 3 bits a cell that holds the sampled pins
    // into the clamp vector: every cell drives its state ('S': the sampled
    // input), or, with release_all, every pin is released. False (the image
    // unchanged) when the image is not 3 x n_bsr_cells() bits long.
    bool make_bsr_vector(PGM_BIT_ARRAY& vector, bool release_all) const;

private:
    struct CELL
    {
        std::string pin_name;
        std::string user_name;
        char setting = SAMPLE_AND_SUSTAIN;
        char record_setting = SAMPLE_AND_SUSTAIN;
        bool editable = true;
    };

    std::vector<CELL> m_cells;
    bool m_isp_clamp;
};
