// Certificate files (.cert) of a device with a secure device manager: the
// device's unique id and a challenge it made, which the device's owner
// signs to unlock the processor's debug access. Our own form, little-endian:
//   "ZCRT", a 32-bit version (1), 32-bit flags (0x1000000: unsigned, a
//   request), a 16-bit text length and the text ("unsigned HPS debug
//   certificate"), then three 32-bit-length blocks: the uid, the
//   challenge and the signature (empty in a request), and the CRC-32
//   (zlib's) of every byte before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PGMIO_CERT
{
    static constexpr uint32_t UNSIGNED = 0x1000000;
    static constexpr size_t MAX_BLOCK_BYTES = 4096;

    std::string text;
    uint32_t flags = 0;
    std::vector<uint8_t> uid, challenge, signature;

    // False, with the reason, for bytes that are no certificate.
    static bool parse(const uint8_t* data, size_t size, PGMIO_CERT& out, std::string& error);
    std::vector<uint8_t> build() const;
    // Writes the certificate of a uid and challenge at path (replaced
    // whole); false with the reason.
    static bool create_cert(const std::string& text, const std::string& path, const uint8_t* uid, size_t uid_size,
                            uint32_t flags, const uint8_t* challenge, size_t challenge_size, std::string& error);
};
