// The debug-hub-backed connection: finds the soft CPU's debug-core node on
// the cable, device and instance asked for and carries the node protocol of
// tova2_core_link.h over it.
#pragma once

#include "tova2_core_link.h"

int tova2_open_hub_link(const TOVA2_LINK_REQUEST& request, std::unique_ptr<TOVA2_CORE_LINK>& link,
                        TOVA2_LINK_FOUND& found, int& jtag_error);
