// The programmer-bitstream packets of an SRAM object file (81, one per
// section; layout in pgm_programming_data.h), read and written for the
// container (internal to the layer).
#pragma once

#include "pgm_programming_data.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint16_t PGMIO_TAG_BITSTREAM_SECTION = 81;

// Reads a packet of tag 81 into out; false with the fault in error (a
// packet of the wrong kind of file, an unknown kind or a length that does
// not match its bit count).
bool pgmio_read_bitstream_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                                 std::string& error);
// The packets of a bit field's programmer bitstream, in stream order.
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_bitstream_packets(const PGMIO_BITFIELD& bitfield);
