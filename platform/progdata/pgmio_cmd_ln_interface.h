// The STAPL outputs of the command-line tools, picked by the output path's
// extension: ".jam" the STAPL text (PGMIO_JAM), ".jbc" the byte code of the
// same program (the text compiled by PGMIO_JAM_READER, so both forms play
// alike). ISC files are a container kind no writer here makes; they are
// refused.
#pragma once

#include "filepaths.h"
#include "pgm_chain_element.h"

#include <vector>

class PGMIO_CMD_LN_INTERFACE
{
public:
    // Writes the file, replacing it whole or not at all; false, with a
    // message, as PGMIO_JAM refuses, or for another extension.
    static bool create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path);
};
