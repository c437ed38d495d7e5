// Tool common library (libtoolcommon): the utilities every tool of the suite
// calls. Number and text conversions, string splitting and cleaning, CRCs
// and digests, the STAPL CRC stream filters, paths, files and folders,
// versions, clocks, random numbers, worker-thread slots and compression.
//
// Conventions of the whole interface:
// - DWORD is unsigned 32 bits, QWORD unsigned 64 bits. DWORD(-1) given as a
//   size or count means "derived from the data" or "no limit".
// - Buffers handed out (byte arrays, file contents, digests) are allocated
//   with new[] and belong to the caller, who frees them with delete[].
// - Bit n of a byte buffer is bit (n mod 8) of byte n / 8, bit 0 the least
//   significant, unless a bit-order flag says otherwise.
// - A conversion that takes an optional validity flag (bool* ok) reports an
//   invalid input through it; with a null flag the caller promises a valid
//   input, and an invalid one is an internal error.
// - A broken precondition is reported through MSG_INTERNAL_ERROR::report with
//   the module tag "PGM_COMMON" and does not return. Ordinary failures are
//   results: false, null, an empty text or a default value.
// Texts and lists are taken by value: each function works on its own copy.
//
// The stream key of kind-1 files is the setting "PGM_COMMON_STREAM_KEY"
// when it holds exactly 16 characters, else the library's built-in key;
// files must be read with the key they were written with.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

typedef uint8_t BYTE;
typedef uint32_t DWORD;
typedef uint64_t QWORD;

typedef std::vector<std::string> PGM_STRING_LIST;
typedef std::vector<PGM_STRING_LIST> PGM_STRING_GROUPS;
typedef std::vector<std::vector<DWORD>> PGM_DWORD_GROUPS;

// Reflected CCITT table (polynomial 0x8408): entry i is i after eight
// reflected steps. Entry 1 is 0x1189, entry 128 is 0x8408.
extern const unsigned short PGM_SOF_FILE_CRC_8408_TABLE[256];
// The same rule for the reflected polynomial 0x88010000 (x^32 + x^15 + x^4 + 1).
extern const DWORD FBGEN_CRC32_88010000_LOOKUP_TABLE[256];

// Digest sizes accepted by PGM_COMMON::get_block_sha.
constexpr DWORD PGM_SHA256_SIZE = 32;
constexpr DWORD PGM_SHA384_SIZE = 48;
constexpr DWORD PGM_SHA512_SIZE = 64;

// Largest input of PGM_COMMON::zlib_compress: above it the capacity
// (size x 125 + 99) / 100 no longer fits 32 bits.
constexpr DWORD PGM_ZLIB_COMPRESS_MAX_SIZE = 34359737;

// ---------------------------------------------------------------------------
// Argument parser, hexadecimal record and MIF readers, zip archives and the
// indented text tree. The memory, ICD and DAT readers, the text tree's
// functions and the report mail are members of PGM_COMMON (at its end).
// ---------------------------------------------------------------------------
#include "filepaths.h"

#include <algorithm>
#include <utility>

// Internal-error report of the inline code below (module tag "PGM_COMMON").
[[noreturn]] void pgm_common_export_internal_error(const char* condition, const char* file, int line);

// ------------------------------------------------------------ argument parser

// Kinds of argument: a bool, an int or a std::string variable.
enum PGM_COMMON_CMD_ARG_TYPE : uint32_t
{
    PGM_COMMON_CMD_ARG_FLAG = 0,
    PGM_COMMON_CMD_ARG_INTEGER = 1,
    PGM_COMMON_CMD_ARG_STRING = 2,
    PGM_COMMON_CMD_ARG_MAX = 3
};

// "FLAG", "INTEGER", "STRING".
extern const char* const PGM_COMMON_CMD_ARG_NAMES[PGM_COMMON_CMD_ARG_MAX];

// One argument of a caller's table; ptr points at the caller's variable of
// the kind's type and is never null.
struct PGM_COMMON_CMD_ARG_STRUCT
{
    std::string name;  // matched without regard to case, written without dashes
    PGM_COMMON_CMD_ARG_TYPE type;
    void* ptr;
    bool upper_case;   // a STRING value is stored upper-cased
    bool hidden;       // left out of the help lists
    std::string help;
};

// One usage line of the help page; text is printed as a format without arguments.
struct PGM_COMMON_CMD_HELP_STRUCT
{
    DWORD indent;
    const char* text;
};

enum PGM_COMMON_MSG_TYPE
{
    PGM_COMMON_MSG_NORMAL = 0,
    PGM_COMMON_MSG_WARNING = 1,
    PGM_COMMON_MSG_DEBUG = 2,
    PGM_COMMON_MSG_ERROR = 3,
    PGM_COMMON_MSG_INFO = 4
};

// Written once per indent level: three blanks.
extern const char* const PGM_COMMON_MSG_PRINT_THREE_SPACE;

