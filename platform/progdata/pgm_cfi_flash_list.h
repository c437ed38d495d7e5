// The parallel (CFI) flashes the programming data knows, by density: what a
// parallel flash loader looks an identified flash up in for its name and
// programming times. id is manufacturer << 16 | device; a buffer size of 0
// fits any buffer.
#pragma once

#include "pgm_device.h"

#include <cstdint>
#include <string>
#include <vector>

struct PGM_CFI_FLASH_RECORD
{
    uint32_t id = 0;
    uint32_t extended_id = 0;
    const char* name = "";
    uint32_t typ_word_us = 0;
    uint32_t max_word_us = 0;
    uint32_t typ_buffer_us = 0;  // 0 with max_buffer_us 0: no buffered programming
    uint32_t max_buffer_us = 0;
    uint32_t buffer_size = 0;
    bool check_status = false;
    bool top_boot = false;
};

// The known flashes of a CFI density record (CFI_1Mb to CFI_2Gb); empty for
// any other device.
const std::vector<PGM_CFI_FLASH_RECORD>& pgm_cfi_known_flashes(const PGM_DEVICE* density);

// The density record another spelling of a CFI density names: "CFI_1GB", as
// the loader's name list asks for its query children, is CFI_1Gb; a pair of
// x16 flashes ("2*CFI_1Gb") is the record of both together (CFI_2Gb). Null
// for any other name.
const char* pgm_cfi_density_alias(const std::string& name);
