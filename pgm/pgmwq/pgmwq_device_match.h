// Whether two device records answer to the same JTAG id.
#pragma once

class PGM_DEVICE;

// True at the first pair of id codes whose masked ids are equal; false when
// either record has no JTAG information.
bool is_identical_device(const PGM_DEVICE* a, const PGM_DEVICE* b);
