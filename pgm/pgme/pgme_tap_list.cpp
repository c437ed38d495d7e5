#include "pgme_tap_list.h"

// The JTAG scan queue's manual-mode engine is not part of the build yet:
// until it is, no chain opens for it, and callers use the user chain as it
// is (a chain without dummy bits).
bool pgme_read_tap_list(const std::string&, VJI_CHAIN*, PGME_TAP_LIST&)
{
    return false;
}
