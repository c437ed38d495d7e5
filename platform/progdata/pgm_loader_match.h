// Whether a flash file was made for the FPGA that runs the flash loader.
//
// A flash file (.jic, .pof for a flash behind a loader) carries the design
// of one FPGA; the loader that writes it into the flash runs on the FPGA in
// the chain. When the two differ, the flash ends up holding a design that
// the FPGA can't load. The programmer refuses such a file before it writes
// the flash and the converter refuses to make one; both ask this one
// comparison and post its text with a message id of their own.
#pragma once

#include <cstdint>
#include <string>

class PGM_DEVICE;

// The FPGA that runs the loader as the caller knows it: a scanned JTAG ID
// code, or a device the user chose. An empty name: no record has the code.
struct PGM_LOADER_DEVICE
{
    std::string name;
    uint32_t idcode = 0;
};

struct PGM_LOADER_MATCH
{
    bool matches = true;
    // Names both devices with their JTAG ID codes; empty when they match.
    std::string text;
};

// A chosen device, by its first JTAG ID code.
PGM_LOADER_DEVICE pgm_loader_device(const PGM_DEVICE& device);
// A scanned ID code, named by the first device record that answers with it.
PGM_LOADER_DEVICE pgm_loader_device(uint32_t scanned_idcode);

// The file's design device against the loader's device: they match when the
// loader's ID code is one of the design device's (variants of one die share
// the code and load the same designs); a device record without ID codes
// matches by name only.
PGM_LOADER_MATCH pgm_loader_match(const PGM_DEVICE& design_device, const PGM_LOADER_DEVICE& loader_device);
