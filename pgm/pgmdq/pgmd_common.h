// Shared types of the board-test core (libdiag_core).
#pragma once

#include <cstdint>

// The module tag of the board-test core's messages and internal errors.
#define PGMD_COMMON_MODULE "PGMD_COMMON"

// Scan record of one device on a rig side: the bits to shift in and the
// bits captured, and what node discovery learned of the device's hub. A
// count of 0 goes with no buffer; the node fields survive the release of
// the buffers.
struct PGMD_PLTV_MANAGER_DATA
{
    uint32_t write_count = 0;
    uint8_t* write_data = nullptr;
    uint32_t read_count = 0;
    uint8_t* read_data = nullptr;
    uint32_t virtual_ir_length = 0;
    uint32_t address_bits = 0;
    uint32_t node_address = 0;
    uint32_t node_version = 0;
};
