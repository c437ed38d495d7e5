// Serial Vector Format output for a chain: the JTAG scans that check the
// chain's ID codes, configure its SRAM FPGAs, program its flash CPLDs and
// Tallow configuration devices, the flashes behind the loader designs of
// .jic files and the keys of key files, for any SVF player (a test rig, a
// boundary-scan tool, OpenOCD's "svf" command).
//
// The file begins with comment lines (a caller's note, the chain, and the
// operation and voltage when a voltage is given), the FREQUENCY line of the TCK frequency and
// the scan end states; then the scans of the chain's PGMIO_SCAN_PLAN
// (pgmio_scan_plan.h), each section after a comment line with its title.
#pragma once

#include "filepaths.h"
#include "pgm_chain_element.h"

#include <cstdint>
#include <string>
#include <vector>

// The operation an SVF file carries out.
enum SVFE_OPERATION
{
    SVFE_PROGRAM = 0,
    SVFE_VERIFY = 3,
};

// The highest TCK frequency the chain allows, as text ("24MHz"): the
// lowest of the documented limits of its devices (jtag_max_tck_hz of their
// records); empty when no device of the chain documents one.
void pgmio_get_max_tck_frequency(const std::vector<PGM_CHAIN_ELEMENT*>& chain, std::string& frequency);

class PGMIO_SVF
{
public:
    // operation: SVFE_PROGRAM or SVFE_VERIFY, with a blank check when
    // blank_check; default_tck_hz: the TCK frequency of a file given no
    // frequency text; voltage_code: 0 to 4 for 1.5, 1.8, 2.5, 3.3 and 5.0 V
    // (named in the file's comments; the player sets the voltage); iocsr:
    // the caller asked for the I/O configuration as well: each configured
    // device with an I/O configuration register has it loaded again after
    // its configuration (PGMIO_SCAN_PLAN::set_reload_iocsr).
    PGMIO_SVF(int operation, bool blank_check, long default_tck_hz, int voltage_code, bool iocsr);

    // The PGM_OP_ bits of an element that the operation asks for.
    static uint32_t convert_svfe_op_to_pgm_op_mask(SVFE_OPERATION operation, bool blank_check);
    // "10MHz", "10Mhz", "6 MHz", "100KHz", "2.5mhz", "400000Hz", "400000": the
    // frequency in Hz; 0 for a text that is no frequency (or is 0, or above
    // 4 GHz).
    static uint32_t convert_frequency_string_to_uint(const std::string& text);
    // The shortest whole form: "10MHz", "6MHz", "100KHz", "1500Hz".
    static std::string convert_uint_to_frequency_string(uint32_t hz);

    // Writes the file, replacing it whole or not at all, for the TCK
    // frequency of the text (the default frequency when it is empty). False,
    // with a message, when the text is no frequency, the chain is empty, a
    // device has no JTAG information, an element asks for an operation the
    // file can't carry out for its family, or the file can't be written.
    bool create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const std::string& frequency,
                            const FIO_PATH& path);

    // Set-up of the engine's files, which name their own operations.
    // The PGM_OP_ bits the file may carry out (the constructor's operation
    // gives them otherwise).
    void set_operations(uint32_t operations) { m_operations = operations; }
    void set_check_idcode(bool check) { m_check_idcode = check; }
    void set_check_conf_done(bool check) { m_check_conf_done = check; }
    // Run-Test/Idle clocks after each configuration's data.
    void set_idle_clocks(int clocks) { m_idle_clocks = clocks > 0 ? unsigned(clocks) : 0; }
    // Every line of the note becomes a comment line at the top.
    void set_note(const std::string& note) { m_note = note; }
    void set_quiet(bool quiet) { m_quiet = quiet; }

private:
    int m_operation;
    bool m_blank_check;
    uint32_t m_operations;
    long m_default_tck_hz;
    int m_voltage_code;
    bool m_iocsr;
    bool m_check_idcode = true;
    bool m_check_conf_done = true;
    unsigned m_idle_clocks = 0;
    std::string m_note;
    bool m_quiet = false;
};
