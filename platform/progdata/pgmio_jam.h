// STAPL output for a chain (JEDEC JESD71, the text form of ".jam" files):
// the same scans as the chain's SVF file (PGMIO_SCAN_PLAN,
// pgmio_scan_plan.h), for any STAPL player.
//
// The file holds comment lines naming the chain, NOTE fields ("CREATOR",
// "STAPL_VERSION", "JAM_VERSION", "DEVICE"), one ACTION CONFIGURE that
// calls the procedures in order, and a procedure per plan section:
// INITIALIZE (end states IDLE, reset, Run-Test/Idle), CHECK_IDCODE and
// CONFIGURE_DEVICE_<position>. The scan data are BOOLEAN arrays in hex form
// (the rightmost digit holds elements 3..0; element 0 is shifted first)
// declared in one DATA block per section that its procedure USES. Every
// scan spans the whole chain. A wrong ID code ends the action with the
// standard exit code 6 (unrecognized device), a configuration whose
// CONF_DONE stays low with exit code 10 (device programming failure).
#pragma once

#include "filepaths.h"
#include "pgm_chain_element.h"

#include <string>
#include <vector>

class PGMIO_JAM
{
public:
    PGMIO_JAM();

    // Writes the file, replacing it whole or not at all. False, with a
    // message unless quiet, when the chain is empty, a device has no JTAG
    // information, an element asks for an operation other than Program or
    // has no configuration data, or the file can't be written.
    bool create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path, bool quiet);
    // The file's text, refused as create_output_file refuses.
    bool create_text(const std::vector<PGM_CHAIN_ELEMENT*>* chain, std::string& text, bool quiet);
};
