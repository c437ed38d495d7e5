// Serial Vector Format output for a chain: the JTAG scans that check the
// chain's ID codes and configure its SRAM FPGAs, for any SVF player (a
// test rig, a boundary-scan tool, OpenOCD's "svf" command).
//
// The file begins with comment lines (the caller's text, the chain), the
// TCK frequency and the scan end states; then the scans of the chain's
// PGMIO_SCAN_PLAN (pgmio_scan_plan.h), each section after a comment line
// with its title.
#pragma once

#include "filepaths.h"
#include "pgm_chain_element.h"

#include <string>
#include <vector>

class PGMIO_SVF
{
public:
    // operations: the operation bits the file may carry out (Program
    // configures); check_idcode: compare the ID codes first; tck_hz: the
    // FREQUENCY line (0 for none); idle_clocks: Run-Test/Idle clocks after
    // each configuration; quiet: refusals are not posted.
    PGMIO_SVF(int operations, bool check_idcode, unsigned tck_hz, int idle_clocks, bool quiet);

    // Writes the file, replacing it whole or not at all; every line of text
    // becomes a comment line. False, with a message, when the chain is
    // empty, a device has no JTAG information, an element asks for an
    // operation the file can't carry out, or the file can't be written.
    bool create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, std::string text, const FIO_PATH& path);

private:
    unsigned m_operations;
    bool m_check_idcode;
    unsigned m_tck_hz;
    unsigned m_idle_clocks;
    bool m_quiet;
};
