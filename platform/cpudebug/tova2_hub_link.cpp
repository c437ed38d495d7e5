// Until the debug-hub layer is part of this build, no debug core can be
// reached: the open reports that no soft CPU matches.
#include "tova2_hub_link.h"

int tova2_open_hub_link(const TOVA2_LINK_REQUEST&, std::unique_ptr<TOVA2_CORE_LINK>&,
                        TOVA2_LINK_FOUND&, int& jtag_error)
{
    jtag_error = 256;
    return -10;
}
