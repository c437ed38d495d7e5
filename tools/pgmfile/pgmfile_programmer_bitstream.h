// pgmfile's programmer bitstream of an SRAM object file
// (pgmfile_programmer_bitstream.cpp).
#pragma once

#include "progdata.h"

#include <cstdint>

// Adds the programmer bitstream (packets 81 of pgm_programming_data.h) to
// the .sof of a die that the bitstream cross-checker describes (nothing for
// another device): seeded frames over the die's geometry, core_frames of
// them (0: the die's own count). False when the device has no such die and
// core_frames was given.
bool pgmfile_add_programmer_bitstream(const PGM_DEVICE& device, uint32_t seed, uint32_t core_frames,
                                      PGMIO_BITFIELD& data);
// print's line of a file's programmer bitstream (none without it).
void pgmfile_print_programmer_bitstream(const PGMIO_BITFIELD& data);
