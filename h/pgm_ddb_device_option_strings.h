// Texts of the flash-FPGA family's device-option dialogs.
#pragma once

#include "pgm_ddb_records.h"

#pragma GCC visibility push(hidden)

inline const std::string DSET_OPEN_STR = "Open";
// The choice of the user flash memory's source that loads a memory file.
inline const std::string DSET_QNBY_UFM_LOAD_FILE_STR = "Load memory file";
// At sign, plus, minus, number sign and a blank, in this order.
inline const std::string DSET_QNBY_UFM_LOAD_FILE_KEYWORD_STR = "@+-# ";

#pragma GCC visibility pop
