// STAPL output for a chain (JEDEC JESD71, the text form of ".jam" files):
// the same scans as the chain's SVF file (PGMIO_SCAN_PLAN,
// pgmio_scan_plan.h), for any STAPL player.
//
// The file holds comment lines naming the chain, NOTE fields ("CREATOR",
// "STAPL_VERSION", "JAM_VERSION", "DEVICE"), one ACTION CONFIGURE that
// calls the procedures in order, and a procedure per plan section:
// INITIALIZE (end states IDLE, reset, Run-Test/Idle), CHECK_IDCODE and
// CONFIGURE_DEVICE_<position> (a device's later sections, a .jic's flash
// after its loader design, CONFIGURE_DEVICE_<position>_2 on). The scan
// data are BOOLEAN arrays in hex form
// (the rightmost digit holds elements 3..0; element 0 is shifted first)
// declared in one DATA block per section that its procedure USES. Every
// scan spans the whole chain. A wrong ID code ends the action with the
// standard exit code 6 (unrecognized device), a configuration whose
// CONF_DONE stays low with exit code 10 (device programming failure). A
// device programmed word by word (a Tallow device) gets a FOR loop over
// its words' arrays, the other devices' bypass bits as PREDR and POSTDR
// padding; a failed ISP entry, address or erase status exits with 10, a
// blank check with 9 and a verify with 11.
#pragma once

#include "filepaths.h"
#include "pgm_chain_element.h"

#include <string>
#include <vector>

class PROGDATA_TEXT_OUT;

class PGMIO_JAM
{
public:
    PGMIO_JAM();

    // Writes the file, replacing it whole or not at all: for a ".jbc" path
    // the byte code of the program (compiled by PGMIO_JAM_READER, so both
    // forms play alike), for any other the text. False, with a message
    // unless quiet, for a ".isc" path (no In System Configuration writer
    // here), when the chain is empty, a device has no JTAG information, an
    // element asks for an operation other than Program or has no
    // configuration data, or the file can't be written.
    bool create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path, bool quiet);
    // The file's text, refused as create_output_file refuses.
    bool create_text(const std::vector<PGM_CHAIN_ELEMENT*>* chain, std::string& text, bool quiet);
    // That text written to the file as it is made, replacing the file whole
    // or not at all.
    bool create_text_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path, bool quiet);

    // Sorvik. A chain with Sorvik CPLDs (families 39 and 42) that take part
    // (an operation mask) gets a program of their in-system protocol
    // (sim/devices/sorvik/sim_sorvik_tap.h), every other element BYPASS and
    // one-bit data placeholders; a ".jbc" path gets the byte code. Actions:
    // BLANKCHECK (a blank pass, or only Blank-Check asked), else PROGRAM
    // (enter ISP mode, bulk erase, the blank check, the rows, the verify and
    // the security columns as asked, leave ISP mode), else VERIFY. Each
    // first compares the chain's ID codes (exit code 6 when one differs).
    // The erase and each row wait as long as the slowest of the devices'
    // expected silicon ids asks. Each procedure PRINTs the devices and its
    // step as it starts and their result as it ends. A verify or blank
    // check that differs exits with JESD71's code 11 or 9. Examine is
    // refused.
    void set_blank_pass(bool on) { m_blank_pass = on; }
    void set_examine(bool on) { m_examine = on; }
    void set_examine_position(unsigned position) { m_examine_position = position; }
    unsigned get_examine_position() const { return m_examine_position; }
    bool create_sorvik_text(const std::vector<PGM_CHAIN_ELEMENT*>& chain, std::string& text, bool quiet);

private:
    bool write_text(const std::vector<PGM_CHAIN_ELEMENT*>& chain, PROGDATA_TEXT_OUT& out, bool quiet);
    bool write_sorvik_text(const std::vector<PGM_CHAIN_ELEMENT*>& chain, PROGDATA_TEXT_OUT& out, bool quiet);

    bool m_blank_pass = false;
    bool m_examine = false;
    unsigned m_examine_position = 0;
};
