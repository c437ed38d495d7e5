// Readers of memory-content files: I32HEX record files into data blocks
// (PGMIO_HEX_READER) and Memory Initialization Files into a bit buffer
// (PGMIO_MIF_READER).
//
// The record reader takes the file in large chunks and splits the lines
// itself, so it sees a line that is too long or a read that fails instead of
// waiting for an end of file that never comes. Every character of a record
// after the ':' must be a hexadecimal digit; the fields are then read from
// the validated digits.
#include "pgm_common_export.h"
#include "pgm_common_report.h"
#include "pgm_msgs.h"
#include "gen_crc.h"

#include "bignum.h"
#include "meminitfile.h"
#include "memtrack.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

// 64 KiB plus the longest record: a block within one 64 KiB window always fits.
constexpr DWORD BLOCK_BUFFER_SIZE = 65792;
constexpr size_t MAX_LINE_SIZE = 1023;
constexpr size_t READ_CHUNK_SIZE = size_t(1) << 20;

// The value of each character as a hexadecimal digit, -1 for the others.
constexpr struct HEX_DIGITS
{
    signed char value[256];
    constexpr HEX_DIGITS() : value()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
                       : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                       : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                                              : static_cast<signed char>(-1);
    }
} HEX_DIGIT_TABLE;

inline int hex_digit(char c)
{
    return HEX_DIGIT_TABLE.value[static_cast<unsigned char>(c)];
}

// The value of count digits from text; digits beyond 64 bits saturate.
unsigned long digits_value(const char* text, size_t count)
{
    unsigned long value = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (value > (~0ul >> 4))
            return ~0ul;
        value = value << 4 | unsigned(hex_digit(text[i]));
    }
    return value;
}

unsigned long field_value(const std::string& digits)
{
    return digits_value(digits.data(), digits.size());
}

// Two digits read as a number is read: up to the first character that is
// not a hexadecimal digit.
unsigned char pair_value(char high, char low)
{
    const int h = hex_digit(high), l = hex_digit(low);
    if (h < 0)
        return 0;
    return static_cast<unsigned char>(l < 0 ? h : h << 4 | l);
}

// Lines of at most MAX_LINE_SIZE characters, each ended by a line feed or
// by the end of the file; a line is handed out in place, valid until the
// next call.
class LINE_SOURCE
{
public:
    enum RESULT { LINE, END, TOO_LONG, READ_ERROR };

    explicit LINE_SOURCE(FILE* file) : m_file(file), m_buffer(new char[READ_CHUNK_SIZE + MAX_LINE_SIZE + 1]) {}

    RESULT next(const char*& text, size_t& size)
    {
        for (;;)
        {
            const char* begin = m_buffer.get() + m_begin;
            const char* feed = static_cast<const char*>(std::memchr(begin, '\n', m_end - m_begin));
            if (feed || (m_at_end && m_begin < m_end))
            {
                size = feed ? size_t(feed - begin) : m_end - m_begin;
                if (size > MAX_LINE_SIZE)
                    return TOO_LONG;
                text = begin;
                m_begin += size + (feed ? 1 : 0);
                return LINE;
            }
            if (m_at_end)
                return END;
            if (m_end - m_begin > MAX_LINE_SIZE)
                return TOO_LONG;
            RESULT filled = fill();
            if (filled != LINE)
                return filled;
        }
    }

private:
    RESULT fill()
    {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
        size_t got = std::fread(m_buffer.get() + m_end, 1, READ_CHUNK_SIZE, m_file);
        m_end += got;
        if (std::ferror(m_file))
            return READ_ERROR;
        m_at_end = got == 0 || std::feof(m_file);
        return LINE;
    }

    FILE* m_file;
    std::unique_ptr<char[]> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_at_end = false;
};

bool is_extra_char(char c)
{
    // Every removed character lies at or below the blank: one compare rules
    // out the rest.
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

// False when no character is at or below the blank, eight at a time: a
// record line holds none.
bool may_hold_extra_chars(const char* text, size_t size)
{
    constexpr uint64_t ONES = 0x0101010101010101ull, HIGH = 0x8080808080808080ull;
    uint64_t below = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        below |= (word - ONES * 0x21) & ~word & HIGH;
    }
    for (; i < size; ++i)
        below |= static_cast<unsigned char>(text[i]) <= ' ';
    return below != 0;
}

