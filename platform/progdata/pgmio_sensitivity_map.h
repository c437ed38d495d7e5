// The sensitivity-map packet of an SRAM object file (72; layout in
// pgm_programming_data.h), read and written for the container (internal to
// the layer). PGMIO_CCF::write_smh writes the map it carries as a .smh.
#pragma once

#include "pgm_programming_data.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint16_t PGMIO_TAG_SENSITIVITY_MAP = 72;

// Reads a packet of tag 72 into out; false with the fault in error (a
// packet in another kind of file, twice, or not framed as a .smh).
bool pgmio_read_smh_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                           std::string& error);
// The packet that carries a bit field's sensitivity map (none when it has none).
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_smh_packets(const PGMIO_BITFIELD& bitfield);
// Whether bytes are framed as a sensitivity-map file: the magic "SMH" and a
// zero byte, header word 1, the container framing with its CRC. The
// packets' contents are the fault-injection core's to check.
bool pgmio_is_smh_image(const uint8_t* data, size_t size, std::string& error);
