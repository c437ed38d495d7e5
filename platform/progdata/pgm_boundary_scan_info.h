// The boundary-scan description of a user-defined device, as its BSDL file
// (IEEE 1149.1) gives it: every instruction with its opcodes, and the
// boundary-scan register cell by cell. The device index keeps it with the
// device (PGM_DEVICE::get_boundary_scan_info) and the user-defined device
// file stores it (pgmio_cdf.h).
#pragma once

#include <string>
#include <vector>

// One instruction of INSTRUCTION_OPCODE. Opcodes are written as BSDL writes
// them: one character per bit, the bit nearest TDO (bit 0, shifted first)
// last; 'X' marks a bit the device ignores.
struct PGM_BOUNDARY_SCAN_INSTRUCTION
{
    std::string name;                  // in upper case
    std::vector<std::string> opcodes;  // at least one
};

// One cell of BOUNDARY_REGISTER.
struct PGM_BOUNDARY_SCAN_CELL
{
    static constexpr int NO_CONTROL = -1;

    unsigned number = 0;    // 0 is the cell nearest TDO
    std::string cell;       // the cell type, "BC_1", ...
    std::string port;       // the port or "*"
    std::string function;   // "INPUT", "OUTPUT3", "CONTROL", "BIDIR", "INTERNAL", ... (upper case)
    char safe = 'X';        // '0', '1' or 'X'
    int control = NO_CONTROL;  // the control cell of an output, or NO_CONTROL
    char disable_value = 'X';
    std::string disable_result = "X";  // "Z", "WEAK0", "PULL1", ...
};

struct PGM_BOUNDARY_SCAN_INFO
{
    std::vector<PGM_BOUNDARY_SCAN_INSTRUCTION> instructions;
    unsigned boundary_length = 0;
    std::vector<PGM_BOUNDARY_SCAN_CELL> cells;  // in the order the file lists them

    // The first opcode of the named instruction as a number (bit 0 from the
    // last character, 'X' read as 0); false when there is none.
    bool opcode_value(const std::string& name, unsigned& value) const;
};
