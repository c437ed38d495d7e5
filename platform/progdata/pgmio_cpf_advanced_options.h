// The converter's advanced options of a conversion: the record the
// conversion setup file keeps ("advanced <name>=<value>", named settings of
// the run that commit() sets for this process; only the settings a
// conversion reads are taken) and the advanced options dialog edits, with
// the serial-flash dummy-clock bytes: bit 7 set means the byte is given
// (bit 6 set: the user's value, else 0xC0 plus the device's default in the
// low bits), clear means the device takes none.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PGMIO_CPF_ADVANCED_OPTIONS
{
public:
    static bool is_known(const std::string& name);
    void set(const std::string& name, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& get_values() const { return m_values; }
    void commit() const;

    uint8_t get_asc_asx1_dummy_clk() const { return m_asc_asx1_dummy_clk; }
    void set_asc_asx1_dummy_clk(uint8_t value) { m_asc_asx1_dummy_clk = value; }
    uint8_t get_asc_asx4_dummy_clk() const { return m_asc_asx4_dummy_clk; }
    void set_asc_asx4_dummy_clk(uint8_t value) { m_asc_asx4_dummy_clk = value; }

private:
    std::vector<std::pair<std::string, std::string>> m_values;
    uint8_t m_asc_asx1_dummy_clk = 0;
    uint8_t m_asc_asx4_dummy_clk = 0;
};
