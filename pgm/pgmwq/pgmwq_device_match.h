// Whether two device records answer to the same JTAG id.
#pragma once

class PGM_DEVICE;

// True at the first pair of id codes whose masked ids are equal; false when
// either record has no JTAG information.
bool is_identical_device(const PGM_DEVICE* a, const PGM_DEVICE* b);

// True when two devices of different names in the device index answer to
// this JTAG id (user-defined devices, unlisted ones and those without a
// programmer object file do not count).
bool is_jtag_id_multiple(unsigned int jtag_id);
