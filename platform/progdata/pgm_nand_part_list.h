// The NAND flash parts the programming data knows, by density record
// (NAND_8Mb, device number 889, to NAND_1Gb, 896): what a NAND flash loader
// identifies a flash by (maker and device id bytes) and takes its geometry
// from. Makers and ids are the tool family's own (maker 0x7E); each density
// has a small-page and a large-page part on an 8-bit and a 16-bit bus.
#pragma once

#include "pgm_device.h"

#include <cstdint>
#include <vector>

struct PGM_NAND_PART
{
    uint8_t maker = 0;
    uint8_t device = 0;
    uint32_t blocks = 0;
    uint32_t pages_per_block = 0;
    uint32_t bus_width = 8;       // bits
    uint32_t spare_words = 0;     // a page's
    uint32_t marker_column = 0;   // spare column of the factory bad-block mark + 1
    bool small_page = false;
};

constexpr unsigned PGM_NAND_FIRST_DENSITY = 889;  // NAND_8Mb
constexpr unsigned PGM_NAND_DENSITIES = 8;        // to NAND_1Gb

// The parts of a NAND density record; empty for any other device.
const std::vector<PGM_NAND_PART>& pgm_nand_parts(const PGM_DEVICE* density);