// The value of each pair of characters as two hexadecimal digits, -1 when
// either is none: one look-up checks and converts a byte of a record.
struct HEX_PAIRS
{
    int16_t value[65536];
    HEX_PAIRS()
    {
        for (int high = 0; high < 256; ++high)
            for (int low = 0; low < 256; ++low)
            {
                const int h = HEX_DIGIT_TABLE.value[high], l = HEX_DIGIT_TABLE.value[low];
                value[high << 8 | low] = int16_t(h < 0 || l < 0 ? -1 : h << 4 | l);
            }
    }
};

const HEX_PAIRS& hex_pairs()
{
    static const HEX_PAIRS pairs;
    return pairs;
}

// One record line without its extra characters, its digit pairs decoded.
struct RECORD
{
    const char* text;  // the line, from its ':'
    size_t size;
    unsigned count;
    DWORD address;
    unsigned type;
    const BYTE* data;     // count bytes
    unsigned checksum;    // the record's checksum byte
    unsigned pair_sum;    // all its bytes but the address, summed
    BYTE bytes[MAX_LINE_SIZE / 2];
};

// Decodes a line starting with ':' into its fields: false when it is no
// record (a character that is no digit, or a length that does not match
// its count), as the field split refuses it.
bool decode_record(const char* text, size_t size, RECORD& record)
{
    record.text = text;
    record.size = size;
    if (size < 11 || (size - 1) % 2 != 0)
        return false;
    const HEX_PAIRS& pairs = hex_pairs();
    const size_t n = (size - 1) / 2;
    const unsigned char* digits = reinterpret_cast<const unsigned char*>(text + 1);
    int bad = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const int v = pairs.value[digits[2 * i] << 8 | digits[2 * i + 1]];
        bad |= v;
        record.bytes[i] = BYTE(v);
    }
    if (bad < 0 || n != size_t(record.bytes[0]) + 5)
        return false;
    record.count = record.bytes[0];
    record.address = DWORD(record.bytes[1]) << 8 | record.bytes[2];
    record.type = record.bytes[3];
    record.data = record.bytes + 4;
    record.checksum = record.bytes[n - 1];
    unsigned sum = record.count + record.type + record.checksum;
    for (unsigned i = 0; i < record.count; ++i)
        sum += record.data[i];
    record.pair_sum = sum;
    return true;
}

// The type a refused line leaves in the reader's sum, as the field split
// leaves it: read only when the line is long enough and all digits.
DWORD refused_record_type(const char* text, size_t size)
{
    if (size < 9 || std::any_of(text + 1, text + size, [](char c) { return hex_digit(c) < 0; }))
        return 0;
    return DWORD(digits_value(text + 7, 2));
}

// Posts the failure message as a warning with the same id and text, or
// shows it.
void deliver_failure(std::unique_ptr<MSG_O> failure, bool as_warning)
{
    if (!failure)
        return;
    if (as_warning)
    {
        MSG_W warning(nullptr);
        warning.set_id(failure->get_id());
        warning.set_text(failure->get_text());
        warning.post();
    }
    else
        failure->show();
}

void post_and_delete(MSG_POST* message)
{
    message->post();
    delete message;
}

// The most a record or memory-initialisation file may hold: several times
// the largest memory any device here has, in text.
constexpr uint64_t MAX_MEMORY_FILE_BYTES = uint64_t(1) << 30;

// Only a regular file of a memory file's size is opened: a FIFO would be
// waited on for ever, a device read without end. The refusal names the file
// as given and why.
bool readable_memory_file(const std::string& given, const std::string& path)
{
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(path, size, refused))
    {
        post_and_delete(MSG_PGM::E::FILE_IO_ERROR(
            refused.fault == FIO_READ_FAULT::OPEN ? given : given + " (" + refused.reason + ")"));
        return false;
    }
    if (size > MAX_MEMORY_FILE_BYTES)
    {
        post_and_delete(MSG_PGM::E::FILE_IO_ERROR(given + " (it is larger than any memory file: " +
                                                   std::to_string(size) + " bytes)"));
        return false;
    }
    return true;
}

