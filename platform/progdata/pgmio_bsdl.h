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
// length is not 2 to 255 bits (the most a user-defined device takes), an
// opcode does not have the IR length or BYPASS is missing, the IDCODE is
// not 32 bits with bit 0 set, a boundary cell is out of range or a cell is
// left undescribed, the IDCODE is already that of a device of the database
// (the new device would never be found by it), or the device name is taken
// by any device already.
//
// The JTAG client is told of the new device through the client function the
// reader was made with (the client library sits above this layer, so it
// cannot be called from here). A refusal of the client takes the device out
// of the index again: the client never lacks a device the index has.
#pragma once

#include "pgm_boundary_scan_info.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class PGM_JTAG_INFO;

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

// What parsing_bsdl answers.
enum PGMIO_BSDL_RESULT : int
{
    PGMIO_BSDL_DEFINED = 0,
    PGMIO_BSDL_NAME_TAKEN = 1,       // get_device().name names a device already
    PGMIO_BSDL_BAD_IR_LENGTH = 2,    // the IR length is not 2 to 255 bits
    PGMIO_BSDL_NOT_READ = 3,         // anything else the file lacks or gets wrong
    PGMIO_BSDL_CLIENT_REFUSED = 4,   // get_client_error() is the JTAG client's code
};

// Tells the JTAG client of a user-defined device: 0 when it took every id
// of the record, else its error code (and it keeps none of them).
using PGMIO_BSDL_CLIENT = std::function<int(const std::string& name, const PGM_JTAG_INFO& jtag)>;

class PGMIO_BSDL
{
public:
    explicit PGMIO_BSDL(PGMIO_BSDL_CLIENT client = nullptr) : m_client(std::move(client)) {}

    // Reads the file and defines its device in the device index and with
    // the client; posts an information message naming the device, or the
    // error.
    PGMIO_BSDL_RESULT parsing_bsdl(std::string path);
    // Reads the file only (no index change, nothing posted); false with
    // error_text.
    bool read(const std::string& path, std::string& error_text);

    // The device of the last file read (its name also after a refusal).
    const PGMIO_BSDL_DEVICE& get_device() const { return m_device; }
    int get_client_error() const { return m_client_error; }

private:
    PGMIO_BSDL_RESULT define_device(const std::string& path, std::string& error_text);

    PGMIO_BSDL_CLIENT m_client;
    PGMIO_BSDL_DEVICE m_device;
    bool m_ir_length_refused = false;
    int m_client_error = 0;
};
