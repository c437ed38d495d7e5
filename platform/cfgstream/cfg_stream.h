// The configuration stream of our SRAM FPGAs: the bits a configuration
// file carries and a device takes, with the integrity a real device checks
// (its layout is documented with the programming files, in
// platform/progdata/pgm_programming_data.h). The writer frames a stream in
// place; the checker verifies a stream as it arrives, unit by unit, so a
// device model refuses a bad stream before it raises CONF_DONE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bit copies and the word reads below take the host's byte order as the
// stream's.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the configuration stream code needs a little-endian host");

// CRC-32C (Castagnoli, reflected 0x1EDC6F41, start and final complement).
uint32_t cfg_stream_crc32c(const uint8_t* data, size_t size);

enum CFG_STREAM_FAULT : uint32_t
{
    CFG_STREAM_INTACT = 0,
    CFG_STREAM_BAD_SYNC = 1,
    CFG_STREAM_BAD_IDCODE = 2,
    CFG_STREAM_BAD_HEADER = 3,  // header CRC or frame size
    CFG_STREAM_BAD_FRAME = 4,   // a frame's CRC
    CFG_STREAM_BAD_PADDING = 5,
};

// The text people read for a fault ("sync word", "IDCODE", ...).
const char* cfg_stream_fault_text(CFG_STREAM_FAULT fault);

class CFG_STREAM
{
public:
    static constexpr uint32_t SYNC_WORD = 0x3CC3A55A;
    static constexpr uint32_t FRAME_WORDS = 256;  // data words of a frame the writer makes
    static constexpr uint32_t MAX_FRAME_WORDS = 1u << 20;
    static constexpr size_t HEADER_BYTES = 20;
    static constexpr uint64_t MIN_BITS = 256;
    // Bits 31..28 of an IDCODE (the version) do not name the device.
    static constexpr uint32_t IDCODE_MASK = 0x0FFFFFFF;

    // Writes the header, the frame CRCs and the padding of a stream of bits
    // bits held in bytes (bits/8 rounded up), leaving the frames' data as it
    // is. design: the design word (bits 0..15: the debug-hub nodes the image
    // includes). False when the stream is too short to frame.
    static bool frame(uint8_t* bytes, uint64_t bits, uint32_t idcode, uint32_t design, std::string& error);

    // Writes anew the frame CRCs of a framed stream whose data changed (a
    // memory-content update), keeping its header and frame size. False, with
    // nothing written, when the bytes hold no intact stream header.
    static bool reseal(uint8_t* bytes, uint64_t bits);

    // Checks the units of a stream of total_bits of which the first
    // available_bits have arrived in bytes, from checked_bytes on (kept by the
    // caller between calls, 0 at the start); returns the first fault found.
    // The trailing bits are checked once the stream is whole.
    static CFG_STREAM_FAULT check(const uint8_t* bytes, uint64_t total_bits, uint64_t available_bits, uint32_t idcode,
                                  uint64_t& checked_bytes);
    // The design word of a stream whose header arrived (0 before).
    static uint32_t design_word(const uint8_t* bytes, uint64_t available_bits);

private:
    static void write_units(uint8_t* bytes, uint64_t bits, uint32_t frame_words, bool with_padding);
};