class PGM_COMMON_MSG
{
public:
    // One line on standard output: the kind's colour code, the indent, the
    // prefix ("Warning: ", "Debug: ", "Error: "), the text, the closing code
    // and a line break; flushed.
    static void print_msg(PGM_COMMON_MSG_TYPE type, DWORD indent, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};

// Arguments --name and --name=value (any number of leading dashes). Result
// codes: 0 success, 2 not supported, 3 given twice, 4 a table entry uses a
// built-in name, 5 wrong form, 6 an INTEGER value that is not a number.
// Built-in arguments of the argv form: --unhide_all_arg (shows hidden
// entries) and --ini=<name>=<value> (sets a named setting; may repeat).
class PGM_COMMON_CMD
{
public:
    // argv with the program name first. filepaths must be empty; it
    // receives the words without a leading dash. applied receives the names
    // of the caller's arguments applied.
    static DWORD parse_argument(int argc, const char* const* argv, DWORD arg_count, PGM_COMMON_CMD_ARG_STRUCT* arg_list,
                                PGM_STRING_LIST& filepaths, PGM_STRING_LIST* applied = nullptr);
    // The same over words without a program name and without built-ins.
    static DWORD parse_argument(PGM_STRING_LIST arguments, DWORD arg_count, PGM_COMMON_CMD_ARG_STRUCT* arg_list,
                                PGM_STRING_LIST& filepaths, PGM_STRING_LIST* applied = nullptr);
    // Words after the program name that begin with "-" and name an entry go
    // to matched, all others to others.
    static void split_arg(int argc, const char* const* argv, DWORD arg_count, const PGM_COMMON_CMD_ARG_STRUCT* arg_list,
                          PGM_STRING_LIST& others, PGM_STRING_LIST& matched);
    // Applies one word (without its dashes); afterwards it holds only the name.
    static DWORD update_argument(std::vector<bool>& check_list, std::string& argument, DWORD arg_count,
                                 PGM_COMMON_CMD_ARG_STRUCT* arg_list, bool& ini_applied);
    static DWORD update_integer_argument(std::string value, PGM_COMMON_CMD_ARG_STRUCT* arg_list, DWORD arg_index);
    static DWORD check_duplicated_arg(std::vector<bool>& check_list, std::string type_name, std::string name,
                                      DWORD arg_index);
    static void prepare_check_list(DWORD arg_count, std::vector<bool>& check_list);
    // "TRUE"/"FALSE", the number, or the text.
    static std::string print_arg_value(const PGM_COMMON_CMD_ARG_STRUCT* arg_list, DWORD arg_index);
    static void print_help(bool after_parse, DWORD arg_count, const PGM_COMMON_CMD_ARG_STRUCT* arg_list,
                           const PGM_STRING_LIST& filepaths, DWORD help_count, const PGM_COMMON_CMD_HELP_STRUCT* help_list);
    // Checks a table: valid kinds, variables set, no name twice.
    static void unit_test(DWORD arg_count, const PGM_COMMON_CMD_ARG_STRUCT* arg_list);
};

// ------------------------------------------------------------ hexadecimal record and MIF readers

// One block of contiguous data: byte i lies at base_address + start_address
// + i. end_address is start_address + size - 1 and may pass 0xFFFF by up to
// one record when the block runs to the end of its 64 KiB window.
struct PGMIO_HEX
{
    DWORD start_address;
    DWORD end_address;
    DWORD base_address;
    BYTE* data;  // new[], end_address - start_address + 1 bytes
};

typedef std::vector<PGMIO_HEX*> PGMIO_HEX_LIST;

// Reader of I32HEX files (data, end-of-file, extended segment and extended
// linear address records; start-address records are skipped). The caller
// assigns the path, sets the fields (flash depth in bytes, 0: no depth
// warning), reads once and then owns the blocks of m_hex_list: each block's
// data (delete[]) and the block (delete). The reader deletes the list object.
//
// A read fails (false, one message) for a file that is missing or cannot
// be read ("Can't save or open file"), a line of more than 1023 characters
// or a file that ends without its end-of-file record ("not a valid
// Hexadecimal File"), a record that does not split into its fields, holds a
// character that is not a hexadecimal digit, has a wrong checksum or an
// unknown type ("Checksum on line N"), and blocks that overlap, including
// two at the same address. Blocks closed before a failure stay in the list.
class PGMIO_HEX_READER : public FIO_PATH
{
public:
    using FIO_PATH::operator=;
    PGMIO_HEX_READER() = default;
    ~PGMIO_HEX_READER();
    PGMIO_HEX_READER(const PGMIO_HEX_READER&) = delete;
    PGMIO_HEX_READER& operator=(const PGMIO_HEX_READER&) = delete;

    // reverse_bits stores every data byte bit-reversed; as_warning posts the
    // failure message as a warning instead of showing it.
    bool read_hex_file(bool reverse_bits, bool as_warning);
    // Removes every blank, tab, line feed and return character.
    void remove_extra_chars(std::string& line);
    // Splits one record line; false when it does not have the fields.
    bool parse_hex_string(std::string* current_string, std::string* number_of_string, std::string* address_string,
                          std::string* type_string, std::string* data_string, std::string* checksum_string);
    // Converts count digit pairs from the front of data_string into out,
    // consuming them; adds each byte to m_checksum and count to
    // m_current_address.
    unsigned int interpret_hex_line(std::string& data_string, unsigned int count, unsigned char* out,
                                    bool reverse_bits);

    PGMIO_HEX_LIST* m_hex_list = nullptr;
    DWORD m_base_address = 0;
    DWORD m_current_address = 0;
    DWORD m_checksum = 0;
    DWORD m_flash_depth = 0;
};

// The byte with its bit order reversed (0x01 gives 0x80).
unsigned char reverse(unsigned char byte);

// Reader of Memory Initialization Files into a bit buffer: word w fills
// bits w x word size upwards, least significant bit first. Words of signed
// decimal files are sign-extended to the word size.
class PGMIO_MIF_READER : public FIO_PATH
{
public:
    using FIO_PATH::operator=;
    PGMIO_MIF_READER();
    ~PGMIO_MIF_READER();
    PGMIO_MIF_READER(const PGMIO_MIF_READER&) = delete;
    PGMIO_MIF_READER& operator=(const PGMIO_MIF_READER&) = delete;

    // True when the file reads and every word holds only digits of its radix.
    bool can_read_mif_file(bool as_warning);
    // Fills m_data, m_byte_size and m_bit_size; warns when the content is
    // deeper or shallower than a set m_flash_depth.
    bool read_mif_file();

    DWORD m_byte_size;
    DWORD m_bit_size;
    BYTE* m_data;  // owned by the reader
    DWORD m_flash_depth;
};

// ------------------------------------------------------------ zip archives

// One archive entry. The entry owns its data (new[]).
class PGM_COMMON_ZIP_FILE
{
public:
    // An entry to be filled by PGM_COMMON_ZIP::get_file: set the name only.
    PGM_COMMON_ZIP_FILE() = default;
    // Copies size (above 0) bytes of data.
    PGM_COMMON_ZIP_FILE(std::string t1, DWORD t2, const BYTE* t3, uint16_t t4, uint16_t t5)
        : filename(std::move(t1)), size(t2), mod_time(t4), mod_date(t5)
    {
        if (!(t2 > 0 && t3 != nullptr))
            pgm_common_export_internal_error("t2 > 0 && t3 != NULL", __FILE_NAME__, __LINE__);
        data = new BYTE[t2];
        std::copy(t3, t3 + t2, data);
    }
    ~PGM_COMMON_ZIP_FILE() { delete[] data; }
    PGM_COMMON_ZIP_FILE(const PGM_COMMON_ZIP_FILE&) = delete;
    PGM_COMMON_ZIP_FILE& operator=(const PGM_COMMON_ZIP_FILE&) = delete;

