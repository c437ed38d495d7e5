// The JTAG server's list of TAPs of a chain, with its dummy bits, as the
// JTAG scan queue's JAPI_MANUAL reads it: open the chain for the
// application, get the chain information, close.
#pragma once

#include "pgme_programmer.h"

#include <string>
#include <vector>

struct PGME_TAP_LIST
{
    unsigned total = 0;    // TAPs of the chain
    unsigned devices = 0;  // real devices among them
    std::vector<PGME_TAP_RECORD> taps;
};

// False when the chain could not be opened for the application; a chain
// that opens but gives no information is an internal error.
bool pgme_read_tap_list(const std::string& application, VJI_CHAIN* chain, PGME_TAP_LIST& list);
