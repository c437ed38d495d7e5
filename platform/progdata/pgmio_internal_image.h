// The schemes of a flash FPGA's internal-configuration image: one predicate
// for the converter's and the generator's rules alike.
#pragma once

#include "pgm_programming_data.h"

// Single image, with ERAM, compressed, compressed with ERAM, dual compressed.
inline bool pgmio_is_internal_image_scheme(PGMIO_CONFIG_SCHEME scheme)
{
    return scheme >= PGMIO_SINGLE_IMAGE && scheme <= PGMIO_DUAL_COMPRESSED;
}
