// S-record reading and writing for MEMAREA.
#include "memarea.h"

#include "filepaths.h"
#include "messaging.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void post_error(const std::string& text)
{
    MSG_E message;
    message.set_text(text);
    message.post();
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes after "Sn" (count, address, data, checksum); false on bad hex or
// a count that does not match the line.
bool decode_record_bytes(const std::string& line, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (line.size() < 4 || (line.size() - 2) % 2 != 0)
        return false;
    for (size_t i = 2; i + 1 < line.size(); i += 2)
    {
        const int high = hex_value(line[i]);
        const int low = hex_value(line[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    if (bytes[0] + 1u != bytes.size())
        return false;
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        sum += bytes[i];
    return static_cast<unsigned char>(~sum) == bytes.back();
}

// A record type, its address and its data (bytes after the address up to
// the checksum).
struct SREC_RECORD
{
    char type = 0;
    uint32_t address = 0;
    const unsigned char* data = nullptr;
    unsigned length = 0;
};

// Address bytes of a record type, 0 for one that holds no address we use.
unsigned address_bytes(char type)
{
    switch (type)
    {
    case '0': case '1': case '5': case '9': return 2;
    case '2': case '6': case '8': return 3;
    case '3': case '7': return 4;
    default: return 0;
    }
}

std::string without_trailing_blanks(std::string line)
{
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

// A line without its trailing blanks as a record; false for a line that is
// none. The record's data points into bytes.
bool decode_record(const std::string& line, std::vector<unsigned char>& bytes, SREC_RECORD& record)
{
    const unsigned width = line.size() >= 2 && line[0] == 'S' ? address_bytes(line[1]) : 0;
    if (width == 0 || !decode_record_bytes(line, bytes) || bytes.size() < width + 2)
        return false;
    record.type = line[1];
    record.address = 0;
    for (unsigned i = 0; i < width; ++i)
        record.address = (record.address << 8) | bytes[1 + i];
    record.length = static_cast<unsigned>(bytes.size()) - width - 2;
    record.data = bytes.data() + 1 + width;
    return true;
}

bool is_data_record(char type)
{
    return type >= '1' && type <= '3';
}

std::string hex_text(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%0*X", digits, value);
    return text;
}

std::string record_text(const std::string& path, unsigned line)
{
    return "\"" + path + "\" (line " + std::to_string(line) + ")";
}

std::string format_record(char type, uint32_t address, unsigned width,
                          const unsigned char* data, unsigned length)
{
    std::vector<unsigned char> bytes;
    bytes.push_back(static_cast<unsigned char>(width + length + 1));
    for (unsigned i = width; i > 0; --i)
        bytes.push_back(static_cast<unsigned char>(address >> (8 * (i - 1))));
    bytes.insert(bytes.end(), data, data + length);
    unsigned sum = 0;
    for (unsigned char b : bytes)
        sum += b;
    bytes.push_back(static_cast<unsigned char>(~sum));
    std::string line = "S";
    line += type;
    char hex[3];
    for (unsigned char b : bytes)
    {
        std::snprintf(hex, sizeof(hex), "%02X", b);
        line += hex;
    }
    return line + "\n";
}

// A count record that does not match the data records before it tells of
// records lost or added since the file was written.
bool count_matches(const char* path, unsigned line, const SREC_RECORD& record, uint64_t data_records)
{
    const uint64_t modulus = uint64_t(1) << (8 * address_bytes(record.type));
    if (record.address == data_records % modulus)
        return true;
    post_error(std::string("Invalid S-record in ") + record_text(path, line) + ": its count of data records is " +
               std::to_string(record.address) + ", the file holds " + std::to_string(data_records) + " before it");
    return false;
}

// A record holds at most 255 bytes, 514 characters: 600 leaves room for
// blanks and a line end. No flash of the soft CPU's boards needs a file
// near the size cap.
constexpr size_t MAX_SREC_LINE = 600;
constexpr uint64_t MAX_SREC_FILE_BYTES = uint64_t(1) << 30;

}  // namespace

unsigned MEMAREA::read_file(const char* path)
{
    m_files.push_back(path);
    std::vector<unsigned char> bytes;
    bool bad_record = false;
    uint64_t data_records = 0;
    const auto take = [&](const std::string& text, unsigned number) {
        const std::string line = without_trailing_blanks(text);
        if (line.empty())
            return true;
        SREC_RECORD record;
        if (!decode_record(line, bytes, record))
        {
            post_error(std::string("Invalid S-record in ") + record_text(path, number));
            return bad_record = true, false;
        }
        if (record.type == '0')
            take_header(std::string(record.data, record.data + record.length));
        else if (record.type >= '7')
            m_entry = record.address;
        else if (is_data_record(record.type) && !take_data(path, number, record.address, record.data, record.length))
            return bad_record = true, false;
        else if ((record.type == '5' || record.type == '6') && !count_matches(path, number, record, data_records))
            return bad_record = true, false;
        data_records += is_data_record(record.type) ? 1 : 0;
        return true;
    };
    FIO_READ_ERROR error;
    if (fio_read_lines(path, {.max_bytes = MAX_SREC_FILE_BYTES, .max_line = MAX_SREC_LINE}, take, error))
        return MEMAREA_OK;
    if (bad_record)
        return MEMAREA_FILE_FORMAT_ERROR;
    if (error.fault == FIO_READ_FAULT::LINE)
    {
        post_error(std::string("Invalid S-record in ") + record_text(path, error.line) + ": " + error.reason);
        return MEMAREA_FILE_FORMAT_ERROR;
    }
    post_error(std::string("Unable to open input file \"") + path + "\"" +
               (error.fault == FIO_READ_FAULT::OPEN ? std::string() : ": " + error.reason));
    return error.fault == FIO_READ_FAULT::SIZE ? MEMAREA_FILE_FORMAT_ERROR : MEMAREA_FILE_OPEN_FAILED;
}

bool MEMAREA::take_data(const char* path, unsigned line, uint32_t address, const unsigned char* data,
                        unsigned length)
{
    if (uint64_t(address) + length > 0x100000000ULL)
    {
        post_error(std::string("Invalid S-record in ") + record_text(path, line) +
                   ": its data runs past the end of the 32-bit address space");
        return false;
    }
    uint32_t at = 0;
    if (first_difference(address, data, length, at))
    {
        post_error("Address " + hex_text(at, 8) + " is given two values: " + hex_text(stored_byte(at), 2) + " by " +
                   earlier_record_of(at, line) + " and " + hex_text(data[at - address], 2) + " by " +
                   record_text(path, line));
        return false;
    }
    insert_data(address, data, length);
    return true;
}

// Finds the record that stored the byte by reading the files again, up to
// the record in hand: an error path only, so the reader keeps no origin for
// each byte it stores.
std::string MEMAREA::earlier_record_of(uint32_t address, unsigned line) const
{
    std::vector<unsigned char> bytes;
    for (size_t file = 0; file < m_files.size(); ++file)
    {
        const bool current = file + 1 == m_files.size();
        unsigned found = 0;
        const auto look = [&](const std::string& text, unsigned number) {
            SREC_RECORD record;
            if (current && number >= line)
                return false;
            if (decode_record(without_trailing_blanks(text), bytes, record) && is_data_record(record.type) &&
                record.address <= address && address < uint64_t(record.address) + record.length)
                found = number;
            return found == 0;
        };
        FIO_READ_ERROR error;
        fio_read_lines(m_files[file], {.max_bytes = MAX_SREC_FILE_BYTES, .max_line = MAX_SREC_LINE}, look, error);
        if (found != 0)
            return record_text(m_files[file], found);
    }
    return "an earlier record";  // one that changed since it was read
}

void MEMAREA::take_header(const std::string& text)
{
    if (text.find("big-endian") != std::string::npos)
        m_endianness = ENDIAN_BIG;
    else if (text.find("little-endian") != std::string::npos)
        m_endianness = ENDIAN_LITTLE;
}

unsigned MEMAREA::write_file(const char* path) const
{
    // Whole or not at all: a full disk or a file-size limit keeps the file
    // that was there, and is named with its cause.
    FIO_REPLACING_FILE file(path);
    if (!file.out())
    {
        post_error(std::string("Unable to write file \"") + path + "\": " + file.cause());
        return MEMAREA_FILE_OPEN_FAILED;
    }
    std::string out;
    uint32_t highest = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    const unsigned char* data = nullptr;
    for (uint64_t from = 0; next_range(from, start, length, data); from = uint64_t(start) + length)
        highest = start + length - 1;
    const unsigned width = highest > 0xFFFFFF ? 4 : highest > 0xFFFF ? 3 : 2;
    const char data_type = static_cast<char>('1' + (width - 2));
    const std::string header = m_endianness == ENDIAN_BIG      ? "tova2 big-endian"
                               : m_endianness == ENDIAN_LITTLE ? "tova2 little-endian"
                                                               : "tova2";
    out += format_record('0', 0, 2, reinterpret_cast<const unsigned char*>(header.data()),
                         unsigned(header.size()));
    for (uint64_t from = 0; next_range(from, start, length, data); from = uint64_t(start) + length)
        for (uint32_t done = 0; done < length; done += 32)
        {
            const unsigned count = length - done < 32 ? length - done : 32;
            out += format_record(data_type, start + done, width, data + done, count);
        }
    const uint32_t entry = m_entry != NO_ENTRY ? m_entry : 0;
    const unsigned end_width = entry > 0xFFFFFF ? 4 : entry > 0xFFFF ? std::max(width, 3u) : width;
    out += format_record(char('9' - (end_width - 2)), entry, end_width, nullptr, 0);
    if (!file.write(out) || !file.commit())
    {
        post_error(std::string("Unable to write file \"") + path + "\": " + file.cause());
        return MEMAREA_FILE_OPEN_FAILED;
    }
    return MEMAREA_OK;
}