    std::string filename;
    DWORD size = 0;
    BYTE* data = nullptr;
    uint16_t mod_time = 0;  // hour x 2048 + minute x 32 + second / 2
    uint16_t mod_date = 0;  // (year - 1980) x 512 + month x 32 + day
};

typedef std::vector<PGM_COMMON_ZIP_FILE*> PGM_COMMON_ZIP_FILE_LIST;

struct PGM_COMMON_ZIP_LOCAL_FILE;
struct PGM_COMMON_ZIP_CENTRAL_DIRECTORY;
struct PGM_COMMON_ZIP_ARCHIVE_EXTRA_DATA_RECORD;
struct PGM_COMMON_ZIP_DIGITAL_SIGNATURE;
struct PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_RECORD;
struct PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR;
struct PGM_COMMON_ZIP_END_OF_CENTRAL_DIRECTORY_RECORD;

// Zip archives of stored (uncompressed, unencrypted) entries. Failures come
// back as a text, empty on success. Entry names read from an archive have
// their back slashes turned into "/" and runs of "/" collapsed; folder
// entries (names ending in "/") are left out and empty files come out as
// entries of size 0.
//
// The writer writes no zip64 records: it refuses more than 65,535 entries,
// names longer than 65,535 bytes and archives of 4 GiB or more. It writes
// the new archive into a temporary file beside the output and renames it
// into place, so a failed write leaves an existing archive as it was; with
// append set, an existing archive that cannot be read is left alone and
// nothing is written.
class PGM_COMMON_ZIP
{
public:
    // Appends the archive's entries, in archive order; nothing on failure.
    static std::string get_files(std::string zip_file, PGM_COMMON_ZIP_FILE_LIST& files);
    // Fills size and data of the entry named by file.filename (normalised in
    // place); the entry must be fresh (name set, size 0, no data).
    static std::string get_file(std::string zip_file, PGM_COMMON_ZIP_FILE& file);
    // Writes the entries (after the kept entries of an existing archive with
    // append; existing entries of a new entry's name are replaced). With
    // delete_after the caller's entries are freed and the list emptied.
    // The output must end in ".zip".
    static std::string add_files(PGM_COMMON_ZIP_FILE_LIST& files, std::string output, bool append, bool delete_after);
    // One entry per named file, named as given, with the file's modification
    // time (local time).
    static std::string add_files(PGM_STRING_LIST filenames, std::string output, bool append);
    // Frees the entries from the back to the front and empties the list.
    static void delete_files(PGM_COMMON_ZIP_FILE_LIST& files);

    // Record writers: each appends its record; the local header's writer
    // also appends the name and the data and returns the CRC-32.
    static DWORD write_local_file_header(const PGM_COMMON_ZIP_FILE* file, std::vector<unsigned char>& bytes);
    static DWORD write_central_directory(const PGM_COMMON_ZIP_FILE* file, std::vector<unsigned char>& bytes,
                                         DWORD offset, DWORD crc32);
    static void write_end_of_central_directory_record(std::vector<unsigned char>& bytes, DWORD count,
                                                      DWORD cd_offset, DWORD cd_size);

private:
    static bool get_local_file_header(const BYTE* zip, DWORD zip_size, DWORD& offset, std::string& failed_reason,
                                      PGM_COMMON_ZIP_LOCAL_FILE* local_file);
    static bool get_archive_extra_data_record(const BYTE* zip, DWORD zip_size, DWORD& offset,
                                              std::string& failed_reason,
                                              PGM_COMMON_ZIP_ARCHIVE_EXTRA_DATA_RECORD* archive);
    static bool get_central_directory(const BYTE* zip, DWORD zip_size, DWORD& offset, std::string& failed_reason,
                                      PGM_COMMON_ZIP_CENTRAL_DIRECTORY* cd);
    static bool get_digital_signature(const BYTE* zip, DWORD zip_size, DWORD& offset, std::string& failed_reason,
                                      PGM_COMMON_ZIP_DIGITAL_SIGNATURE* sng);
    static bool get_zip64_end_of_central_directory_record(const BYTE* zip, DWORD zip_size, DWORD& offset,
                                                          std::string& failed_reason,
                                                          PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_RECORD* record);
    static bool get_zip64_end_of_central_directory_locator(const BYTE* zip, DWORD zip_size, DWORD& offset,
                                                           std::string& failed_reason,
                                                           PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR* locator);
    static bool get_end_of_central_directory_record(const BYTE* zip, DWORD zip_size, DWORD& offset,
                                                    std::string& failed_reason,
                                                    PGM_COMMON_ZIP_END_OF_CENTRAL_DIRECTORY_RECORD* record);
};

// Reads size bytes at offset of a buffer of total bytes into destination
// and moves the offset on; false (nothing changed) past the end.
bool copy(BYTE* destination, DWORD size, const BYTE* source, DWORD& offset, DWORD total);

// ------------------------------------------------------------ indented text tree

// A node of an indented text tree: a field (name and value) or a nested
// node (name and children); the root has neither name nor value. A node
// does not release its children: the tree's owner releases every node.
class PGM_PROTOBUF
{
public:
    // A root.
    PGM_PROTOBUF() = default;
    // A field or nested node under parent; the caller appends it to
    // parent->childs.
    PGM_PROTOBUF(std::string name_, std::string value_, PGM_PROTOBUF* parent_)
        : name(std::move(name_)), value(std::move(value_)), parent(parent_)
    {
        if (name.empty())
            pgm_common_export_internal_error("!name.empty()", __FILE_NAME__, __LINE__);
        if (parent == nullptr)
            pgm_common_export_internal_error("parent != NULL", __FILE_NAME__, __LINE__);
    }

    std::string name;
    std::string value;
    std::vector<PGM_PROTOBUF*> childs;
    PGM_PROTOBUF* parent = nullptr;
};

typedef std::vector<PGM_PROTOBUF*> PGM_PROTOBUF_LIST;

class PGM_COMMON
{
public:
    // ------------------------------------------------------------ comparisons

    // Equal texts; case_sensitive false ignores ASCII case.
    static bool compare_string(std::string string1, std::string string2, bool case_sensitive);
    // True when string equals one of strings. The list must not be empty and
    // may hold one empty text before the match.
    static bool compare_strings(std::string string, PGM_STRING_LIST strings, bool case_sensitive);
    // value / unit rounded up; unit must not be 0.
    static DWORD n_units(DWORD value, DWORD unit);

    // ------------------------------------------------------------ number texts