// Warns when the content's depth differs from the flash memory's.
void compare_depth(QWORD depth, DWORD flash_depth, const std::string& file)
{
    if (flash_depth == 0 || depth == flash_depth)
        return;
    if (flash_depth < depth)
        post_and_delete(MSG_PGM::W::INIT_CONTENT_OVERFLOW(int(depth), int(flash_depth), file));
    else
        post_and_delete(MSG_PGM::W::INIT_CONTENT_INSUFFICIENT(int(depth), int(flash_depth), file));
}

QWORD block_first(const PGMIO_HEX* block)
{
    return QWORD(block->base_address) + block->start_address;
}

QWORD block_end(const PGMIO_HEX* block)
{
    return QWORD(block->base_address) + block->end_address + 1;
}

// The first block (in list order) that overlaps a block before it, and the
// first such earlier block; false when no two overlap. Blocks that begin at
// the same address overlap too. The earlier blocks are kept sorted, and
// they do not overlap each other, so each look-up touches only neighbours.
bool find_overlap(const PGMIO_HEX_LIST& blocks, const PGMIO_HEX*& later, const PGMIO_HEX*& earlier)
{
    std::map<QWORD, size_t> by_start;
    for (size_t r = 0; r < blocks.size(); ++r)
    {
        const QWORD first = block_first(blocks[r]), end = block_end(blocks[r]);
        size_t found = blocks.size();
        for (auto it = by_start.lower_bound(end); it != by_start.begin();)
        {
            --it;
            if (block_end(blocks[it->second]) <= first)
                break;
            found = std::min(found, it->second);
        }
        if (found < blocks.size())
        {
            later = blocks[r];
            earlier = blocks[found];
            return true;
        }
        by_start.emplace(first, r);
    }
    return false;
}

// The state of one read of a record file.
class HEX_FILE_READING
{
public:
    HEX_FILE_READING(PGMIO_HEX_READER& reader, bool reverse_bits)
        : m_reader(reader), m_reverse(reverse_bits), m_buffer(new BYTE[BLOCK_BUFFER_SIZE]())
    {
    }

    // Reads the lines; false after a failure (m_failure holds its message,
    // if it has one) or when the lines end without an end-of-file record.
    bool read_lines(FILE* file)
    {
        LINE_SOURCE lines(file);
        const char* text = nullptr;
        size_t size = 0;
        for (;;)
        {
            LINE_SOURCE::RESULT result = lines.next(text, size);
            if (result == LINE_SOURCE::END)
                return false;
            if (result != LINE_SOURCE::LINE)
            {
                m_read_error = result == LINE_SOURCE::READ_ERROR;
                return false;
            }
            if (!read_line(text, size))
                return m_ended;
        }
    }

    bool read_error() const { return m_read_error; }
    std::unique_ptr<MSG_O>& failure() { return m_failure; }

private:
    // False when the reading ends here: at the end-of-file record
    // (m_ended) or at a failure.
    bool read_line(const char* text, size_t size)
    {
        // Lines with blanks, tabs or returns are read without them.
        if (may_hold_extra_chars(text, size) &&
            std::find_if(text, text + size, [](char c) { return is_extra_char(c); }) != text + size)
        {
            size = size_t(std::remove_copy_if(text, text + size, m_cleaned, is_extra_char) - m_cleaned);
            text = m_cleaned;
        }
        ++m_line;
        m_reader.m_checksum = 0;
        if (size == 0 || text[0] != ':')
            return true;
        if (!decode_record(text, size, m_record))
        {
            m_reader.m_checksum = refused_record_type(text, size);
            return fail_checksum();
        }
        switch (m_record.type)
        {
        case 0x00:
            return data_record();
        case 0x01:
            close_block();
            m_reader.m_checksum = 0;
            m_ended = true;
            return false;
        case 0x02:
        case 0x04:
            return address_record(m_record.type == 0x02 ? 4 : 16);
        case 0x03:
        case 0x05:
            m_reader.m_checksum = 0;
            return true;
        default:
            // Any other type: only its value is in the sum, so the test fails.
            m_reader.m_checksum = m_record.type;
            checksum_holds();
            return false;
        }
    }

