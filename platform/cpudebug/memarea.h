// MEMAREA: a sparse byte image of a 32-bit address space, kept in 64 KiB
// pages. A stored range is a run of filled bytes inside one page, so ranges
// never overlap and never cross a 64 KiB boundary; walks go in ascending
// address order. Inserting over filled bytes replaces them.
//
// Files are S-records. Reading accepts S0 (ignored), S1/S2/S3 data,
// S5/S6 counts (ignored) and S7/S8/S9 ends, whose address is the entry
// address; every record's checksum is checked. Records never replace one
// another, in one file or across the files read into one area: a byte that
// an earlier record gave another value is refused, naming both records and
// the address, as srec_cat does (the same value given again is taken), and
// so is data past 0xFFFFFFFF rather than cut off. An S0 header whose text holds
// "big-endian" or "little-endian" states the image's byte order. Writing
// picks S1, S2 or S3 by the highest address, writes an S0 header ("tova2"
// and the byte order when one is stated), 32 data bytes a record, and the
// matching end record with the entry address (0 when there is none).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Results of read_file and write_file (0 = done). read_file's result becomes
// the programmer's status unchanged, so it uses bits above the status bits
// the programmer sets itself.
constexpr unsigned MEMAREA_OK = 0;
constexpr unsigned MEMAREA_FILE_OPEN_FAILED = 32;
constexpr unsigned MEMAREA_FILE_FORMAT_ERROR = 64;

class MEMAREA
{
public:
    MEMAREA();
    ~MEMAREA();
    MEMAREA(const MEMAREA&) = delete;
    MEMAREA& operator=(const MEMAREA&) = delete;

    // Reads an S-record file into the area; posts an error naming the file
    // and the line on failure (the records before a bad one stay).
    unsigned read_file(const char* path);
    // Writes the whole area as an S-record file.
    unsigned write_file(const char* path) const;

    void insert_data(uint32_t address, const unsigned char* data, uint32_t length);
    // The first stored run inside [address, address + length), clipped to
    // that window; false when nothing is stored there. The bytes stay valid
    // until the next insert or clear.
    bool extract_data(uint32_t address, uint32_t length, uint32_t& found_address,
                      uint32_t& found_length, const unsigned char*& bytes) const;
    // The stored range that holds the address, or else the first one after
    // it (whole, not clipped); false at the end. Walk with from = found +
    // found_length.
    bool next_range(uint64_t from, uint32_t& found_address, uint32_t& found_length,
                    const unsigned char*& bytes) const;
    // Total of filled bytes.
    uint64_t total() const;
    bool empty() const;
    void clear();

    // The byte order the files stated: the last stated one counts.
    enum ENDIAN { ENDIAN_UNSTATED = 0, ENDIAN_LITTLE = 1, ENDIAN_BIG = 2 };
    ENDIAN endianness() const { return m_endianness; }
    void set_endianness(ENDIAN endianness) { m_endianness = endianness; }
    // The entry address of the last end record read, NO_ENTRY without one.
    static constexpr uint32_t NO_ENTRY = 0xFFFFFFFF;
    uint32_t entry() const { return m_entry; }
    void set_entry(uint32_t address) { m_entry = address; }

private:
    struct PAGE;
    void take_header(const std::string& text);
    // Inserts a data record's bytes; false, after the error, for bytes past
    // the address space or bytes stored with another value.
    bool take_data(const char* path, unsigned line, uint32_t address, const unsigned char* data, unsigned length);
    // The first stored byte of [address, address + length) that holds
    // another value than data gives it.
    bool first_difference(uint32_t address, const unsigned char* data, uint32_t length, uint32_t& at) const;
    unsigned char stored_byte(uint32_t address) const;
    // "\"file\" (line N)" of the first record that holds the address, among
    // the files read and the lines of the last one before line.
    std::string earlier_record_of(uint32_t address, unsigned line) const;
    std::map<uint32_t, std::unique_ptr<PAGE>> m_pages;  // keyed by address >> 16
    std::vector<std::string> m_files;  // the files read, to name the record a conflict is with
    ENDIAN m_endianness = ENDIAN_UNSTATED;
    uint32_t m_entry = NO_ENTRY;
};
