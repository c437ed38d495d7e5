// The signature section of a programming file: the configuration data signed
// with the key of a PEM file (OpenSSL), so a device or tool that holds the
// public key can tell the data is the signer's and unchanged.
//
// Layout (integers little-endian), 48 bytes plus the signature:
//   offset  size  field
//        0     4  magic "ZSIG"
//        4     2  version, 1
//        6     2  algorithm (PGMIO_SIGNATURE_ALGORITHM): the key's kind and
//                 the digest the signature is taken over
//        8     4  signature length in bytes, n (1 to 1024)
//       12    32  SHA-256 of the public key (its DER SubjectPublicKeyInfo),
//                 which names the key without giving it
//       44     n  the signature over the configuration data as OpenSSL makes
//                 it: for ECDSA the DER ECDSA-Sig-Value, for RSA the PKCS #1
//                 v1.5 signature block; `openssl dgst -sha256 -verify pub.pem
//                 -signature sig.der data.bin` (-sha384 for P-384) checks it
//   44 + n     4  the section's whole length, 48 + n, so that a reader finds
//                 a section appended to the data from the data's end
//
// Keys: ECDSA on P-256 (SHA-256) or P-384 (SHA-384) and RSA (SHA-256), from
// a PEM file that holds the private key unencrypted. A missing file, a
// public key alone, an encrypted key, another kind of key or a file that is
// no PEM key is refused with a text that names the file and the reason;
// no text of these functions holds key material.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum PGMIO_SIGNATURE_ALGORITHM : uint16_t
{
    PGMIO_SIGNATURE_ECDSA_P256_SHA256 = 1,
    PGMIO_SIGNATURE_ECDSA_P384_SHA384 = 2,
    PGMIO_SIGNATURE_RSA_SHA256 = 3,
};

constexpr uint16_t PGMIO_SIGNATURE_VERSION = 1;
constexpr size_t PGMIO_SIGNATURE_HEADER_BYTES = 44;
constexpr size_t PGMIO_SIGNATURE_TRAILER_BYTES = 4;
constexpr size_t PGMIO_SIGNATURE_MAX_BYTES = 1024;

// A section as read, not yet checked against any key.
struct PGMIO_SIGNATURE_SECTION
{
    PGMIO_SIGNATURE_ALGORITHM algorithm = PGMIO_SIGNATURE_ECDSA_P256_SHA256;
    std::array<uint8_t, 32> key_hash{};
    std::vector<uint8_t> signature;
};

// Signs the data with the PEM file's private key and gives the whole section.
bool pgmio_sign_configuration(const std::vector<uint8_t>& data, const std::string& pem_path,
                              std::vector<uint8_t>& signature_section, std::string& error);

// Reads a section that fills the bytes exactly; false, with the field that is
// wrong, otherwise.
bool pgmio_read_signature_section(const uint8_t* bytes, size_t size, PGMIO_SIGNATURE_SECTION& section,
                                  std::string& error);

// Checks the section against the data with the key of a PEM file (a public
// key, or a private key whose public half is taken): the key's hash, the
// algorithm of its kind and the signature itself.
bool pgmio_verify_configuration(const std::vector<uint8_t>& data, const std::vector<uint8_t>& signature_section,
                                const std::string& key_pem_path, std::string& error);

// A file's bytes with the section at their end: appends the section of the
// bytes as they are; strips it after it verified (the bytes unchanged on any
// failure, a file without section among them).
bool pgmio_append_signature(std::vector<uint8_t>& bytes, const std::string& pem_path, std::string& error);
bool pgmio_check_and_strip_signature(std::vector<uint8_t>& bytes, const std::string& key_pem_path,
                                     std::string& error);
