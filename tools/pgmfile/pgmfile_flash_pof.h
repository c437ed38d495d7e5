// pgmfile's .pof of an FPGA with CFI flash pages behind its parallel flash
// loader (pgmfile_flash_pof.cpp).
#pragma once

#include <cstdint>
#include <string>

class PGM_DEVICE;

struct PGMFILE_FLASH_POF
{
    std::string flashes;      // CFI densities, comma-separated: "CFI_512Mb" or "CFI_2Mb,CFI_4Mb"
    std::string input;        // raw bytes of the pages in flash order, or empty for seeded data
    uint32_t seed = 0;
    uint64_t size = 0;        // bytes of each page (0: the flash's size up to 1 MB)
    std::string text;
    std::string output;
};

// One flash block (kind 7) per flash, each at the byte address where the
// flashes before it end, as the loader's examine writes them.
int pgmfile_make_flash_pof(const PGM_DEVICE& fpga, const PGMFILE_FLASH_POF& o);
