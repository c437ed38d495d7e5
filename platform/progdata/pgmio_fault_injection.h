// The fault-injection packets of an SRAM object file (70 settings, 71
// bitstream blocks; layout in pgm_programming_data.h), read and written for
// the container (internal to the layer).
#pragma once

#include "pgm_programming_data.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint16_t PGMIO_TAG_FI_SETTINGS = 70;
constexpr uint16_t PGMIO_TAG_FI_BLOCK = 71;

// Reads a packet of tag 70 or 71 into out; false with the fault in error
// (a packet of the wrong kind of file, length or contents).
bool pgmio_read_fi_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                          std::string& error);
// The packets that carry a bit field's fault-injection data, in file order:
// each tag with its data.
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_fi_packets(const PGMIO_BITFIELD& bitfield);
