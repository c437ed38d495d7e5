// pgmfile quenby-helpers: the helper images of the Quenby fast programming
// mode (pgm_quenby_speedmode.h), one SRAM object file a device, named after
// the device in lower case: seeded configuration data framed for the
// device, whose design is a loader holding debug-hub node 0 (the
// flash-access IP of the board's quenby model).
#pragma once

#include <string>
#include <vector>

// Writes the images of the named Quenby devices, or of every Quenby device
// of the database without names, into the folder (made when missing).
int pgmfile_make_quenby_helpers(const std::string& folder, const std::vector<std::string>& devices);
