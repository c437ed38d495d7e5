// The BSDL reader: reads the IEEE 1149.1 boundary-scan description of a
// device (a VHDL entity with the standard's attributes) and defines it as a
// user-defined device of the device index, so the device is found by its
// IDCODE when a chain is scanned.
//
// What it reads of the entity: its name (the device name), the generics
// with their default values, and the attributes INSTRUCTION_LENGTH,
// INSTRUCTION_OPCODE, INSTRUCTION_CAPTURE, IDCODE_REGISTER,
// BOUNDARY_LENGTH and BOUNDARY_REGISTER. Ports, pin maps, TAP signals and
// the other attributes are skipped. Values that are concatenated strings
// ("..." & "...") are joined first.
//
// A file is refused (an E message naming the file and, where there is one,
// the line; nothing is added to the index) when the entity or one of the
// required attributes (INSTRUCTION_LENGTH, INSTRUCTION_OPCODE,
// IDCODE_REGISTER, BOUNDARY_LENGTH, BOUNDARY_REGISTER) is missing, the IR
// length is not 2 to 32 bits, an opcode does not have the IR length or
// BYPASS is missing, the IDCODE is not 32 bits with bit 0 set, a boundary
// cell is out of range or a cell is left undescribed, the IDCODE is
// already that of a device of the database (the new device would never be
// found by it), or the device name is taken by a different device. Reading
// a file whose device the index already holds as it stands is no error.
#pragma once

#include "pgm_boundary_scan_info.h"

#include <cstdint>
#include <map>
#include <string>

struct PGMIO_BSDL_DEVICE
{
    std::string name;                  // the entity name (in upper case: VHDL names ignore case)
    unsigned ir_length = 0;
    std::string instruction_capture;   // as written, "" when not given
    uint32_t idcode = 0;
    uint32_t idcode_mask = 0;          // 0 for the bits written X
    std::map<std::string, std::string> generics;  // upper-case name -> default value
    PGM_BOUNDARY_SCAN_INFO scan_info;
};

class PGMIO_BSDL
{
public:
    PGMIO_BSDL() = default;

    // Reads the file and defines its device in the device index; posts an
    // information message naming the device, or the error; true on success.
    bool parsing_bsdl(const std::string& path);
    // Reads the file only (no index change, nothing posted); false with
    // error_text.
    bool read(const std::string& path, std::string& error_text);

    // The device of the last file read.
    const PGMIO_BSDL_DEVICE& get_device() const { return m_device; }

private:
    bool define_device(const std::string& path, std::string& error_text) const;

    PGMIO_BSDL_DEVICE m_device;
};
