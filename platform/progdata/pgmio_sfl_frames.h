// The serial flash loader's wire format, shared by the programmer's loader
// algorithm and the vector files of a .jic: the command frames the flashes
// take, the instruction codes of the enhanced loader (versions 1 to 3),
// and the word a debug hub's instruction register takes for a node.
#pragma once

#include "pgm_bit_array.h"

#include <cstdint>

// Instruction codes of the enhanced loader: the flash interface's grant
// and release, the chip select, and the arm/execute pairs of its commands.
namespace PGMIO_SFL_CODE
{
constexpr unsigned REQUEST = 4095;
constexpr unsigned RELEASE = 3840;
constexpr unsigned CHIP_SELECT = 2560;
constexpr uint32_t GRANTED = 0x800;  // the grant status in the instruction capture
constexpr unsigned COMMAND_ARM = 1, COMMAND_EXECUTE = 16;        // one-byte commands
constexpr unsigned STATUS_ARM = 256, STATUS_EXECUTE = 512;       // status reads
constexpr unsigned PROGRAM_ARM = 4, PROGRAM_EXECUTE = 64;        // page programs
constexpr unsigned ERASE_ARM = 1024, ERASE_EXECUTE = 2048;       // sector erases
constexpr unsigned READ_ARM = 8, READ_EXECUTE = 128;             // array reads
constexpr unsigned SIGNATURE_ARM = 2, SIGNATURE_EXECUTE = 32;    // electronic-signature reads
}  // namespace PGMIO_SFL_CODE

// ORs n bits of src (from bit 0) into dst from bit `at` on; dst holds at
// least ceil((at + n) / 8) + 1 bytes.
void pgmio_or_bits(uint8_t* dst, unsigned at, const uint8_t* src, unsigned n);

// Opcode, address (both most significant bit first), then the data bytes
// least significant bit first, as the flash takes them.
void pgmio_sfl_make_frame(PGM_BIT_ARRAY& array, uint8_t opcode, unsigned address_bits, uint32_t address,
                          const uint8_t* data, unsigned n_data);
// ORs the bytes into the array from bit `at` on (least significant bit first).
void pgmio_sfl_place_bytes(PGM_BIT_ARRAY& array, unsigned at, const uint8_t* data, unsigned n_data);

// A debug hub's instruction-register word for a node: the value in the
// low ir_length bits, the node's address above them.
inline uint64_t pgmio_hub_instruction_word(unsigned ir_length, unsigned address, uint64_t value)
{
    const uint64_t field = ir_length >= 64 ? value : value & ((uint64_t(1) << ir_length) - 1);
    return ir_length >= 64 ? field : field | uint64_t(address) << ir_length;
}