    bool data_record()
    {
        const DWORD address = m_record.address;
        const unsigned count = m_record.count;
        m_reader.m_checksum = address + (address >> 8);
        if (m_new_block)
        {
            if (!m_block)
                open_block(0);
            m_block->start_address = address;
            m_reader.m_current_address = address;
        }
        else if (address != m_reader.m_current_address)
        {
            close_block();
            open_block(m_reader.m_base_address);
            m_block->start_address = address;
            m_reader.m_current_address = address;
        }
        if (m_collected + count > BLOCK_BUFFER_SIZE)
            return false;  // cannot happen within a 64 KiB window
        BYTE* out = m_buffer.get() + m_collected;
        if (m_reverse)
            std::transform(m_record.data, m_record.data + count, out, [](BYTE b) { return gen_reverse_bits(b); });
        else
            std::memcpy(out, m_record.data, count);
        m_reader.m_checksum += m_record.pair_sum;
        m_reader.m_current_address += count;
        m_collected += count;
        m_new_block = false;
        return checksum_holds();
    }

    // The address field is left out of an address record's sum, and only
    // the value's two low bytes are in it.
    bool address_record(unsigned shift)
    {
        close_block();
        const DWORD value = DWORD(digits_value(m_record.text + 9, 2 * size_t(m_record.count)));
        m_reader.m_checksum = m_record.type + 2 + value + (value >> 8) + m_record.checksum;
        m_reader.m_base_address = value << shift;
        open_block(m_reader.m_base_address);
        m_reader.m_current_address = 0;
        m_new_block = true;
        return checksum_holds();
    }

    // A new empty block at start address 0; the buffer is cleared.
    void open_block(DWORD base_address)
    {
        m_block.reset(new PGMIO_HEX{0, 0, base_address, nullptr});
        std::memset(m_buffer.get(), 0, BLOCK_BUFFER_SIZE);
        m_collected = 0;
    }

    // Appends the open block with a copy of its bytes; a block without
    // bytes is dropped.
    void close_block()
    {
        if (!m_block || m_collected == 0)
        {
            m_block.reset();
            return;
        }
        std::unique_ptr<BYTE[]> data(new BYTE[m_collected]);
        std::memcpy(data.get(), m_buffer.get(), m_collected);
        m_block->end_address = m_reader.m_current_address - 1;
        m_block->data = data.get();
        m_reader.m_hex_list->push_back(m_block.get());
        data.release();
        m_block.release();
        m_collected = 0;
    }

    bool checksum_holds()
    {
        return (m_reader.m_checksum & 0xFF) == 0 || fail_checksum();
    }

    bool fail_checksum()
    {
        m_failure.reset(MSG_PGM::O::HEX_FILE_CHECKSUM_ERROR(m_line));
        return false;
    }

    PGMIO_HEX_READER& m_reader;
    const bool m_reverse;
    std::unique_ptr<BYTE[]> m_buffer;
    std::unique_ptr<PGMIO_HEX> m_block;
    DWORD m_collected = 0;
    bool m_new_block = true;
    bool m_ended = false;
    bool m_read_error = false;
    int m_line = 0;
    std::unique_ptr<MSG_O> m_failure;
    RECORD m_record;
    char m_cleaned[MAX_LINE_SIZE];
};

}  // namespace

unsigned char reverse(unsigned char byte)
{
    return gen_reverse_bits(byte);
}

PGMIO_HEX_READER::~PGMIO_HEX_READER()
{
    delete m_hex_list;
}

void PGMIO_HEX_READER::remove_extra_chars(std::string& line)
{
    // Every removed character lies at or below the blank: one compare rules
    // out the rest.
    auto extra = [](char c) {
        return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
    };
    auto first = std::find_if(line.begin(), line.end(), extra);
    if (first != line.end())
        line.erase(std::remove_if(first, line.end(), extra), line.end());
}

