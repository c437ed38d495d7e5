// Writes programming bitstreams for a device description, the way the
// verification expects to read them: header words, preamble, option frame
// with the JTAG user code, periphery frames (each word repeated), core frames
// (nibble-compressed unless "decompress" is 1) and the postamble, every frame
// with its CRC-16/MODBUS. Written independently of the parser, so that the
// two check each other; used by the tests and by the sample command of the
// driver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SPPV_DEVICE_INFO;

struct SPPV_SAMPLE_IMAGE {
    std::vector<bool> option_bits;
    uint32_t jtag_id = 0;
    std::vector<std::vector<uint32_t>> csr_frames;
    std::vector<std::vector<uint32_t>> cram_frames;
    std::vector<uint32_t> postamble;
    unsigned header_words = 3;
    // Filler words before each core frame, which the parser skips.
    unsigned cram_fillers = 1;
    std::vector<uint8_t> trailing;
};

// A seeded random image; "decompress" is set to 1 when not compressed.
SPPV_SAMPLE_IMAGE sppv_sample_image(const SPPV_DEVICE_INFO& info, uint32_t seed, bool compressed);
// Sets an option's value (bit 0 at its least significant position).
void sppv_sample_set_option(SPPV_SAMPLE_IMAGE& image, const SPPV_DEVICE_INFO& info, unsigned id, uint64_t value);
uint64_t sppv_sample_get_option(const SPPV_SAMPLE_IMAGE& image, const SPPV_DEVICE_INFO& info, unsigned id);

std::vector<uint8_t> sppv_sample_bitstream(const SPPV_DEVICE_INFO& info, const SPPV_SAMPLE_IMAGE& image);

// Packs bytes with the nibble code: before every four nibbles a control
// nibble whose bits say which of them are stored (zero nibbles are not).
std::vector<uint8_t> sppv_sample_compress(const std::vector<uint8_t>& bytes);
uint16_t sppv_sample_crc16(const std::vector<uint8_t>& bytes);

bool sppv_sample_write_file(const std::string& path, const std::vector<uint8_t>& bytes);
