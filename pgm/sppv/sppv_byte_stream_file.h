// Byte sources of the bitstream parser: a file read from a start address.
//
// The suite's raw bitstream files hold a framed configuration stream: a
// header of 20 bytes that begins with the sync word 5A A5 C3 3C (byte 8:
// F, the data words of a frame), then frames of 4F data bytes each followed
// by its CRC-32C, the last frame shorter, and up to 4 bytes of padding. The
// part verification reads the frames' data, the stream's payload, as the
// bitstream. A frame whose CRC-32C fails is refused, as the device refuses
// it (each part of the payload carries a CRC-16 of its own besides).
//
// A partial-reconfiguration stream (the suite's partial .rbf, written from
// a partial-masked SRAM object file) begins with the same four bytes: the
// 16-bit words A55A and 3CC3, then runs of bytes of a configuration stream,
// each as its start byte and byte count (32 bits, little-endian) and its
// bytes (an odd count padded with one byte), then the 28 bytes of the
// PR_DONE instruction that end the file. Its runs replace bytes of the
// stream the device holds; everything else stays. The device does not check
// the frame CRCs of what it then holds, so neither does the verification.
#pragma once

#include "sppv_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Whether the bytes begin with the configuration stream's sync word.
bool sppv_is_framed_configuration_stream(const char* bytes, size_t size);
bool sppv_is_framed_configuration_stream(const std::vector<char>& bytes);
// Whether the stream header (the first 20 bytes) holds its own CRC-32C.
bool sppv_has_intact_stream_header(const std::vector<char>& bytes);

// One run of a partial-reconfiguration stream: the bytes [start, start +
// count) of the configuration stream, found at byte at of the file.
struct SPPV_PR_RUN {
    uint32_t start;
    uint32_t count;
    size_t at;
};
// The runs of a partial-reconfiguration stream, in ascending order and
// apart; false when the bytes are no such stream (runs empty).
bool sppv_partial_reconfiguration_runs(const std::vector<char>& bytes, std::vector<SPPV_PR_RUN>& runs);
// The payload of a framed configuration stream; false (payload empty, the
// fault in words that follow the file's name) when its header is short,
// fails its CRC or names a frame size of 0 or above 2^20 words, or, with
// check_frames, when a frame fails its CRC-32C.
bool sppv_configuration_stream_payload(const std::vector<char>& bytes, std::vector<char>& payload,
                                       std::string& fault, bool check_frames = true);

class SPPV_BYTE_STREAM_FILE : public SPPV_FILE {
public:
    explicit SPPV_BYTE_STREAM_FILE(SPPV_HASH_SIGNATURE kind);
    ~SPPV_BYTE_STREAM_FILE() override = default;
    // A failed open is fatal message 20.
    bool open(const char* path, const char* mode) override;
    virtual void rewind();
    // The next byte of the file, -1 at its end.
    virtual int get_next_raw_byte() = 0;
    // Up to count next bytes of the file, fewer only at its end.
    virtual size_t get_next_raw_bytes(uint8_t* out, size_t count);

    int get_first_logical_byte(uint32_t start_address);
    int get_next_logical_byte();
    // Up to count next logical bytes, fewer only at the end of the file.
    size_t get_next_logical_bytes(uint8_t* out, size_t count);

protected:
    uint32_t m_start_address = 0;
    bool m_found = false;
    int64_t m_raw_index = -1;
};

// A raw binary bitstream file, hashed with MD5 as it is read.
class SPPV_BINARY_BYTE_STREAM_FILE : public SPPV_BYTE_STREAM_FILE {
public:
    explicit SPPV_BINARY_BYTE_STREAM_FILE(const char* path);
    // The file's bytes as read ahead (or the payload of its stream), with
    // what gives the file's MD5 digest text.
    SPPV_BINARY_BYTE_STREAM_FILE(const std::string& path, SPPV_FILE_BYTES bytes, DIGEST_SOURCE digest);
    int get_next_raw_byte() override;
    size_t get_next_raw_bytes(uint8_t* out, size_t count) override;
};