bool PGMIO_HEX_READER::parse_hex_string(std::string* current_string, std::string* number_of_string,
                                        std::string* address_string, std::string* type_string,
                                        std::string* data_string, std::string* checksum_string)
{
    PGM_COMMON_CHECK(current_string != nullptr, "current_string != NULL");
    PGM_COMMON_CHECK(number_of_string != nullptr, "number_of_string != NULL");
    PGM_COMMON_CHECK(address_string != nullptr, "address_string != NULL");
    PGM_COMMON_CHECK(type_string != nullptr, "type_string != NULL");
    PGM_COMMON_CHECK(data_string != nullptr, "data_string != NULL");
    PGM_COMMON_CHECK(checksum_string != nullptr, "checksum_string != NULL");
    const std::string& line = *current_string;
    type_string->clear();
    // Any character that is not a digit makes the OR of the values negative.
    int digits = line.size() >= 9 ? 0 : -1;
    for (size_t i = 1; digits >= 0 && i < line.size(); ++i)
        digits |= hex_digit(line[i]);
    bool split = digits >= 0;
    if (split)
    {
        number_of_string->assign(line, 1, 2);
        address_string->assign(line, 3, 4);
        type_string->assign(line, 7, 2);
        const size_t count = field_value(*number_of_string);
        split = line.size() - 9 == 2 * count + 2;
        if (split)
        {
            data_string->assign(line, 9, 2 * count);
            checksum_string->assign(line, 9 + 2 * count, 2);
        }
    }
    m_checksum += DWORD(field_value(*type_string));
    return split;
}

unsigned int PGMIO_HEX_READER::interpret_hex_line(std::string& data_string, unsigned int count, unsigned char* out,
                                                  bool reverse_bits)
{
    PGM_COMMON_CHECK(data_string.size() >= size_t(count) * 2, "data_string.size() >= 2");
    const char* digits = data_string.data();
    for (unsigned int i = 0; i < count; ++i)
    {
        const unsigned char byte = pair_value(digits[2 * i], digits[2 * i + 1]);
        out[i] = reverse_bits ? reverse(byte) : byte;
        m_checksum += byte;
    }
    data_string.erase(0, size_t(count) * 2);
    m_current_address += count;
    return count;
}

bool PGMIO_HEX_READER::read_hex_file(bool reverse_bits, bool as_warning)
{
    const std::string given = *this;
    const std::string path = fullpath();
    if (!readable_memory_file(given, path))
        return false;
    std::unique_ptr<FILE, decltype(&std::fclose)> file(FIO_FILE_SYSTEM::fopen(path, "r"), std::fclose);
    if (!file)
    {
        post_and_delete(MSG_PGM::E::FILE_IO_ERROR(given));
        return false;
    }
    // A reused reader lets go of the list of its earlier read (the caller
    // owns that read's blocks).
    delete m_hex_list;
    m_hex_list = new PGMIO_HEX_LIST;
    HEX_FILE_READING reading(*this, reverse_bits);
    bool ok = reading.read_lines(file.get());
    if (reading.read_error())
    {
        post_and_delete(MSG_PGM::E::FILE_IO_ERROR(given));
        return false;
    }
    std::unique_ptr<MSG_O>& failure = reading.failure();
    if (!ok && !failure)
        failure.reset(MSG_PGM::O::INVALID_HEX_FILE(given));
    if (ok && m_hex_list->empty())
    {
        failure.reset(MSG_PGM::O::INVALID_HEX_FILE(given));
        ok = false;
    }
    const PGMIO_HEX* later = nullptr;
    const PGMIO_HEX* earlier = nullptr;
    if (ok && find_overlap(*m_hex_list, later, earlier))
    {
        failure.reset(MSG_PGM::O::HEX_FILE_OVERLAP_ERROR(unsigned(block_first(later)), unsigned(block_first(earlier))));
        ok = false;
    }
    deliver_failure(std::move(failure), as_warning);
    if (ok)
        compare_depth(block_end(m_hex_list->back()), m_flash_depth, path);
    return ok;
}

// ---------------------------------------------------------------- MIF reader

