/*
 * Keeps a clamp state for each boundary-scan cell and turns those states into a register image. A
 * constructor fixes the number of cells and their pin names; cell records may then overwrite
 * states and lock cells, and later edits go through set_bsr_setting, which refuses locked cells.
 * Record characters are stored as written, so make_bsr_vector normalizes each one again when it
 * builds the image.
 */
#include "pgm_jtag_bsr.h"

#include "pgm_boundary_scan_info.h"

#include <algorithm>
#include <cctype>
#include <set>

PGM_JTAG_BSR::PGM_JTAG_BSR(unsigned n_bsr_cells, bool use_isp_clamp) : m_cells(n_bsr_cells), m_isp_clamp(use_isp_clamp)
{
    for (unsigned i = 0; i < n_bsr_cells; ++i)
        m_cells[i].pin_name = "IO" + std::to_string(i);
}

PGM_JTAG_BSR::PGM_JTAG_BSR(const std::vector<std::string>& pin_names, bool use_isp_clamp)
    : m_cells(pin_names.size()), m_isp_clamp(use_isp_clamp)
{
    for (size_t i = 0; i < pin_names.size(); ++i)
        m_cells[i].pin_name = pin_names[i];
}

void PGM_JTAG_BSR::apply_cell_records(const CELL_RECORD* records, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Checked before indexing, so one record table can name cells this register does not have.
        if (records[i].cell >= m_cells.size())
            continue;
        CELL& cell = m_cells[records[i].cell];
        // Both copies take the raw character, so restore_record_setting can bring it back after an
        // edit. The lock is not consulted here: a later record for the same cell replaces an
        // earlier one.
        cell.setting = cell.record_setting = records[i].setting;
        cell.editable = records[i].editable;
    }
}

std::unique_ptr<PGM_JTAG_BSR> PGM_JTAG_BSR::from_boundary_scan(const PGM_BOUNDARY_SCAN_INFO& info)
{
    std::vector<const PGM_BOUNDARY_SCAN_CELL*> outputs;
    for (const PGM_BOUNDARY_SCAN_CELL& cell : info.cells)
        if (cell.port != "*" && (cell.function == "OUTPUT2" || cell.function == "OUTPUT3" || cell.function == "BIDIR"))
            outputs.push_back(&cell);
    // Sorting before the duplicates are dropped puts a port with several cells at its lowest cell
    // number: cells 7 (A), 3 (B) and 5 (A) give the pins B, A.
    std::stable_sort(outputs.begin(), outputs.end(),
                     [](const PGM_BOUNDARY_SCAN_CELL* a, const PGM_BOUNDARY_SCAN_CELL* b) { return a->number < b->number; });
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const PGM_BOUNDARY_SCAN_CELL* cell : outputs)
        if (seen.insert(cell->port).second)
            names.push_back(cell->port);
    if (names.empty())
        return nullptr;
    return std::make_unique<PGM_JTAG_BSR>(names, false);
}

char PGM_JTAG_BSR::normalize_setting(char setting)
{
    // The cast matters because toupper is undefined for a negative char.
    const char upper = char(std::toupper(static_cast<unsigned char>(setting)));
    return upper == '0' || upper == '1' || upper == 'Z' || upper == 'S' ? upper : 0;
}

bool PGM_JTAG_BSR::set_bsr_setting(unsigned cell, char setting)
{
    const char state = normalize_setting(setting);
    // The range test has to come first, since the last operand indexes m_cells.
    if (cell >= m_cells.size() || state == 0 || !m_cells[cell].editable)
        return false;
    m_cells[cell].setting = state;
    return true;
}

int PGM_JTAG_BSR::find_pin(const std::string& pin_name) const
{
    const auto same = [&](const CELL& cell) {
        // The four-iterator form also compares lengths, so "IO1" does not match "IO10".
        return std::equal(cell.pin_name.begin(), cell.pin_name.end(), pin_name.begin(), pin_name.end(),
                          [](char a, char b) { return std::toupper((unsigned char)a) == std::toupper((unsigned char)b); });
    };
    const auto it = std::find_if(m_cells.begin(), m_cells.end(), same);
    return it == m_cells.end() ? -1 : int(it - m_cells.begin());
}

bool PGM_JTAG_BSR::make_bsr_vector(PGM_BIT_ARRAY& vector, bool release_all) const
{
    if (vector.n_bits() != BITS_PER_CELL * n_bsr_cells())
        return false;
    for (unsigned c = 0; c < n_bsr_cells(); ++c)
    {
        const unsigned base = BITS_PER_CELL * c;
        // An undecided pin is released rather than driven to a guess.
        const char record = normalize_setting(m_cells[c].setting);
        const char state = release_all || record == 0 ? 'Z' : record;
        // The input bit is read and left in place. With 'S' and a sampled 1, output and enable
        // both become 1; with 'Z' both become 0. Cell 2 uses bits 6 to 8.
        const bool sampled = vector[base + get_input_offset(c)];
        vector[base + get_output_offset(c)] = state == '1' || (state == SAMPLE_AND_SUSTAIN && sampled);
        vector[base + get_oe_offset(c)] = state != 'Z';
    }
    return true;
}
