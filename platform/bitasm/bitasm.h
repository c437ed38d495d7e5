// Our stand-in for the suite's bitstream assembler (BITASM_MGR): it embeds a
// processor's boot loader and its firmware into an SRAM object file, writing
// a new SRAM object file beside the name and renaming it into place, and
// checks the integrity of what it wrote.
//
// It reads the boot loader (hexadecimal record files) through the common
// library's PGMIO_HEX_READER and the firmware archive (a zip of stored
// entries; a deflated one is refused with the archive reader's text) through
// PGM_COMMON_ZIP: this layer's one reach into the system (libtoolcommon), so
// each of these files is read one way only.
//
// What it writes: the input's packets as they stand (the container of
// platform/progdata/pgm_programming_data.h), without an earlier boot-loader
// or firmware packet, then
//   74  boot loader: 32-bit block count, then per block its start address,
//       its byte count and its bytes (the records' blocks in address order)
//   75  firmware: 32-bit flags (bit 0: swizzled, each byte's bit order
//       reversed as the configuration controller reads it), 32-bit byte
//       count, the bytes, then the CRC-32 (zip's) of the firmware's bytes as
//       the archive holds them
// then the CRC packet. The firmware is the archive's one entry whose name
// ends in ".rbf" (any case). Integers little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A message of the assembler: kind 0 information, 1 warning, 2 the error
// that refused the request.
struct BITASM_MSG
{
    int kind;
    std::string text;
};
constexpr int BITASM_MSG_INFO = 0;
constexpr int BITASM_MSG_WARNING = 1;
constexpr int BITASM_MSG_ERROR = 2;

// What a file's boot-loader and firmware packets hold.
struct BITASM_BLOCK
{
    uint32_t address = 0;
    std::vector<uint8_t> bytes;
};
struct BITASM_EMBEDDED
{
    std::vector<BITASM_BLOCK> boot_loader;  // empty: none
    bool has_firmware = false;
    bool swizzled = false;
    std::vector<uint8_t> firmware;  // as the packet holds it
    uint32_t firmware_crc = 0;      // of the bytes as the archive held them
};

class BITASM_MGR
{
public:
    // The boot loader's hexadecimal file into a copy of input written at
    // output: the error text, empty on success.
    static std::string embedded_bootloader_into_sof(std::string input, std::string output, std::string bootloader);
    // The firmware of the zip archive firmware into a copy of source written
    // at output; unswizzle: the archive's bytes are swizzled and are first
    // restored; swizzle: the packet's bytes are swizzled; threads: the
    // threads that swizzle (0: one per processor). True on success; the
    // messages of the run go to messages in their order (a failure's
    // reason as a warning).
    static bool embedded_rbf_into_sof(std::string source, std::string output, std::string firmware, bool swizzle,
                                      bool unswizzle, unsigned threads, std::vector<BITASM_MSG>& messages);
    // The integrity of an SRAM object file's image: its framing and CRC, the
    // container reader's checks, and the layout of its boot-loader and
    // firmware packets (the firmware's CRC included). The error text, empty
    // when whole; what the packets hold goes to out when given.
    static std::string check_bitstream_integrity(const uint8_t* data, size_t size, BITASM_EMBEDDED* out = nullptr);
    // The same over a file.
    static std::string check_bitstream_integrity(const std::string& sof, BITASM_EMBEDDED* out = nullptr);

    // Encryption-key files (.zek). Our own form, the one `openssl enc
    // -aes-256-cbc -pbkdf2 -md sha256` writes and reads: "Salted__", an
    // 8-byte salt, then AES-256-CBC (PKCS#7 padding) under the key and IV
    // that PBKDF2-HMAC-SHA256 of the pass phrase and salt gives (10000
    // rounds, 32 + 16 bytes). The plain text is the 32-byte key and a check
    // value, the first 16 bytes of the key's SHA-256, so a wrong pass phrase
    // gives no key even when its padding happens to look right.
    //
    // The key of a .zek file in a buffer of new[] the caller frees (size set);
    // null when the file cannot be read or the pass phrase is not its own.
    static uint8_t* get_zek_fuse_info(const std::string& path, const std::string& pass_phrase, size_t& size);
    // Writes key (ZEK_KEY_BYTES) as a .zek file under the pass phrase: the
    // error text, empty on success.
    static std::string write_zek_file(const std::string& path, const uint8_t* key, size_t size,
                                      const std::string& pass_phrase);
    // A password file's pass phrase: its first line without its line end;
    // false when the file cannot be read or holds none.
    static bool read_pass_phrase(const std::string& path, std::string& pass_phrase);
    static constexpr size_t ZEK_KEY_BYTES = 32;

    // Root-key files (.zky). Our own form, the one `openssl ec -pubout`
    // writes: the PEM public key ("-----BEGIN PUBLIC KEY-----") of the
    // owner's root key, an EC key on P-256 or P-384. What the device's
    // fuses keep of it is the SHA-384 of the key's DER form (its
    // SubjectPublicKeyInfo, `openssl pkey -pubin -outform DER`).
    //
    // That hash in a buffer of new[] the caller frees (size set to
    // ZKY_HASH_BYTES); null when the file cannot be read or holds no such
    // key.
    static uint8_t* get_zky_fuse_info(const std::string& path, size_t& size);
    static uint8_t* get_zky_fuse_info_from_text(const std::string& text, size_t& size);
    static constexpr size_t ZKY_HASH_BYTES = 48;
};
