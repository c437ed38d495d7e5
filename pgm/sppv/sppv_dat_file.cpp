/*
 * Turns integers, enumerations, strings and option lists into bytes and back. The stream operators
 * end in read_bytes() or write_bytes(), which handle one byte at a time through the base file
 * class. On reading, open() takes the file's size and read_bytes() counts what it has consumed, so
 * that check_count() can hold a stored count against the bytes left. Reader and writer operators
 * come in pairs that must keep the same field order and widths.
 */
#include "sppv_dat_file.h"

#include "sppv_msgs.h"

#include <sys/stat.h>

SPPV_DAT_FILE::SPPV_DAT_FILE(SPPV_HASH_SIGNATURE kind) : SPPV_FILE(kind) {}

bool SPPV_DAT_FILE::open(const char* path, const char* mode)
{
    if (!SPPV_FILE::open(path, mode))
        SPPV_FATAL(DDB_CANNOT_OPEN, path, mode_text());
    struct stat status {};
    // If fstat fails the size is 0, and check_count() then refuses a count above 0.
    m_size = ::fstat(fileno(stream()), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    m_consumed = 0;
    return true;
}

uint64_t SPPV_DAT_FILE::bytes_remaining() const
{
    // The comparison keeps the unsigned difference from wrapping when more has been read than the
    // size taken at open().
    return m_consumed < m_size ? m_size - m_consumed : 0;
}

void SPPV_DAT_FILE::check_count(uint64_t count, uint64_t record_bytes)
{
    // Dividing avoids the overflow that count * record_bytes could have. With 100 bytes left and
    // records of 18 bytes, 100 / 18 is 5: a count of 5 passes, 6 is fatal.
    if (record_bytes != 0 && count > bytes_remaining() / record_bytes)
        SPPV_FATAL(UNEXPECTED_END_OF_FILE, file_path().c_str());
}

uint64_t SPPV_DAT_FILE::read_bytes(unsigned count)
{
    uint64_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
        const int c = get_char();
        if (c == -1)
            SPPV_FATAL(UNEXPECTED_END_OF_FILE, file_path().c_str());
        ++m_consumed;
        // The first byte lands in the lowest 8 bits: 34 12 read with count 2 gives 0x1234.
        // Widening to 64 bits before the shift keeps a fourth byte of 0x80 or more out of an int's
        // sign bit.
        value |= static_cast<uint64_t>(c & 0xFF) << (8 * i);
    }
    return value;
}

