// The ids of a user-defined device told to the JTAG client, or taken back:
// one client record per id/mask pair of the device's JTAG id record, the
// mask word holding the bits that do not count.
#pragma once

#include "pgm_device.h"

#include <string>

// Defines (define true) or undefines every pair under the name. On the
// first refusal the pairs this call already handled are put back as they
// were, so the client keeps all of the device or none of it; the result is
// then the client's code, else 0. A pair the client knows already counts as
// defined.
int pgmwq_change_user_device_ids(const std::string& name, const PGM_JTAG_INFO& info, bool define);
