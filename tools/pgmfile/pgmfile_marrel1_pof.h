// The .pof of a Marrel1 configuration device: its image's bits (the blocks'
// masked words, pgmio_pcf_info.h), the ignore-data locations erased (1) as
// the device reads them.
#pragma once

#include "progdata.h"

// The image's bit count; 0 for a device that is no Marrel1.
uint64_t pgmfile_marrel1_bits(const PGM_DEVICE& device);
// Erases the ignore-data locations of a Marrel1 image block.
void pgmfile_shape_marrel1(const PGM_DEVICE& device, PGM_BIT_ARRAY& block);
