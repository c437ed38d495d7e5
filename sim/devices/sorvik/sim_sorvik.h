// A Sorvik CPLD (families 39 and 42) in the socket of the programming unit
// (SIM_SOCKET_UNIT), on the channels of adapter 50: SDIN bits 0 to 15 on
// channels 0 to 15, its SCO outputs (bit i of a read word) on 16 to 31,
// RDIN bits 0 to 4 on 32 to 36, RCK 37, SCK 38, SK 39, MT 40, SS (also
// SBI) 41, TM 42, BE 43, BEM 44, NTPW 45 (active low), LPT1 48.
//
//   "socket_unit": {..., "sorvik": {"device": 404, "silicon_id": ["0x41", ...]}}
//
// The silicon id's ten bytes default to "ABCDEFGH" (device 404; the others
// "ABCDEF" and two digits of their number), 0x0A and 0x60.
//
// The array: 256 rows of 80 positions of 16 bits, erased to ones.
// - Row select: each RCK rising edge moves the token one row on; an edge
//   with RDIN 15 puts it on row 0, with RDIN 16 on row 128; past the bank's
//   128 rows it is gone (no row).
// - SCK rising edge: the 80-position shift register takes the SDIN word at
//   position 0, position 79 falls out.
// - Program pulse: NTPW low with TM and SBI high (BE low): at NTPW's rise
//   the selected row's cells clear where the register holds 0, only when
//   the pulse lasted the device's program time (from its silicon id: index
//   byte 8 AND 0x1F of 2, 4, ... tenths of ms, at least 1 ms), Vcc (DAC 3)
//   lies within 4500..5500 mV and Vpp (DAC 0, less the unit's loss under
//   load, (set - 5000) / 51) within the device's Vpp (silicon-id byte 9
//   >> 5: 11250 + 250 * index) - 200 .. + 300 mV. Cells never set: a row is
//   programmed only once after an erase.
// - Bulk erase: NTPW low with TM and BE high: rows 0 to 249 back to ones when
//   the pulse lasted 100 times the erase time (byte 8 >> 5: 10, 20, 30, 40,
//   60, 100, 200, 500 ms) at Vpp min(device Vpp, 12500) as above.
// - Row read (LPT1 or MT high): the positions whose register word is all
//   ones are the read's 16 positions; SS rising selects the highest, each SK
//   rising edge while SS is high the next lower one; the SCO lines give that
//   position's word of the selected row while the margin supply (DAC 2)
//   lies within 4000..6000 mV and Vcc is on, else they float high. Row 250
//   holds the silicon-id bytes, laid out as the programmer's map reads them
//   (stride 8). The device's SBI cell reads 0, as does the ignore-data cell
//   (column 10 word 2, bit 0x8000).
// Times are the unit's delays (microseconds).
//
// State (the board's state, for `simboard show`): the rows that hold
// programmed cells, the margin supply each row was last read at ("read mV"), the counts of
// program and erase pulses taken and refused, and the last refusal's reason.
//
// Fault switches (the unit's): "stuck_cell" ("row:position:bit", a cell that
// will not program), "unknown_siid" (the silicon id's bytes change).
#pragma once

#include "sim_persistent_bytes.h"
#include "sim_tap_device.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SIM_SORVIK_SUPPLY
{
    const uint32_t* dac;  // the unit's four supplies, mV
    uint64_t now_us;      // the unit's delays so far
};

class SIM_SORVIK
{
public:
    static constexpr unsigned ROWS = 256;
    static constexpr unsigned POSITIONS = 80;
    static constexpr unsigned SIID_ROW = 250;
    static constexpr unsigned FIRST_SCO = 16;
    static constexpr unsigned SCO_LINES = 16;

    static std::unique_ptr<SIM_SORVIK> create(const nlohmann::json& entry, std::string& error);
    SIM_SORVIK();
    ~SIM_SORVIK();

    bool attach(SIM_STATE_STORE& store, const std::string& prefix);
    void set_faults(const SIM_FAULTS* faults) { m_faults = faults; }
    // The unit drives a channel to a level.
    void drive(unsigned channel, bool level, const SIM_SORVIK_SUPPLY& supply);
    // The level the device puts on a channel (1 where it drives nothing).
    bool output(unsigned channel, const SIM_SORVIK_SUPPLY& supply) const;
    void describe_state(SIM_STATE_LINES& lines) const;

    uint16_t cell_word(unsigned row, unsigned position) const;
    unsigned device_number() const { return m_device; }

    // The array as the JTAG protocol reaches it (sim_sorvik_tap.h): rows 0
    // to 249 back to ones; a row's cells cleared where words holds 0 (80
    // positions); a position as a read gives it.
    void erase_array();
    void program_words(unsigned row, const uint16_t* words);
    uint16_t read_word(unsigned row, unsigned position) const;
    // The shortest program pulse and bulk erase the device takes, from its
    // silicon id.
    uint32_t program_us() const;
    uint32_t erase_us() const;

private:
    struct STATE;
    STATE& state() const;
    bool pin(unsigned channel) const;
    unsigned lines(unsigned first, unsigned count) const;
    void rck();
    void sck();
    void pulse_end(const SIM_SORVIK_SUPPLY& supply);
    bool supplies_hold(const SIM_SORVIK_SUPPLY& supply, uint32_t vpp, const char* what);
    void program_row(unsigned row);
    int selected_row() const;
    int read_position() const;
    std::vector<uint8_t> silicon_id() const;
    uint32_t device_vpp() const;
    void refuse(const std::string& reason);

    unsigned m_device = 404;
    std::vector<uint8_t> m_silicon_id;
    const SIM_FAULTS* m_faults = nullptr;
    std::unique_ptr<SIM_PERSISTENT_BYTES> m_state;
    std::unique_ptr<SIM_PERSISTENT_BYTES> m_cells;
};
