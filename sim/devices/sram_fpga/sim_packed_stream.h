// A configuration stream that arrives compressed or encrypted, as the
// converter writes it (layouts in platform/progdata/pgmio_files.h; integers
// little-endian):
//   compressed  "ZCMP", the 32-bit count of plain bytes, the 32-bit count of
//               packed bytes, then that many bytes of a zlib stream (RFC
//               1950) of the plain stream
//   encrypted   "ZENC", the 32-bit key length in bits, the 32-bit count of
//               clear bytes, the 16-byte initialisation vector, then the
//               clear bytes in AES-CBC with PKCS#7 padding; the clear bytes
//               are the plain stream or a compressed one
// The SRAM FPGA keeps the bytes as they arrive and unwraps them once they
// are all in, with the key it holds for an encrypted one. A stream that does
// not inflate (its Adler-32 is checked), does not decrypt with that key
// (padding) or does not unwrap to the device's stream length is refused, as
// a real device refuses a damaged or foreign bitstream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SIM_PACKED_STREAM
{
public:
    static constexpr size_t MAGIC_BYTES = 4;

    // Whether the first MAGIC_BYTES bytes of a stream open a wrapped one.
    static bool opens(const uint8_t* first);

    // Starts a wrapped stream whose first MAGIC_BYTES bytes arrived, for a
    // device whose plain stream is plain_bytes long.
    void start(const uint8_t* first, uint64_t plain_bytes);
    // Bits of the whole wrapped stream: the header's until the header is in.
    uint64_t total_bits() const;
    // Whether the header is in (total_bits is the whole stream's).
    bool header_read() const { return m_payload_bytes != 0; }
    // Stores n bits of in from bit from, at bit at of the wrapped stream.
    void take(const uint8_t* in, size_t from, size_t n, uint64_t at);
    // The header names a length the device does not take.
    bool header_refused() const { return m_refused; }
    // Unwraps the whole stream into image (the plain length), decrypting
    // with key (empty: the device holds none); false, with the reason, when
    // it does not unwrap to exactly that.
    bool unpack(uint8_t* image, const std::vector<uint8_t>& key, std::string& error) const;

private:
    void read_header();
    size_t header_bytes() const;
    bool encrypted() const;
    bool inflate(const uint8_t* packed, size_t size, uint8_t* image, std::string& error) const;
    bool unpack_clear(const std::vector<uint8_t>& clear, uint8_t* image, std::string& error) const;

    std::vector<uint8_t> m_bytes;
    uint64_t m_plain_bytes = 0;
    uint64_t m_payload_bytes = 0;  // 0 until the header is in
    bool m_refused = false;
};