    // The plain number text: an optional "-", then decimal digits, "0x" and
    // at most 16 hexadecimal digits, or "b" and at most 64 binary digits;
    // nothing trimmed. With allow_shift, "left << right" (at least five
    // characters). Empty, "-", "0x" and "b" give the default value.
    static QWORD convert_string_to_qword(std::string string, bool no_empty = false, bool* ok = nullptr,
                                         const QWORD* default_value = nullptr, bool allow_shift = false);
    // The low 32 bits of the qword conversion; no range check.
    static DWORD convert_string_to_dword(std::string string, bool no_empty = false, bool* ok = nullptr,
                                         const DWORD* default_value = nullptr, bool allow_shift = false);
    static int convert_string_to_integer(std::string string, bool no_empty = false, bool* ok = nullptr,
                                         const int* default_value = nullptr, bool allow_shift = false);
    // An OR of terms separated by "|", each a plain number text or two joined
    // by shift_word ("0x10 | 1 << 3" is 0x18). A shift of max_bit_size or
    // more is invalid; max_bit_size lies in 1 to 63.
    static QWORD convert_string_to_special_qword(std::string string, std::string shift_word, bool no_empty,
                                                 bool* ok, DWORD max_bit_size);
    static DWORD convert_string_to_special_dword(std::string string, std::string shift_word, bool no_empty = false,
                                                 bool* ok = nullptr);
    // A plain number text or a sized literal: size, "'b", "'d" or "'h",
    // digits ("?" reads as 0). False with the error text on failure.
    static bool convert_scientific_string_to_qword(std::string string, QWORD& value, std::string& error);

    // ------------------------------------------------------------ texts and byte arrays

    // Binary digits to bits; bit_size receives the text's length.
    static BYTE* convert_binary_string_to_byte_array(std::string string, DWORD& bit_size, bool lsb_first);
    // Hex string order: the text is the array as a little-endian number, most
    // significant byte first ("0A0B0C" is 0C 0B 0A). limit_byte_size
    // DWORD(-1) derives the size from the text. Null for an empty text with
    // a derived size, or for an invalid digit when ok is given.
    static BYTE* convert_hex_string_to_byte_array(std::string hex_string, DWORD limit_byte_size = DWORD(-1),
                                                  DWORD* byte_size = nullptr, bool no_empty = false,
                                                  bool* ok = nullptr);
    // Standard hex string order: the first two digits are byte 0; the text
    // must have an even length.
    static BYTE* convert_standard_hex_string_to_byte_array(std::string hex_string,
                                                           DWORD limit_byte_size = DWORD(-1),
                                                           DWORD* byte_size = nullptr, bool no_empty = false,
                                                           bool* ok = nullptr);

    // The last count of the value's upper-case hexadecimal digits (count 1 to
    // 16, or 1 to 8 for a dword), "0x" in front with add_prefix.
    static std::string convert_qword_to_hex_string(QWORD value, DWORD count, bool add_prefix);
    static std::string convert_dword_to_hex_string(DWORD value, DWORD count, bool add_prefix);
    static std::string convert_byte_array_to_hex_string(const BYTE* value, DWORD count, bool upper_case,
                                                        bool add_prefix);
    static std::string convert_byte_array_to_standard_hex_string(const BYTE* value, DWORD count, bool upper_case,
                                                                 bool add_prefix);
    static std::string convert_qword_to_string(QWORD value);
    // Decimal text padded with blanks to the width of max (in front unless
    // pad_right); DWORD(-1) reads "-1".
    static std::string convert_dword_to_string(DWORD value, DWORD max, bool pad_right);
    // The bytes before the first zero byte; every byte after it must be zero.
    static std::string get_null_termination_string(const BYTE* data, DWORD size);

    // ------------------------------------------------------------ strings

    // Splits at every non-overlapping split text. trim trims the text and
    // the parts; keep_empty keeps empty parts; max_count (2 or more, or
    // DWORD(-1)) caps the number of parts; blanks and tabs next to each of
    // tokens go first; suffix is appended to each non-empty part a separator
    // ended; remove_carriage_return turns CR LF into LF when split is "\n".
    static PGM_STRING_LIST split_string(std::string string, std::string split, bool trim, bool keep_empty,
                                        DWORD max_count, PGM_STRING_LIST tokens, std::string suffix,
                                        bool remove_carriage_return);
    // The same, trimming the remaining text after each cut.
    static PGM_STRING_LIST backup_split_string(std::string string, std::string split, bool trim, bool keep_empty,
                                               DWORD max_count, PGM_STRING_LIST tokens, std::string suffix,
                                               bool remove_carriage_return);
    // "(a, b), (c, d)" to groups of words; group_size DWORD(-1) allows any count.
    static PGM_STRING_GROUPS get_string_groups(std::string string, DWORD group_size);
    static PGM_DWORD_GROUPS get_dword_groups(std::string string, DWORD group_size);
    // Cuts each comment marker and what follows, then trims.
    static std::string get_rid_header_and_trailer_white_space_and_comment(std::string string,
                                                                          PGM_STRING_LIST comments);
    // The same, then removes every blank, tab, CR and LF.
    static std::string get_rid_white_space_and_comment(std::string string, PGM_STRING_LIST comments);
    static std::string get_rid_carriage_return(std::string string);
    // Replaces every keyword group "__@key@__default__!key!__" of key by value;
    // verbose reports each replacement of a group that is not silent
    // ("!___" closing) on standard output.
    static void replacement_default_value(std::string& string, std::string key, std::string value, bool verbose);
    // Applies "key=value|key=value" and turns every group left into its default.
    static void replacement_default_value(std::string& string, std::string replacements, bool verbose);
    // Positions of the next keyword group's four markers from from on
    // (std::string::npos when missing) and its closing marker's length.
    static void replacement_default_value_get_keyword_index(std::string string, size_t& open_start,
                                                            size_t& open_end, size_t& close_start,
                                                            size_t& close_end, size_t& close_size, size_t from);
    // Position of the first "*" or "?" (first), or the larger of the two
    // first positions (!first); std::string::npos without a wildcard.
    static size_t find_wildcard(std::string string, bool first);
    static bool is_wildcard(std::string string);

    // ------------------------------------------------------------ extensions and paths

