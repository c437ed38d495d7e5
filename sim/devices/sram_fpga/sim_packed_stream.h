// A configuration stream that arrives compressed, as the converter writes it
// with bitstream compression (layout in platform/progdata/pgmio_files.h):
//   "ZCMP", the 32-bit count of plain bytes, the 32-bit count of packed
//   bytes, then that many bytes of a zlib stream (RFC 1950) of the plain
//   stream; integers little-endian.
// The SRAM FPGA keeps the packed bytes as they arrive and inflates them once
// they are all in: a packed stream that does not inflate (its Adler-32 is
// checked) or whose plain length is not the device's stream is refused, as
// a real device refuses a damaged compressed bitstream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SIM_PACKED_STREAM
{
public:
    static constexpr size_t MAGIC_BYTES = 4;
    static constexpr size_t HEADER_BYTES = 12;

    // Whether the first MAGIC_BYTES bytes of a stream open a packed one.
    static bool opens(const uint8_t* first);

    // Starts a packed stream whose first MAGIC_BYTES bytes arrived, for a
    // device whose plain stream is plain_bytes long.
    void start(const uint8_t* first, uint64_t plain_bytes);
    // Bits of the whole packed stream, header included: the header's until
    // the header is in.
    uint64_t total_bits() const;
    // Stores n bits of in from bit from, at bit at of the packed stream.
    void take(const uint8_t* in, size_t from, size_t n, uint64_t at);
    // The header names a length the device does not take.
    bool header_refused() const { return m_refused; }
    // Inflates the whole packed stream into image (the plain length); false,
    // with the reason, when it does not inflate to exactly that.
    bool unpack(uint8_t* image, std::string& error) const;

private:
    void read_header();

    std::vector<uint8_t> m_bytes;
    uint64_t m_plain_bytes = 0;
    uint64_t m_packed_bytes = 0;  // 0 until the header is in
    bool m_refused = false;
};
