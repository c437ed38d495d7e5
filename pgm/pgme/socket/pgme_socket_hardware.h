// The socket preparation of an element's family, as the algorithm base's
// in-socket set-up runs it: the family's hardware object (10 ASC; 22 and 23
// CPLD; 38, 40 and 41 Rendal; 39 and 42 Sorvik; 64 Tallow) over the
// element, the opened device and the chain, prepared and released.
#pragma once

#include "jtaglink.h"

class PGM_CHAIN_ELEMENT;

// True when the family has a hardware object and its preparation succeeded.
bool pgme_prepare_socket_hardware(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain);
