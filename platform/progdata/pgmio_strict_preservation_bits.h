// The partial programming bitstream (PPB) of an SRAM object file under a
// preservation settings file (.psm): the layout of a mask settings file
// (pgmio_pr_interface.h, magic "MSK"); a set bit is one the partial
// bitstream writes, every other bit of the device is strictly preserved.
// create_partial_sof loads the partial image into a conversion setup, whose
// conversion (PGMIO_F2P::convert_sram_files) then writes the image's PR raw
// binary stream, as pgmio_pr_interface.h lays it out, in the formats its
// file options ask for (.rbf, the raw-binary variant, .ttf, .hexout).
#pragma once

#include "filepaths.h"

class PGMIO_CCF;

class PGMIO_STRICT_PRESERVATION_BITS
{
public:
    // input: an SRAM object file. False, with the fault posted, when a file
    // is refused or the two are for other devices or sizes.
    static bool create_partial_sof(PGMIO_CCF* ccf, const FIO_PATH& input, const FIO_PATH& psm);
};