    // Pointer into path at the '.' that starts the extension of its last
    // component ("/" or "\\" end a component); null for a null or empty
    // path and when the last component has no dot.
    static const char* get_extension(const char* path);
    // filename with its ending src_extension replaced by des_extension; the
    // empty text when filename does not end with it or is no longer than it.
    static std::string change_extension(std::string filename, std::string src_extension,
                                        std::string des_extension);
    // 1 << index of the first entry (each beginning with ".", at most 64)
    // that path ends with, case-sensitively; 0 when none does or path has no
    // extension. An empty list gives 1 for a path without an extension.
    static QWORD match_extension(std::string path, PGM_STRING_LIST extension);
    // Both paths have the same extension, case-sensitively.
    static bool match_file_extension(std::string path1, std::string path2);
    // filepath ends with "." + extension (given without its dot), any case,
    // and is longer than that.
    static bool check_extension(std::string filepath, std::string extension);
    // Back slashes to slashes, runs of slashes to one.
    static void change_folder_slash(std::string& path);
    // Also drops each "/.." with the folder before it. A "/.." with no
    // folder before it: at the start of the path it stays at the root
    // ("/../x" is "/x"); after the first folder of a relative path both go
    // ("a/../b" is "b").
    static void remove_backward_folder(std::string& path);
    static std::string get_filename(std::string path);
    // folder: the text before the last "/" ("/" for a file at the root);
    // filename: the text after it.
    static void get_folder_and_filename(std::string filepath, std::string& folder, std::string& filename);
    // The folder of the running program.
    static std::string pgm_get_bin_directory();
    // Creates the folders on the way to path (only prefixes ending with "/")
    // and returns the absolute, slash-normalised path; empty for an empty path.
    static std::string create_folder(std::string path);

    // ------------------------------------------------------------ searches ("*" and "?")

    // Names (without folder) matching the path's last component; without a
    // wildcard the path's file name, unchecked.
    static PGM_STRING_LIST find_filenames(std::string filepath);
    // Existing folders matching a path with wildcards at any level, each
    // ending with "/"; without a wildcard the path itself with "/" added.
    // A level that matches nothing gives the empty list.
    static PGM_STRING_LIST find_folders(std::string path);
    // Files matching a path with wildcards in its folder and file parts;
    // with include_folders, matching folders too, ending with "/". A folder
    // part that matches no folder gives the empty list.
    static PGM_STRING_LIST find_files(std::string filepath, bool include_folders);
    // Appends the matches to list; true when it appended any.
    static bool find_files(std::string filepath, PGM_STRING_LIST& list, bool include_folders);

    // ------------------------------------------------------------ reading and writing files

    // The lines of a text file, without line breaks. kind 0 reads plain and
    // compressed files, 1 keyed compressed files (the library's stream key),
    // 2 sealed files; any other kind reads like 0. False when the file is
    // missing, empty (unless allow_empty_file) or cannot be read.
    static bool pgm_open_input_file(std::string filepath, PGM_STRING_LIST& lines, BYTE kind, bool allow_empty_file,
                                    bool keep_empty_lines);
    // The whole file, decompressed when it was written compressed, in a new
    // buffer of size + 1 bytes whose last byte is 0. Null with size 0 when
    // the file is missing, empty, unreadable, its compressed data is
    // damaged or unpacks to nothing, or (with the error "File ... is too
    // large") it unpacks to more than 512 MiB.
    static BYTE* pgm_open_input_bin_file(std::string filepath, DWORD& size);
    // The data as lines of upper-case hexadecimal digits, byte_per_line bytes
    // each, the last byte of a line leftmost; the first line carries
    // "\t// " and the comment when there is one.
    static void print_dat_file(FILE* output, const BYTE* data, DWORD data_byte_size, DWORD byte_per_line,
                               std::string comment);
    // The same into a file, overwritten or appended to.
    static void print_dat_file(std::string filepath, const BYTE* data, DWORD data_byte_size, DWORD byte_per_line,
                               std::string comment, bool overwrite);
    // row lines of col bit characters; each row starts at the next multiple
    // of row_alignment (at least 1) after the previous one.
    static void print_bin_text_file(std::string filepath, const BYTE* data, DWORD data_byte_size, DWORD row,
                                    DWORD col, bool first_row_first, bool first_bit_left, DWORD row_alignment);

    // ------------------------------------------------------------ programmer parts list

    // Check modes of the path functions: 0 the file must exist (else an
    // internal error "<path> does not exist"), 1 it may be missing (the
    // result is then empty), 2 or more no check. The program folder is
    // gen_get_module_path(), or the folder of pgm_common_test_set_program_folder.
    // The program folder, "/" and the file name.
    static std::string pgm_get_bin_pgm_parts(BYTE check_mode, std::string file_name);
    // The device-information folder: the device database root and
    // "/programmer/"; it must exist.
    static std::string pgm_get_common_programmer();
    // The device-information folder and "pgm_parts.txt".
    static std::string pgm_get_devinfo_prog_pgm_parts(BYTE check_mode);
    // The path of "pgm_parts.txt": with devinfo_first the device-information
    // folder, else the program folder, falling back to the other one, which
    // must then hold it.
    static std::string pgm_try_get_pgm_parts(bool devinfo_first);
    // The unshipped data root and "/devinfo/programmer/"; with check it must exist.
    static std::string pgm_get_unshipped_programmer(bool check);
    // The parts list, whole, in a new array (delete[]) of size + 1 bytes.
    // "pgm_parts.patch" in the program folder (a scrambled file of file mode
    // 1 and keyword PGM_COMMON_DATA_FILE_KEYWORD) stands in for the given
    // list when present. A text list must end with its signature line
    // "# Signature: " + 16 characters + LF over the content before it (the
    // format of pgm_parts_signature); the timed guarded switch
    // PGMIO_UNCHECKED_PARTS_LIST skips that check. A damaged or missing list
    // is an internal error.
    static BYTE* read_pgm_parts(std::string filepath, DWORD& size);
    // The 16 signature characters of a list's content (at least 2 bytes).
    static std::string pgm_parts_signature(const BYTE* content, DWORD size);
    // Query of "zentrel_patch_log.txt" in the program folder (dot puts a "."
    // before the keyword). index, read as a signed 32-bit value: -3 a line
    // equals the keyword, -2 the same in any case, -1 no line holds it, 0 or
    // more a line holds it first at that index; with value, the match_number-th
    // such line (from 0) gives the rest of its line after the keyword. False
    // without a log.
    static bool check_patch_log(std::string keyword, QWORD index, bool dot, std::string* value, DWORD match_number);

    // ------------------------------------------------------------ CRCs and digests

