// The Rendal word-line CPLD ("model": "rendal"): a generic device (every
// key of sim_generic_device.h holds) whose array of word lines is kept in
// the board's state (region "cells": per word line, cell c*80 + k is bit c
// of column word k, the interconnect cells after the n_col * 80 column
// cells; a set bit is an erased cell). The register order differs from the
// cell order, so a programmer with a wrong zone map reads and writes
// wrong cells.
//
//   {"name": "ZB7128AE", "model": "rendal",
//    "n_col": 32, "n_gia": 8, "n_addr": 16,   // columns, interconnect bits, address bits
//    "column_order": "plain",                 // "plain", "folded" or "interleaved": the column blocks
//    "silicon_id": "ZB7128AE", "silicon_code": "0x07128AE1",  // MSR bytes 10 to 21, or from
//    "silicon_id_at": 10, "silicon_code_at": 18,              // these MSR bytes on
//    "msr8": "0x1F", "msr9": "0xE0",          // program and erase time codes, voltage code
//    "program_us": 2000, "erase_us": 10000}   // the shortest pulse and erase that take
//
// The last word line (MSR) is read-only: the silicon id and MSR bytes 8 and
// 9 (byte k, bit 7 - i, is bit b of column word s + 5i; s = 40 for odd k,
// plus k / (2 n_col); b = (k / 2) mod n_col, or the interleaved form).
// Instructions by their numbers of the device database, answered in ISP
// mode (5 enters, 7 leaves): 10 the one-hot address (n_addr bits, bit
// n_addr - 1 - w for word line w; another pattern selects no word line);
// 15 the word-line data register (n_col * 80 + n_gia bits; a read
// advances the address); 12 a program pulse of the addressed word line with
// the register's contents (cells under a 0 bit are programmed) once the
// pulse has lasted program_us; 11 a bulk erase of every word line but the
// MSR once erase_us passed. Word line 0 is the done column, 1 the security
// word line: once a cell of it is programmed the data word lines (2 up to
// the MSR) read as ones. `simboard show` prints the CRC-32 of the data
// word lines' column words, the done column and the security word line,
// whether reads are protected, and the scan counts.
//
// Fault switches: "silicon_code" (another code), "no_silicon_id" (the MSR
// reads erased), "stuck_cell" ((word line << 16) | (column << 8) | word:
// the cell will not program), "erase_stuck" (an erase never completes).
#pragma once

#include "sim_generic_device.h"

#include <memory>
#include <string>
#include <vector>

class SIM_RENDAL_DEVICE : public SIM_GENERIC_DEVICE
{
public:
    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_RENDAL_DEVICE(const std::string& name, unsigned ir_length);
    ~SIM_RENDAL_DEVICE() override;

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void on_time(uint64_t microseconds) override;

    // Bit c of column word k of a word line, as the cells hold it.
    uint32_t column_word(unsigned word_line, unsigned k) const;

protected:
    void on_instruction(uint64_t code) override;
    uint64_t ir_capture_value() const override;

private:
    enum COUNT : unsigned
    {
        COUNT_ERASES,
        COUNT_SHORT_PULSES,
        COUNT_FIXED,
    };
    bool read_rendal_entry(const SIM_MODEL_CONTEXT& context, std::string& error);
    void build_register_map();
    unsigned number_of(uint64_t code) const;
    unsigned cells_per_line() const { return m_n_col * 80 + m_n_gia; }
    size_t line_bytes() const { return (cells_per_line() + 7) / 8; }
    bool cell(unsigned word_line, unsigned index) const;
    bool secured() const;
    static constexpr unsigned SECURITY_LINE = 1;
    static constexpr unsigned FIRST_DATA_LINE = 2;
    void set_cell(unsigned word_line, unsigned index, bool erased);
    bool msr_cell(unsigned index) const;
    void capture_line(SIM_BIT_BUFFER& bits);
    void end_pulse();
    void apply_pulse();
    uint32_t* counts() const { return m_counts; }
    uint32_t* address_counts() const { return m_counts + COUNT_FIXED; }
    uint32_t* read_load_counts() const { return m_counts + COUNT_FIXED + m_n_addr; }

    unsigned m_n_col = 32, m_n_gia = 0, m_n_addr = 16;
    bool m_interleaved = false;
    bool m_folded = false;
    std::vector<unsigned> m_cell_of_bit;  // register bit -> cell index
    std::vector<uint8_t> m_msr;           // MSR byte by index
    unsigned m_code_at = 18;
    uint64_t m_program_us = 2000, m_erase_us = 10000;
    std::vector<std::pair<unsigned, uint64_t>> m_codes;
    bool m_isp = false;
    int m_word_line = -1;
    unsigned m_current = 0;
    uint64_t m_current_code = ~uint64_t(0);
    mutable bool m_ir_captured = false;
    std::vector<uint8_t> m_latch;
    bool m_pulsing = false, m_pulse_done = false;
    int m_pulse_line = -1;
    uint64_t m_pulse_us = 0;
    bool m_erasing = false;
    uint64_t m_erase_elapsed = 0;
    std::vector<uint8_t> m_local_cells;
    uint8_t* m_cells = nullptr;
    std::vector<uint32_t> m_local_counts;
    uint32_t* m_counts = nullptr;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_address;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_data;
};