namespace {

// The bignum converter's code of a memory-file radix code.
int converter_radix(int radix)
{
    static const int codes[] = {0, 3, 4, 2, 1};
    PGM_COMMON_CHECK(radix >= 0 && radix <= 4, "Unexpected radix");
    return codes[radix];
}

// Sets up the outside reader and reads the whole file; false when it cannot.
bool open_mif(MIO_FILE& file, const std::string& path, bool pad_with_ones)
{
    file.set_file_type(MIO_FILE::FILE_TYPE_MIF);
    file.set_file_name(path);
    if (pad_with_ones)
        file.set_pad_type_and_char(MIO_FILE::PAD_WITH_CHARACTER, "1");
    return file.can_proceed_with_read() && file.read_file(0, 0);
}

}  // namespace

PGMIO_MIF_READER::PGMIO_MIF_READER() : m_byte_size(0), m_bit_size(0), m_data(nullptr), m_flash_depth(0) {}

PGMIO_MIF_READER::~PGMIO_MIF_READER()
{
    delete[] m_data;
}

bool PGMIO_MIF_READER::can_read_mif_file(bool as_warning)
{
    const std::string path = fullpath();
    // A missing file is the reader's own "not a valid" failure.
    if (FIO_FILE_SYSTEM::exists(path) && !readable_memory_file(path, path))
        return false;
    MIO_FILE file(true);
    std::unique_ptr<MSG_O> failure;
    if (!open_mif(file, path, false))
        failure.reset(MSG_PGM::O::INVALID_MIF_FILE(path));
    else
    {
        const int radix = converter_radix(file.get_memory_radix());
        std::vector<std::string> words;
        file.get_data_words(words);
        std::string binary;
        for (const std::string& word : words)
            if (big_radix_conversion(word, binary, radix, 0, 0) != BIG_RADIX_OK)
            {
                failure.reset(MSG_PGM::O::MIF_INVALID_CHAR(path));
                break;
            }
    }
    const bool ok = !failure;
    deliver_failure(std::move(failure), as_warning);
    return ok;
}

bool PGMIO_MIF_READER::read_mif_file()
{
    const std::string path = fullpath();
    MIO_FILE file(true);
    m_byte_size = 0;
    m_bit_size = 0;
    delete[] m_data;
    m_data = nullptr;
    if (FIO_FILE_SYSTEM::exists(path) && !readable_memory_file(path, path))
        return false;
    const bool readable = open_mif(file, path, true);
    const QWORD bit_size = readable ? QWORD(file.get_number_of_words()) * file.get_word_size() : 0;
    if (!readable || bit_size > QWORD(DWORD(-1)) - 7)
    {
        deliver_failure(std::unique_ptr<MSG_O>(MSG_PGM::O::INVALID_MIF_FILE(path)), false);
        return false;
    }
    m_bit_size = DWORD(bit_size);
    m_byte_size = (m_bit_size + 7) / 8;
    const int radix = converter_radix(file.get_memory_radix());
    const bool signed_words = file.get_memory_radix() == MIO_FILE::RADIX_DEC;
    m_data = new BYTE[m_byte_size]();
    std::vector<std::string> words;
    file.get_data_words(words);
    const DWORD word_size = file.get_word_size();
    DWORD index = 0;
    bool ok = true;
    std::string binary;
    for (size_t w = 0; w < words.size() && index < m_bit_size; ++w)
    {
        if (big_radix_conversion(words[w], binary, radix, 0, 0) != BIG_RADIX_OK)
        {
            deliver_failure(std::unique_ptr<MSG_O>(MSG_PGM::O::MIF_INVALID_CHAR(path)), false);
            ok = false;
            break;
        }
        // A negative decimal word comes back in its fewest bits: the bits
        // above them are copies of its sign.
        const char above = signed_words && !words[w].empty() && words[w][0] == '-' ? '1' : '0';
        for (DWORD k = 0; k < word_size && index + k < m_bit_size; ++k)
        {
            const char bit = k < binary.size() ? binary[binary.size() - 1 - k] : above;
            if (bit == '1')
                m_data[(index + k) / 8] |= BYTE(1u << ((index + k) % 8));
        }
        index = DWORD(std::min<QWORD>(QWORD(index) + word_size, m_bit_size));
    }
    if (ok)
        PGM_COMMON_CHECK(index == m_bit_size, "index == m_bit_size");
    compare_depth(m_byte_size, m_flash_depth, path);
    return ok;
}
