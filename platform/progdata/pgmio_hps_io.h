// The HPS I/O configuration of a processor-system FPGA's design: the bits of
// its hard processor system's I/O configuration registers, carried by the
// design's SRAM object file (packet 73, pgm_programming_data.h) and written
// out as an HPS I/O file (.hiof) for the processor's boot loader.
//
// .hiof: the container framing of pgm_programming_data.h with the magic
// "HIO" and a zero byte, header word 1, and once each:
//   1   text: the file's creator, zero-terminated
//   2   device name, zero-terminated
//   73  HPS I/O configuration: 32-bit bit count (1 to 2^20), then the bits
//       (bit order of PGM_BIT_ARRAY)
// then 8 (CRC). Integers little-endian. The reader refuses a wrong magic or
// header word, a broken frame or CRC, a packet of another tag, a missing or
// repeated packet and a bit count out of range or unlike its bytes.
#pragma once

#include "pgm_programming_data.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint16_t PGMIO_TAG_HPS_IO = 73;
constexpr unsigned PGMIO_HPS_IO_MAX_BITS = 1u << 20;

// What an HPS I/O file holds.
struct PGMIO_HPS_IO_FILE
{
    std::string text;
    std::string device_name;
    PGM_BIT_ARRAY iocsr;
};

class PGMIO_HIOF
{
public:
    // False with the fault in error.
    static bool parse(const uint8_t* data, size_t size, PGMIO_HPS_IO_FILE& out, std::string& error);
    static std::vector<uint8_t> build(const PGMIO_HPS_IO_FILE& file);
    // Reading and writing a file; a fault is posted with the file's name.
    static bool read_file(const std::string& path, PGMIO_HPS_IO_FILE& out);
    static bool write_file(const std::string& path, const PGMIO_HPS_IO_FILE& file);
};

// The container's packet 73 of an SRAM object file (internal to the layer):
// read into out (false with the fault in error), and the packets that carry
// a bit field's HPS I/O configuration (none when it has none).
bool pgmio_read_hps_io_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                              std::string& error);
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_hps_io_packets(const PGMIO_BITFIELD& bitfield);
