// Small helpers shared by the layer's sources (internal).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ASCII lower case.
std::string progdata_lower(const std::string& text);
// Hexadecimal digits, two a byte (the first digit the high nibble); empty
// for an odd count or a character that is no digit.
std::vector<uint8_t> progdata_hex_bytes(const std::string& digits);
// A 32-bit little-endian number.
uint32_t progdata_read32(const uint8_t* bytes);
// Writes the bytes beside path and renames them into place, so a failed
// write leaves no half file under the name; false when it failed, with
// `failure` (when given) "<path>: <cause>".
bool progdata_write_file_atomically(const std::string& path, const char* bytes, size_t size,
                                    bool private_file = false, std::string* failure = nullptr);

struct PGMIO_PACKET;
class PGM_BIT_ARRAY;
// Packets of the container framing shared by the layer's file kinds: a text
// closed by its one zero byte; a 32-bit bit count (not 0) and the bytes of
// that many bits. False with the fault in error.
bool progdata_packet_text(const PGMIO_PACKET& packet, std::string& text, std::string& error);
bool progdata_packet_bits(const PGMIO_PACKET& packet, PGM_BIT_ARRAY& bits, std::string& error);

class PGM_CHAIN_ELEMENT;
class PROGDATA_STATUS;
// The encrypted stream of the bytes ("ZENC", layout in pgmio_files.h) under
// the key and the element's initialisation vector; false with the fault
// posted (pgmio_sram_file_writer.cpp).
bool progdata_encrypt_stream(const PGM_CHAIN_ELEMENT& element, const std::vector<uint8_t>& key,
                             std::vector<uint8_t>& bytes, const PROGDATA_STATUS& status);

// Bytes as tabular text (.ttf): decimal numbers, comma-separated, 16 a
// line; every line but the last ends with "," (pgmio_sram_file_writer.cpp).
std::string progdata_ttf_text(const uint8_t* bytes, size_t size);

// The largest programming file the layer reads, unpacked.
constexpr uint64_t PROGDATA_MAX_FILE_BYTES = uint64_t(1) << 30;

class PROGDATA_STATUS;

// The data a pre-check just read from the file (PGMIO_POFIO_UTIL_EXPORT::
// precheck_pof), parsed as the kind, when the file is still the one checked:
// moved into out, once. False: the caller reads the file itself.
enum PGMIO_FILE_KIND : uint32_t;
class PGMIO_BITFIELD;
bool progdata_take_checked_file(const std::string& path, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out);

// Reads a programming file whole: a plain file as it is, a compressed
// container (templates.h) unpacked, at most PROGDATA_MAX_FILE_BYTES of it.
// A failure goes to status with the file's name.
bool progdata_read_programming_file(const std::string& path, std::vector<uint8_t>& image,
                                    const PROGDATA_STATUS& status);
