// The pre-check of a programming file before a conversion reads it: the
// container's framing, CRC and packets hold, and the file names a device
// the database knows. A compressed file (the template library's container,
// "<name>.<kind>.gz") is checked as its content; mask settings (.msf),
// preservation settings (.psm) and partial-masked SRAM object files (.pmsf)
// in the mask-file layout of pgmio_pr_interface.h.
#pragma once

#include "filepaths.h"
#include "pgm_device.h"

#include <string>

class PGMIO_POFIO_UTIL_EXPORT
{
public:
    // True when the file passes. device receives the file's device (null on
    // failure); text receives the fault, also when quiet. post_errors posts
    // the fault as the layer's error; the fourth argument is reserved (the
    // suite's strict mode) and changes nothing here.
    static bool precheck_pof(const FIO_PATH& file, const PGM_DEVICE*& device, std::string& text, bool strict,
                             bool post_errors);
    // The same for a raw binary file, which tells its device by the IDCODE
    // of its configuration stream's header (byte 4); the stream's framing
    // and CRCs must hold over the device's configuration bits. Faults go to
    // text only.
    static bool precheck_rbf(const FIO_PATH& file, const PGM_DEVICE*& device, std::string& text);
};