void SPPV_DAT_FILE::write_bytes(uint64_t value, unsigned count)
{
    // Lowest byte first, the mirror of read_bytes(); bits of value above 8 * count are dropped.
    for (unsigned i = 0; i < count; ++i)
        put_char(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t SPPV_DAT_FILE::do_read(uint32_t& value, unsigned count)
{
    return value = static_cast<uint32_t>(read_bytes(count));
}

uint16_t SPPV_DAT_FILE::do_read(uint16_t& value, unsigned count)
{
    return value = static_cast<uint16_t>(read_bytes(count));
}

uint8_t SPPV_DAT_FILE::do_read(uint8_t& value, unsigned count)
{
    return value = static_cast<uint8_t>(read_bytes(count));
}

char SPPV_DAT_FILE::do_read(char& value, unsigned count)
{
    return value = static_cast<char>(read_bytes(count));
}

CONFIGURATION_DATA_TYPE SPPV_DAT_FILE::do_read(CONFIGURATION_DATA_TYPE& value, unsigned count)
{
    return value = static_cast<CONFIGURATION_DATA_TYPE>(read_bytes(count));
}

SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE SPPV_DAT_FILE::do_read(
    SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE& value, unsigned count)
{
    return value = static_cast<SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE>(read_bytes(count));
}

void SPPV_DAT_FILE::do_write(uint32_t value, unsigned count) { write_bytes(value, count); }
void SPPV_DAT_FILE::do_write(uint16_t value, unsigned count) { write_bytes(value, count); }
void SPPV_DAT_FILE::do_write(uint8_t value, unsigned count) { write_bytes(value, count); }
// Going through uint8_t keeps a negative char from sign-extending into the upper bytes of the
// 64-bit value.
void SPPV_DAT_FILE::do_write(char value, unsigned count) { write_bytes(static_cast<uint8_t>(value), count); }
void SPPV_DAT_FILE::do_write(CONFIGURATION_DATA_TYPE value, unsigned count)
{
    write_bytes(static_cast<uint32_t>(value), count);
}
void SPPV_DAT_FILE::do_write(SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE value, unsigned count)
{
    write_bytes(static_cast<uint32_t>(value), count);
}

SPPV_DAT_IFILE& SPPV_DAT_IFILE::operator>>(uint32_t& value)
{
    do_read(value, 4);
    return *this;
}

SPPV_DAT_IFILE& SPPV_DAT_IFILE::operator>>(uint16_t& value)
{
    do_read(value, 2);
    return *this;
}

SPPV_DAT_IFILE& SPPV_DAT_IFILE::operator>>(uint8_t& value)
{
    do_read(value, 1);
    return *this;
}

SPPV_DAT_IFILE& SPPV_DAT_IFILE::operator>>(char& value)
{
    do_read(value, 1);
    return *this;
}

SPPV_DAT_IFILE& SPPV_DAT_IFILE::operator>>(std::string& value)
{
    uint32_t count = 0;
    *this >> count;
    check_count(count, 1);
    value.resize(count);
    for (char& c : value)
        *this >> c;
    return *this;
}

SPPV_DAT_IFILE& SPPV_DAT_IFILE::operator>>(SPPV_DEVICE_OPTIONS_LIST& value)
{
    uint32_t count = 0;
    *this >> count;
    // Names vary in length, so the smallest record is the bound. A count that passes can still run
    // past the end, and read_bytes() then stops it.
    check_count(count, SPPV_DAT_MIN_OPTION_BYTES);
    value.resize(count);
    for (SPPV_DEVICE_OPTION_INFO& option : value)
        *this >> option;
    return *this;
}

SPPV_DAT_OFILE& SPPV_DAT_OFILE::operator<<(uint32_t value)
{
    do_write(value, 4);
    return *this;
}

SPPV_DAT_OFILE& SPPV_DAT_OFILE::operator<<(uint16_t value)
{
    do_write(value, 2);
    return *this;
}

SPPV_DAT_OFILE& SPPV_DAT_OFILE::operator<<(uint8_t value)
{
    do_write(value, 1);
    return *this;
}

SPPV_DAT_OFILE& SPPV_DAT_OFILE::operator<<(char value)
{
    do_write(value, 1);
    return *this;
}

SPPV_DAT_OFILE& SPPV_DAT_OFILE::operator<<(const std::string& value)
{
    *this << static_cast<uint32_t>(value.size());
    for (char c : value)
        *this << c;
    return *this;
}

SPPV_DAT_OFILE& SPPV_DAT_OFILE::operator<<(const SPPV_DEVICE_OPTIONS_LIST& value)
{
    *this << static_cast<uint32_t>(value.size());
    for (const SPPV_DEVICE_OPTION_INFO& option : value)
        *this << option;
    return *this;
}

SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, CONFIGURATION_DATA_TYPE& value)
{
    // Four bytes whatever the enum's underlying type, so the layout does not depend on it.
    file.do_read(value, 4);
    return file;
}

SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, CONFIGURATION_DATA_TYPE value)
{
    file.do_write(value, 4);
    return file;
}

SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE& value)
{
    file.do_read(value, 4);
    return file;
}

SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE value)
{
    file.do_write(value, 4);
    return file;
}

SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_OPTION_INFO& value)
{
    // The field order is the file format and must match the writer below. An option named AB takes
    // 2 + (4 + 2) + 4 + 4 + 4 = 20 bytes.
    file >> value.m_id >> value.m_name >> value.m_msb_position >> value.m_lsb_position;
    return file >> value.m_safety_type;
}

SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_OPTION_INFO& value)
{
    file << value.m_id << value.m_name << value.m_msb_position << value.m_lsb_position;
    return file << value.m_safety_type;
}
