/*
 * Turns an instruction's opcode text into a number by shifting its characters in from left to
 * right, so "0X101" gives 5.
 */
#include "pgm_boundary_scan_info.h"

bool PGM_BOUNDARY_SCAN_INFO::opcode_value(const std::string& name, unsigned& value) const
{
    for (const PGM_BOUNDARY_SCAN_INSTRUCTION& instruction : instructions)
    {
        if (instruction.name != name || instruction.opcodes.empty())
            continue;
        const std::string& bits = instruction.opcodes.front();
        // A longer opcode would lose its leading bits in a 32-bit value.
        if (bits.size() > 32)
            return false;
        value = 0;
        for (char bit : bits)
            value = (value << 1) | (bit == '1' ? 1u : 0u);
        return true;
    }
    return false;
}