    // Reflected table-driven CRC-16 of whole bytes (table null: the 0x8408
    // table); invert gives the one's complement.
    static unsigned short calculate_sof_crc16(const BYTE* base_address, DWORD size, unsigned short initial_value,
                                              bool invert, const unsigned short* table = nullptr);
    // Reflected CRC-16 of bit_count bits from start_bit, least significant
    // bit of each byte first; the polynomial in reflected form (0xA001).
    static unsigned short calculate_crc16(const BYTE* base_address, DWORD start_bit, DWORD bit_count,
                                          unsigned short initial_value, unsigned short polynomial);
    // Reflected CRC-32 of a bit range, no final inversion; msb_first takes
    // each byte's bits from bit 7 down; allow_table permits the table path
    // of polynomial 0x88010000. A null buffer reads as zero bits except on
    // that table path.
    static DWORD lsb_calculate_crc32(const BYTE* base_address, DWORD start_bit, DWORD bit_count,
                                     DWORD initial_value, DWORD polynomial, bool msb_first, bool allow_table);
    // Shift-left CRC-32, polynomial in normal form, no final inversion.
    static DWORD msb_calculate_crc32(const BYTE* base_address, DWORD start_bit, DWORD bit_count,
                                     DWORD initial_value, DWORD polynomial, bool msb_first);
    // SHA-2 digests in new arrays of 32, 48 and 64 bytes.
    static BYTE* get_block_sha256(const BYTE* data, DWORD size);
    static BYTE* get_block_sha384(const BYTE* data, DWORD size);
    static BYTE* get_block_sha512(const BYTE* data, DWORD size);
    // Dispatches on SHA_SIZE: 32, 48 or 64.
    static BYTE* get_block_sha(const BYTE* data, DWORD size, DWORD SHA_SIZE);

    // ------------------------------------------------------------ versions and time

    // "major.minor[.update]" packed: major in bits 24-31, minor 20-23, update 16-19.
    static DWORD get_zentrel_version(std::string version_string);
    // The running suite: year 24-31, release 20-23, update 16-19, service
    // pack 12-15, build 0-11.
    static DWORD get_zentrel_full_version();
    // "7.2", "7.2.1 SP 2 Build 222", ...
    static std::string get_zentrel_full_version_string(DWORD full_version);
    static std::string get_zentrel_full_version_string();

    // The wall clock (not a monotonic one) since the epoch.
    static QWORD get_nano_time();
    static QWORD get_micro_time();
    static QWORD get_mili_time();
    static QWORD get_time();

    // ------------------------------------------------------------ random values

    // Pseudo-random: seeded from the clock's seconds on the first call or
    // when asked, then continuing the sequence. Repeatable by design: two
    // re-seeding calls within one second give the same value.
    static DWORD get_random_dword(bool reseed);
    // A value from the operating system's random source, for values that
    // must not repeat or be guessed. The flag is not used.
    static DWORD get_true_random_dword(bool unused);
    // SHA-256 (32 new bytes) of the process id, the thread id, the host's
    // network-adapter address and, with with_time, the nanosecond time.
    static BYTE* get_unique_info(bool with_time);

    // ------------------------------------------------------------ threads

    // Caps a request above 16 at 16; 0 or below asks the machine (logical
    // processors or cores), or 8 when that cannot be read.
    static void get_thread_count(int& thread_count, bool logical_processors);

    // ------------------------------------------------------------ compression

    // The raw deflate stream (level 9, window bits -13, memory level 8,
    // fixed Huffman codes) of data, followed by head_room zero bytes, in a
    // new buffer; compressed_size receives stream length plus head room.
    // Null with compressed_size 0 when the stream cannot be made. Inputs
    // above PGM_ZLIB_COMPRESS_MAX_SIZE are refused.
    static BYTE* zlib_compress(const BYTE* data, DWORD data_size, DWORD& compressed_size, DWORD head_room);

    // ------------------------------------------------------------ memory, ICD and DAT files

    // Hexadecimal record files through PGMIO_HEX_READER. Null with a count
    // of 0 (and base 0xFFFFFFFF) when the file is missing or the reader
    // refused it, or, with the error "File ... is too large", when the data
    // would take more than 512 MiB. The continuous form demands data without gaps from 0;
    // the other covers the lowest to the highest address, gaps zeroed.
    static BYTE* read_continuous_hex_data(std::string filepath, DWORD& byte_size);
    static BYTE* read_hex_data(std::string filepath, DWORD& byte_size, DWORD& base_address);
    // One word a line: "b" binary digits, "0x" hexadecimal digits, or a
    // decimal number; "//" and "#" start comments. width 0 lets the first
    // word set it; depth 0 takes the number of words. Each word takes
    // (width + 7) / 8 bytes, least significant first.
    static BYTE* read_memory_file(std::string filepath, DWORD& width, DWORD& depth, DWORD& byte_size);
    // Lines of binary digits (binary set) or hexadecimal digits packed into a
    // bit stream: line_order first line first, bit_order each line's bits
    // from its left; allow_z reads "Z" as 0 in binary mode.
    static BYTE* parse_icd_file(std::string filepath, DWORD& bit_count, bool binary, bool line_order,
                                bool bit_order, bool allow_z);
    // Lines of hexadecimal bytes of one length, each line's first byte
    // written last, into one image (the form print_dat_file writes).
    static BYTE* convert_dat_to_rbf(std::string filepath, DWORD& byte_size);

    // ------------------------------------------------------------ indented text tree

    // Lines "name: value" (fields) and "name {" ... "}" (nested nodes), two
    // blanks a level. A new tree (the caller releases every node), null for
    // an empty text; a malformed text is an internal error.
    static PGM_PROTOBUF* convert_string_to_pgm_protobuf(std::string string);
    // Appends the tree's text to output (pass an empty output and space);
    // the validator's reason when the tree is malformed, else empty.
    static std::string convert_pgm_protobuf_to_string(const PGM_PROTOBUF* protobuf, std::string& output,
                                                      std::string space);
    static bool validate_pgm_protobuf(const PGM_PROTOBUF* protobuf, std::string& reason, bool top);
    // Children named name: the only one, the one at index, all of them
    // (index 0xFFFFFFFF), or those whose fields match most of the
    // "key~value|key~value" criteria.
    static PGM_PROTOBUF_LIST find_pgm_protobuf_childs(const PGM_PROTOBUF* protobuf, std::string name, DWORD index,
                                                      std::string criteria);
    // "[path;]field=value", the path "a:b@1:c#key~value"; changes the fields.
    static bool overwrite_pgm_protobuf(const PGM_PROTOBUF* protobuf, std::string string, std::string& failed_reason,
                                       std::string& name, std::string& value);
    static bool overwrite_pgm_protobuf_value(PGM_PROTOBUF* protobuf, std::string name, std::string value,
                                             std::string& failed_reason);

    // ------------------------------------------------------------ report mail

