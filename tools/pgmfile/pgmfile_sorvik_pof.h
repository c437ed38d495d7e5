// The .pof of a Sorvik CPLD (families 39 and 42): its columns' masked bits
// (pgmio_sorvik_info.h), with the bits a read does not give back (the
// ignore-data region, the SBI cell) erased as the assembler leaves them.
#pragma once

#include "progdata.h"

// The data's bit count; 0 for a device that is no Sorvik CPLD.
uint64_t pgmfile_sorvik_bits(const PGM_DEVICE& device);
// Erases the unreadable bits of a Sorvik data block.
void pgmfile_shape_sorvik(const PGM_DEVICE& device, PGM_BIT_ARRAY& block);
