// The converter's advanced options of a conversion: the record the
// conversion setup file keeps ("advanced <name>=<value>", named settings of
// the run that commit() sets for this process; only the settings a
// conversion reads are taken) and the advanced options dialog edits, with
// the serial-flash dummy-clock bytes: bit 7 set means the byte is given
// (bit 6 set: the user's value, else 0xC0 plus the device's default in the
// low bits), clear means the device takes none.
//
// The advanced options dialog's values (the two three-state switches, the
// program length count adjustment, the pad byte counts, -1 for the
// default, and the bitslice pre-padding) are kept per user: a new record
// starts from what the last commit() stored (numbered per-user settings
// 120 to 125), else from the defaults below. The dummy-clock bytes follow
// the chosen serial flash and are not kept.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PGMIO_CPF_ADVANCED_OPTIONS
{
public:
    PGMIO_CPF_ADVANCED_OPTIONS();

    static bool is_known(const std::string& name);
    void set(const std::string& name, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& get_values() const { return m_values; }
    void commit() const;

    uint8_t get_asc_asx1_dummy_clk() const { return m_asc_asx1_dummy_clk; }
    void set_asc_asx1_dummy_clk(uint8_t value) { m_asc_asx1_dummy_clk = value; }
    uint8_t get_asc_asx4_dummy_clk() const { return m_asc_asx4_dummy_clk; }
    void set_asc_asx4_dummy_clk(uint8_t value) { m_asc_asx4_dummy_clk = value; }

    int get_ignore_kelso_id_check_state() const { return m_ignore_kelso_id_check_state; }
    void set_ignore_kelso_id_check_state(int state) { m_ignore_kelso_id_check_state = state; }
    int get_ignore_condone_checks_state() const { return m_ignore_condone_checks_state; }
    void set_ignore_condone_checks_state(int state) { m_ignore_condone_checks_state = state; }
    int get_plc_adjustment() const { return m_plc_adjustment; }
    void set_plc_adjustment(int adjustment) { m_plc_adjustment = adjustment; }
    int get_n_post_chain_bitstream_pad_bytes() const { return m_n_post_chain_pad_bytes; }
    void set_n_post_chain_bitstream_pad_bytes(int count) { m_n_post_chain_pad_bytes = count; }
    int get_n_post_device_bitstream_pad_bytes() const { return m_n_post_device_pad_bytes; }
    void set_n_post_device_bitstream_pad_bytes(int count) { m_n_post_device_pad_bytes = count; }
    int get_bitslice_pre_padding() const { return m_bitslice_pre_padding; }
    void set_bitslice_pre_padding(int value) { m_bitslice_pre_padding = value; }

private:
    // The values a user keeps, in the order of their settings.
    using KEPT_VALUE = int PGMIO_CPF_ADVANCED_OPTIONS::*;
    static const KEPT_VALUE k_kept_values[6];

    std::vector<std::pair<std::string, std::string>> m_values;
    uint8_t m_asc_asx1_dummy_clk = 0;
    uint8_t m_asc_asx4_dummy_clk = 0;
    int m_ignore_kelso_id_check_state = 1;
    int m_ignore_condone_checks_state = 2;
    int m_plc_adjustment = 0;
    int m_n_post_chain_pad_bytes = -1;
    int m_n_post_device_pad_bytes = -1;
    int m_bitslice_pre_padding = 1;
};