    // The report address of a PGM_COMMON_INI_EMAIL_ADDR_ENUM value (0 to 8)
    // as the mail script writes it: local part, a back slash, "@", domain.
    static std::string convert_email_enum_to_string(DWORD address);
    // USERNAME, SWSITE, VCDS_VERSION, VCDS_BUILD_NUMBER, VCDS_TARGET_SYS and
    // VCDS_TARGET_BIT from the environment, upper-cased, through the text
    // file (default "pgm_common_env_info.env.txt"); true when the listing
    // found any of them.
    static bool get_env_info(std::string (&info)[6], std::string file);
    // Mails the report from address 0 to the extra user names (at the mail
    // domain) and the recipients (PGM_COMMON_INI_EMAIL_ADDR_ENUM values).
    // Settings: PGM_COMMON_REPORT_MAIL_ADDRESSES lists the address numbers
    // this site mails (nothing is sent to others, nothing at all while it is
    // empty); PGM_COMMON_REPORT_MAIL_PERL the absolute path of the Perl
    // interpreter (default /usr/bin/perl); PGM_COMMON_REPORT_MAIL_RELAY the
    // mail relay, host or host:port (default localhost). A subject with a
    // control character, a user name that is not a plain local part, or a
    // bad relay or interpreter setting is refused with a warning, as is a
    // failed run unless no_ie is set. The script (a new temporary file when
    // script_file is empty) is deleted after the run.
    static void send_auto_email_file(std::vector<DWORD> recipients, std::string subject, std::string body, bool no_ie,
                                     std::string script_file, PGM_STRING_LIST users);
    // One mail from sender to recipient (local parts at the domain), with a
    // blind copy to the sender, through the relay and interpreter settings
    // above. The script is fixed text; the addresses, subject and body reach
    // it on its standard input only. A name that is not a plain local part,
    // a bad domain, a subject with a control character, bad settings and a
    // failed run are refused with a warning (18095) and give false.
    static bool send_one_mail(const std::string& sender, const std::string& recipient, const std::string& domain,
                              const std::string& subject, const std::string& body);
};

struct THR_THREAD_STRUCT;

// Slots for worker-thread handles over the thread service: the caller
// starts each thread with thr_thread_create and stores its handle in the
// slot that get_active_thread gave. A null slot is free.
class PGM_COMMON_THREAD
{
public:
    // A new array (delete[]) of MAX_THREAD free slots.
    static THR_THREAD_STRUCT** create_threads(unsigned MAX_THREAD);
    // The index of a free slot: an empty one, or one whose thread has ended
    // (joined and emptied). While every thread runs it sleeps poll_ms (0:
    // no sleep) and looks again; it returns only when a slot is free.
    static unsigned get_active_thread(THR_THREAD_STRUCT**& threads, unsigned MAX_THREAD, unsigned poll_ms);
    // Waits for every started thread in slot order and empties its slot;
    // with free_array also frees the array and nulls the pointer.
    static void wait_and_terminate_threads(THR_THREAD_STRUCT**& threads, unsigned MAX_THREAD, bool free_array);
};

// Folds count bytes into the running CRC-16 (reflected polynomial 0x8408).
unsigned short crc_update(unsigned short crc, const char* data, DWORD count);

// Output filter: everything written through a stream that uses it is passed
// on unchanged to the destination (none: only counted) and folded into the
// running CRC-16 (polynomial 0x8408, starting at 0xFFFF). Bytes count when
// they leave the filter's 257-byte put area: flush before reading the CRC.
class PGM_JAM_CRC_OUT_STREAMBUF : public std::streambuf
{
public:
    explicit PGM_JAM_CRC_OUT_STREAMBUF(std::ostream* destination);
    unsigned short get_crc() const { return m_crc; }

protected:
    int sync() override;
    int_type overflow(int_type c) override;
    int_type underflow() override;  // write-only: always end of file

private:
    std::ostream* m_destination;
    unsigned short m_crc;
    char m_buffer[257];
};

// Input filter: reads the source 256 bytes at a time and folds every byte
// taken from it into the running CRC-16 (0x8408, from 0xFFFF).
class PGM_JAM_CRC_IN_STREAMBUF : public std::streambuf
{
public:
    explicit PGM_JAM_CRC_IN_STREAMBUF(std::istream* source);
    unsigned short get_crc() const { return m_crc; }

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;  // read-only: the character is dropped

private:
    std::istream* m_source;
    unsigned short m_crc;
    char m_buffer[256];
};

// ---------------------------------------------------------------------------
// Data scrambler, typed settings and access codes, debug recorder and
// parameter files.
// ---------------------------------------------------------------------------
#include <map>

// The keyword in front of the scrambled text of the system's scrambled data
// files (the patched parts list, scrambled XML documents).
inline constexpr const char PGM_COMMON_DATA_FILE_KEYWORD[] = "ZENTRELDAT";

// Scrambled texts: data of up to 4 GiB - 1 bytes, packed as its length
// (32-bit little-endian) and one zlib stream of the default level, written
// six bits to a character, least significant bit first, through a 64-letter
// alphabet. The alphabet is a constant of the stored form (the setting
// tables, access codes and files all use it), never a setting. Scrambling
// hides texts; it protects nothing.
//
// Scrambled files: the keyword (at most 16 characters) and the scrambled
// text, cut into lines of 128 characters with "\n" between them and none
// after the last. File mode 0 a plain text file, 1 a keyed compressed file
// (the library's stream key), 2 a sealed file.
//
// Access codes: texts of 4 to 32 alphabet characters derived from a user
// text, a key number and, by flag, the running program, the build number
// and the suite version. Timed codes carry an issue time and a validity in
// days (0: no expiry) and a CRC.
class PGM_COMMON_SECURITY
{
public:
    // The alphabet character of a 6-bit value (below 64).
    static char encode_char(BYTE value);
    // The scrambled text of the data (not empty); empty when compression
    // fails. side_output, when given, is a zeroed array of 32 bytes that
    // receives the first compressed bytes, zero bytes and the rest replaced
    // by fixed non-zero fillers.
    static std::string encode_string_data(const BYTE* original_data, DWORD original_data_size, BYTE* side_output);
    // The data of a scrambled text in a new array (delete[]) of length + 1
    // bytes ending with 0; also copied into data when given. Null with
    // length 0 for a text that is not a scrambled text of at least one byte.
    static BYTE* decode_string_data(std::string string, QWORD& length, std::string* data);
    // The same as a text; empty on any failure.
    static std::string decode_string_data_string(std::string string);
    // The content of a scrambled file; empty on failure with fail_reason 1
    // (lines break the layout, or no text: an empty file or damaged
    // compressed data), 2 (no longer than the keyword), 3 (keyword not at
    // the start) or 4 (nothing unscrambles). A missing file is an internal
    // error.
    static std::string decode_data_from_file(std::string file, std::string keyword, BYTE& fail_reason, BYTE decrypt);
    // The scrambled text of a file's whole content.
    static std::string encode_text_file(std::string file);
    // Writes keyword and scrambled text in the file layout; false when the
    // file cannot be opened, written or closed.
    static bool write_encode_data_to_file(std::string string, std::string keyword, std::string file, BYTE mode);

