// The user-defined devices of the JTAG client whose record stands for
// several devices that share one JTAG id (a name of pgm_device_names.h).
#pragma once

#include "jtaglink.h"

#include <cstdint>
#include <string>

// The name of the first such record that answers to the id under its mask:
// VJI_NO_ERROR with *found set (and name when found); *found false when the
// client knows no user device or none answers; the client's error when its
// list of user devices does not read.
VJI_ERROR japi_shared_id_device_name(uint32_t device_id, std::string& name, bool* found);
