// A small byte-code assembler for the player's tests: readable text to an
// image (through PGMIO_JBI_IMAGE). One statement a line, '#' comments:
//
//   version 0|1
//   note KEY VALUE...               a NOTE (the value is the rest of the line)
//   bool NAME SIZE [HEX]            a Boolean array, initialised when HEX is given
//                                   (HEX as in .jam files: the last digit holds bits 3..0)
//   compressed NAME HEX             a compressed initialised Boolean array
//   int NAME [VALUE]                an integer scalar, initialised when VALUE is given
//   flag NAME                       a Boolean scalar
//   ints NAME SIZE | ints NAME = V V ...   an integer array, uninitialised or from the file
//   symbol NAME ATTR VALUE SIZE     a raw symbol entry
//   action NAME PROC PROC ...       the action's procedure chain (its own table entries)
//   procedure NAME [ATTR]           the code that follows is the procedure's
//   LABEL:                          a code offset
//   OPCODE OPERAND...               an opcode in hex, operands as numbers, symbol
//                                   names, @LABEL (code offset) or "text" (string offset)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The image, or an empty one with error set.
std::vector<uint8_t> pgme_stapl_assemble(const std::string& text, std::string* error = nullptr);
