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
// The name a chain view shows for a scanned device: a record of several
// devices, or one whose id such a user device answers to, as its first
// device and "/.." ("AB/.."); any other as its record's name. *error as the
// lookup's above.
std::string japi_shared_id_display_name(const VJI_DEVICE& device, VJI_ERROR* error);
