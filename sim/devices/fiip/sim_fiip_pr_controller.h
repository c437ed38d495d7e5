// The partial-reconfiguration controller of the fault-injection IP: it
// decodes the frame data the engine streams (32-bit words, each block closed
// by a CRC-16 word: reflected 0xA001 from 0xFFFF over the block's words and
// the CRC word's low half, the CRC in the upper half) and says which
// configuration frames the data writes.
//
// Older (28nm) streams, one bitstream frame t of frame_words words:
//   [0x193B0, 0, CRC] [0x3276, 0, CRC] ([0xAD34, t, CRC, t zeros] when t > 0)
//   [0x1C52A, frame_words - 2 zeros, CRC]
//   [marker 0x1A1C6 or 0x2C907, frame words 1 .. frame_words - 2, CRC]
//   [0x64EC, zeros, CRC] [0xFBAE, 4 zeros, CRC]
// The frame takes the data as its content (bitstream bit e in bit e % 32 of
// word 1 + e / 32).
// Newer (20nm) streams: copied header words, then [0x193B0, 0, CRC]
// [0x3276, 0, CRC] ([0xAD34, k, CRC, k zeros]), for an injection
// [0x1C52A, d << 16 | read count, CRC, read-count zeros], then three frame
// blocks k .. k + 2 [marker (0x1A1C6, 0, 0x9F42), size word, header word
// (DRA0 31..18, DRA123 17..4), data words, CRC]; then [0x64EC, n, CRC, n
// zeros] (or the image's footer words [0x64EC, n, x, n words] in a scrub),
// [0xFBAE, 4, CRC, 4 zeros], [0x193B0, 0, CRC], in a scrub also
// [0x2B4D, CRC, 4 zeros]; copied footer words follow. An injection's frames
// carry only the bits to flip (the last two data words its check words: the
// change of the frame's CRC-32 check value, reflected 0x88010000 over its
// first 128 DRA0 - 32 EDCRC bits, spread as bits 2i, 2i + 1 to 4i + 3,
// 4i + 2; other check words are a PR error); a scrub's frames are their
// content. A stream whose first command block is
// [0x193B0, 0, CRC] [0x2B4D, CRC, 4 zeros] after the copied image rewrites
// the whole device as programmed. Bitstream bit e of a frame: array
// q = e / (32 DRA0), r = e mod (32 DRA0), data word q * 2 DRA123 + r / 16,
// bit 4 ((r mod 16) / 2) + 3 (even r) or + 2 (odd r).
// A block whose CRC word does not match is a CRC error; a command out of
// its order, a wrong size or words where zeros belong is a PR error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How EDCRC frames and bits map onto the bitstream and the image, as the
// device's fault-injection data gives it.
struct SIM_FIIP_GEOMETRY
{
    unsigned img_bit_size = 1024;  // image bits of a frame
    unsigned phantoms = 8;         // EDCRC bits of a frame without an image bit
    unsigned bs_bit_offset = 192;  // bitstream bit of EDCRC bit 0
    unsigned bs_frame_offset = 1;  // bitstream frame of EDCRC frame 0
    unsigned frame_words = 43;     // words of an older bitstream frame
    bool newer = false;            // the 20nm stream

    unsigned edcrc_bit_size() const { return img_bit_size + phantoms; }
    bool phantom(unsigned bit) const;
    // Image bit of a non-phantom EDCRC bit of a frame.
    uint64_t image_bit(unsigned frame, unsigned bit) const;
};

// The bits of one EDCRC frame that a stream sets.
struct SIM_FIIP_FRAME_WRITE
{
    unsigned frame = 0;
    bool flip = false;           // the bits flip (an injection); else they are the frame's content
    std::vector<unsigned> bits;  // EDCRC bits, ascending
};

struct SIM_FIIP_PR_RESULT
{
    enum OUTCOME
    {
        DONE,
        CRC_ERROR,
        PR_ERROR
    } outcome = DONE;
    std::string reason;  // what was wrong, for the board tool
    bool whole_device = false;
    std::vector<SIM_FIIP_FRAME_WRITE> writes;
};

class SIM_FIIP_PR_CONTROLLER
{
public:
    static constexpr unsigned MAX_FRAME = 0xFFFF;  // frames the error registers can name
    explicit SIM_FIIP_PR_CONTROLLER(const SIM_FIIP_GEOMETRY& geometry) : m_geometry(geometry) {}

    SIM_FIIP_PR_RESULT decode(const std::vector<uint32_t>& words) const;
    // The CRC-16 of bits bits of words from the first, bit 0 of each word first.
    static uint16_t crc16(const uint32_t* words, uint64_t bits, uint16_t value = 0xFFFF);

private:
    class READER;
    void decode_older(READER& in, SIM_FIIP_PR_RESULT& result) const;
    void decode_newer(READER& in, SIM_FIIP_PR_RESULT& result) const;
    bool newer_frame(READER& in, unsigned index, unsigned position, bool injection, SIM_FIIP_PR_RESULT& result) const;
    // The two check words an injection's frame carries for the bits it flips.
    uint64_t check_words(const std::vector<unsigned>& bitstream_bits, unsigned frame_bits) const;
    void add_write(unsigned bitstream_frame, bool flip, std::vector<unsigned> bitstream_bits,
                   SIM_FIIP_PR_RESULT& result) const;

    SIM_FIIP_GEOMETRY m_geometry;
};
