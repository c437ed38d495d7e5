// The helper images of the Quenby fast programming mode: an SRAM image per
// device whose design holds the flash-access IP (node type 24 of its debug
// hub), which erases, blank-checks, programs and verifies the device's
// flash sectors in chunks.
//
// Where they live: <device database>/programmer/quenby_speedmode/<device
// name in lower case>.sof, the device database being ZENTREL_DEVICE_DB, else
// the installation's devdb folder (gen_get_device_db_fullpath). The build
// writes one for every Quenby device there (pgmfile quenby-helpers).
#pragma once

#include <string>

class PGM_DEVICE;

// The folder the helper images are looked for in.
std::string pgm_quenby_speedmode_folder();
// The helper image of a device: true with its path when the device is a
// Quenby device and its image is a file; false with path empty otherwise.
// (The chain element's get_pof_speedmode_image of the system.)
bool pgm_get_pof_speedmode_image(const PGM_DEVICE* device, std::string& path);
