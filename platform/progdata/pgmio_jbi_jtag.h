// STAPL byte code (JEDEC JESD71, the ".jbc" form): the image layout the
// engine's player reads, and the small helpers it uses.
//
// Header (32-bit big-endian words; d = 8 x version):
//   0       magic "JAM" and the version byte (0 or 1)
//   4, 8    version 1: action table, procedure table
//   4 + d   string table (NUL-terminated texts)
//   8 + d   note table (the layout of this programmer, see below)
//   16 + d  symbol table      20 + d  data section
//   24 + d  code section      28 + d  debug section (the code ends here)
//   40 + d  actions (v1)      44 + d  procedures (v1)
//   44 + 2d notes             48 + 2d symbols
// A version-1 header is 68 bytes, a version-0 header 52.
//
// The text form of a compressed block (a STAPL file's "@" values): each
// character carries six bits, least significant first, of the block's bytes
// in order: '0'-'9' 0 to 9, 'A'-'Z' 10 to 35, 'a'-'z' 36 to 61, '_' 62 and
// '@' 63. Bits left over after the last whole byte are zeros.
//
// Note table: one 8-byte entry per note, the string-table offsets of its
// key and of its value.
//
// Compressed Boolean arrays (symbol attribute 0x0E): at data section +
// value, the expanded length in bytes (a word), then runs: a control byte
// c < 0x80 copies the next c + 1 bytes; c >= 0x80 repeats the next byte
// (c - 0x80) + 2 times. The symbol's size is the block's length in bytes,
// its length word included. A block can't expand beyond
// PGMIO_JBI_MAX_EXPANSION times its length, which bounds what a reader
// allocates for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t PGMIO_JBI_MAGIC = 0x4A414D00;
constexpr unsigned PGMIO_JBI_V0_HEADER_BYTES = 52;
constexpr unsigned PGMIO_JBI_V1_HEADER_BYTES = 68;
constexpr uint32_t PGMIO_JBI_MAX_EXPANSION = 65;
constexpr unsigned PGMIO_JBI_NOTE_ENTRY_BYTES = 8;

// Symbol attribute bits.
enum PGMIO_JBI_ATTRIBUTE : uint8_t
{
    PGMIO_JBI_COMPRESSED = 0x02,
    PGMIO_JBI_INITIALISED = 0x04,
    PGMIO_JBI_ARRAY = 0x08,
    PGMIO_JBI_INTEGER = 0x10,
};

// Header words, by the offset of version 0 (add jbi_header_shift).
enum PGMIO_JBI_HEADER : unsigned
{
    PGMIO_JBI_STRINGS = 4,
    PGMIO_JBI_NOTE_TABLE = 8,
    PGMIO_JBI_SYMBOLS = 16,
    PGMIO_JBI_DATA = 20,
    PGMIO_JBI_CODE = 24,
    PGMIO_JBI_DEBUG = 28,
    PGMIO_JBI_N_ACTIONS = 40,
    PGMIO_JBI_N_PROCEDURES = 44,
};

// The big-endian word at buffer[0..3], and its four bytes.
uint32_t jbi_get_dword(const uint8_t* buffer);
void jbi_make_dword(uint8_t* buffer, uint32_t value);
// Decimal text: leading blanks and a sign allowed, stops at the first
// non-digit (0 for none).
long jbi_atol(const char* text);
// buffer holds at least 21 characters (any long and its end).
void jbi_ltoa(char* buffer, long number);
long jbi_strlen(const char* text);
// 0 when equal without regard to case.
int jbi_stricmp(const char* left, const char* right);
// Copies at most count - 1 characters and always ends the copy.
void jbi_strncpy(char* destination, const char* source, long count);

class PGMIO_JBI_JTAG
{
public:
    // Expands a compressed block (its length word first, in_length bytes in
    // all) into out: out_length bytes, or -1 when the block does not decode
    // exactly to them (a run cut short or past out_length, bytes left over).
    // This is the tree's own run-length coding, not the compression other
    // STAPL writers use.
    static long jbi_uncompress(const uint8_t* in, long in_length, uint8_t* out, long out_length, int version);
    // The compression above: the block for data.
    static std::vector<uint8_t> jbi_compress(const std::vector<uint8_t>& data);
    // The text form of a block and back (false for a character outside the
    // alphabet or a set bit left over).
    static std::string aca_encode(const std::vector<uint8_t>& block);
    static bool aca_decode(const std::string& text, std::vector<uint8_t>& block);
    // The names of a version-1 image's actions in table order (none for a
    // version-0 image or a table that lies outside the image).
    static std::vector<std::string> action_names(const uint8_t* program, long program_size);
    // The value of the note whose key equals key (without regard to case),
    // at most length - 1 characters: 0; 4 when there is none; 2 when the
    // image's header or note table lies outside it. *offset, when given,
    // receives the index of the note found.
    static int jbi_get_note(const uint8_t* program, long program_size, long* offset, const char* key, char* value,
                            int length);
};

// The shift of a version-0 header offset for a version (0 or 1).
constexpr unsigned jbi_header_shift(unsigned offset, unsigned version)
{
    return offset + 8 * version;
}
// The count of notes and of symbols move by twice the shift.
constexpr unsigned jbi_note_count_offset(unsigned version) { return 44 + 16 * version; }
constexpr unsigned jbi_symbol_count_offset(unsigned version) { return 48 + 16 * version; }
