// The converter's advanced options of a conversion (the record the
// conversion setup file keeps and the advanced options dialog edits). So far
// the serial-flash dummy-clock bytes: bit 7 set means the byte is given
// (bit 6 set: the user's value, else 0xC0 plus the device's default in the
// low bits), clear means the device takes none.
#pragma once

#include <cstdint>

class PGMIO_CPF_ADVANCED_OPTIONS
{
public:
    uint8_t get_asc_asx1_dummy_clk() const { return m_asc_asx1_dummy_clk; }
    void set_asc_asx1_dummy_clk(uint8_t value) { m_asc_asx1_dummy_clk = value; }
    uint8_t get_asc_asx4_dummy_clk() const { return m_asc_asx4_dummy_clk; }
    void set_asc_asx4_dummy_clk(uint8_t value) { m_asc_asx4_dummy_clk = value; }

private:
    uint8_t m_asc_asx1_dummy_clk = 0;
    uint8_t m_asc_asx4_dummy_clk = 0;
};
