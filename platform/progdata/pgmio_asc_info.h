// The active-serial information of a JTAG indirect configuration file
// (packet 23, at most once, in a .jic only):
//   32-bit mode word: the active-serial mode the FPGA's design configures
//          from the flash in (bits 0-4 the mode, bit 5 a flag, bits 6-8 a
//          field, bits 9-12 the dummy clocks of a fast read; 0: none given)
//   32-bit cascaded-flash count: the flashes the image was made for (1 to 3;
//          the image is split evenly among them)
//   16-bit page size in bytes of the flash (1 to 4096)
//   16-bit sector size in KiB (1 to 4096)
//   32 bits 0
// A .jic without the packet reads as mode 0, one flash, 256-byte pages and
// 64 KiB sectors.
#pragma once

#include <cstdint>

// The flash child's active-serial record: its page and sector sizes.
struct PGMIO_ASC_INFO
{
    uint16_t page_bytes = 256;
    uint16_t sector_kib = 64;
};

constexpr uint32_t PGM_MAX_AS_SUPPORTED_CASCADED_FLASH_COUNT = 3;

struct PGMIO_ASC_SETTINGS
{
    uint32_t mode_word = 0;
    uint32_t cascaded_count = 1;
    PGMIO_ASC_INFO info;
};