    // The access code of password_length (4 to 32) characters.
    static std::string gen_password(std::string string, DWORD key, DWORD password_length, bool program, bool build,
                                    bool version);
    // A timed code issued now (the utilities' clock) for days days.
    static std::string gen_timing_password(std::string string, BYTE days, DWORD key, DWORD password_length,
                                           bool program, bool build, bool version);
    // True when the timed code is intact and in time: up to (days + 1) x
    // 86400 seconds after its issue time, or up to 86400 seconds before it,
    // or at any time for 0 days. password receives the access code then;
    // issue_time, seconds (since or until the issue time) and days are set
    // as far as the code could be read.
    static bool decode_timing_password(std::string code, std::string& password, DWORD& issue_time, DWORD& seconds,
                                       BYTE& days);
};

// Typed settings by index into the shared setting lists (h/pgm_ddb_ini_lists.h):
// each getter takes a value of its list's enumeration (PGM_COMMON_INI_BOOLEAN_ENUM
// for get_boolean, and so on; the index is passed as its number, so this
// header needs no table). An index at or above the list's bound is an
// internal error.
//
// Guarded settings hold "<8-character access code>@<payload>"; the payload
// counts only when the code is the one derived from the setting's stored and
// plain key name and its row's check value (and the suite version, and with
// build the build number). Timed guarded booleans hold "<timed code>@ON" or
// "@OFF". Anything else reads the default (or an empty text).
class PGM_COMMON_INI
{
public:
    static bool get_boolean(DWORD ini, bool default_value);
    static int get_integer(DWORD ini, int default_value);
    static std::string get_string(DWORD ini);
    // Payload "ON" or "OFF" in any case.
    static bool get_encrypted_boolean(DWORD ini, bool default_value, bool build);
    // Payload an optional "-" and a number ("12", "0x1F", "b101").
    static int get_encrypted_integer(DWORD ini, int default_value, bool build);
    static std::string get_encrypted_string(DWORD ini, bool build);
    // A guarded text read by its plain name, its code derived from the name
    // and key number 0.
    static std::string get_general_ini(std::string ini, bool build, bool version);
    // days and seconds (may be null) receive the code's day count and the
    // seconds since its issue time when it has a day count, else 0.
    static bool get_encrypted_timing_boolean(DWORD ini, bool default_value, bool build, bool version, BYTE* days,
                                             DWORD* seconds);
};

struct PGM_DEBUG_ENABLE_INFO
{
    std::string name;  // upper case
    bool enabled;
};

// Debug recorder: lines "GROUP: SUB: message\n" gathered in memory and kept
// in "programmer.dbg" in the program folder as records (compressed length
// and text length, 32-bit little-endian, then the text as a zlib stream of
// level 1) behind a CRC-16/MODBUS trailer (low byte first) over all record
// bytes. Recording needs the timed guarded switch DEBUG_RECORDING; the
// guarded integer DEBUG_LEVEL is the level (0 to 100; outside it 0); group
// and sub-group need the settings "PGM_ENABLE_<GROUP>_DEBUG" and
// "PGM_ENABLE_SUB_GROUP_<SUB>". Pending text is written once it exceeds 1000
// characters, by read_msg and when the library is unloaded. Each write makes
// a new file beside the old one and renames it into place; a file that is
// not intact is renamed to "programmer.dbg.damaged-<n>" and kept.
// One thread at a time.
class PGM_DEBUG
{
public:
    // 0xFFFFFFFF until the first message decides it, then 0 to 100 or 200 (off).
    static DWORD PGM_DEBUG_LEVEL;
    static std::string PGM_DEBUG_MSG;
    static std::vector<PGM_DEBUG_ENABLE_INFO> PGM_DEBUG_INI;

    // level 0 to 100; a sub-group longer than 32 characters or holding a
    // blank or a tab drops the line.
    static void print_msg(std::string group, std::string sub_group, DWORD level, std::string message);
    // Whether the boolean setting is on (read once, then cached); an empty name is on.
    static bool check_enable(std::string name);
    static void write_msg();
    // Writes, then prints every record's text to standard output.
    static void read_msg();
    // Whether the file is intact; then data_size (passed as 0) is the length
    // before the trailer and data (passed as null) a new array (delete[])
    // with the whole file. crc is the CRC of the bytes before the trailer
    // whenever the file has more than 10 bytes.
    static bool check_file(std::string path, DWORD& data_size, BYTE*& data, unsigned short& crc);
};

void pgm_common_vdebug(std::string group, std::string sub_group, DWORD level, std::string message);

// Test hook: the folder that the debug recorder and the parts list take as
// the program folder instead of gen_get_module_path(); empty restores it.
void pgm_common_test_set_program_folder(std::string folder);

// One entry of a parameter file.
struct PARAM_PROPERTIES
{
    std::string param;
    std::string value;
    bool comment;  // a disabled entry, written as a "# " line
};

// Parameter files: lines `key = "value"`; "#" (after blanks) starts a
// comment; quotes are optional and removed, blanks around key and value cut.
// Written as "%-40s = \"%s\"\n" in key order. A key or value holding a line
// break, a quote or "=" cannot be written (it would not read back) and makes
// write fail before the file is touched.
class PGM_COMMON_PARAM_FILE_MANAGER
{
public:
    // Replaces the entries with the file's; false with "Fail to read %s" or
    // "Found invalid format on line \"%s\"" (the entries before it kept).
    bool read(std::string file, std::string& error);
    // False with "Fail to write %s" when the file cannot be opened, written
    // or closed, or with "Cannot write %s: ..." for an entry that would not
    // read back.
    bool write(std::string file, std::string& error);
    bool get_value(std::string param, std::string& value, bool& comment);
    void set_value(std::string param, std::string value, bool comment);
    // Key and value of an entry line; true with both empty for a comment
    // line, false for a line without exactly one "=" or without a key.
    bool parse_line(std::string line, std::string& key, std::string& value);
    // The text without quotes and without leading and trailing blanks.
    std::string reformat(std::string text);

    std::map<std::string, PARAM_PROPERTIES> m_param_map;
};
