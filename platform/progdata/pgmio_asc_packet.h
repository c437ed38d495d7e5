// The active-serial information packet of a .jic (layout in
// pgmio_asc_info.h), read and written for the container (internal to the
// layer).
#pragma once

#include "pgm_programming_data.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint16_t PGMIO_TAG_ASC_INFO = 23;

// Reads a packet of tag 23 into out; false with the fault in error.
bool pgmio_read_asc_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, bool seen, PGMIO_BITFIELD& out,
                           std::string& error);
// The packet of a .jic whose information differs from the defaults (none
// otherwise, so files made before it read alike).
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_asc_packets(const PGMIO_BITFIELD& bitfield);
