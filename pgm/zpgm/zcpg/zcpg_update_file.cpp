#include "zcpg_update_file.h"

#include "cfg_stream.h"


#include "zpgm_msgs.h"
#include "filepaths.h"

#include "genutil.h"
#include "meminitfile.h"
#include "pgm_common_export.h"
#include "pgm_device.h"
#include "progdata_util.h"
#include "templates.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

const ZCPG_AMIF_TOKEN amif_tokens[] = {
    {"DEVICE", "%s = %s", true},         {"DEPTH", "%s = %d", true},   {"WIDTH", "%s = %d", true},
    {"LOCATION", "%s = %s", true},       {"SADDRESS_RADIX", "%s = %s", true},
    {"DATA_INVERSION", "%s = %s", true}, {"CONTENT", "%s", false},     {"BEGIN", "%s", false},
    {"END", "%s", true},                 {nullptr, nullptr, false},
};

namespace {

constexpr FIO_EXTENSION_TYPE MIF_EXTENSION = 48;
constexpr FIO_EXTENSION_TYPE AMIF_EXTENSION = 53;
constexpr FIO_EXTENSION_TYPE SOF_EXTENSION = 84;
constexpr uint16_t TEXT_TAG = 1;
constexpr uint16_t DEVICE_TAG = 2;
constexpr uint16_t CRC_TAG = 8;
constexpr size_t SOF_HEADER_SIZE = 12;
constexpr size_t PACKET_HEADER_SIZE = 6;

std::string ext(FIO_EXTENSION_TYPE type)
{
    return FIO_EXTENSION_TYPE_INFO::get_extension_string(type);
}

// Error texts are formatted into 256 bytes, as the message shows them.
std::string format_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string format_error(const char* format, ...)
{
    // Sized to the text: the causes name files, whose paths have no bound.
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

uint32_t read_u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t read_u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

void put_u32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(value >> (8 * i)));
}

// The running CRC-16/X-25 register over bytes taken in order.
unsigned short crc_add(unsigned short crc, const void* data, size_t size)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    while (size > 0)
    {
        const DWORD chunk = DWORD(std::min<size_t>(size, 0x40000000));
        crc = PGM_COMMON::calculate_sof_crc16(bytes, chunk, crc, false);
        bytes += chunk;
        size -= chunk;
    }
    return crc;
}

// The value of a hexadecimal digit in either case; -1 for another character.
int hex_digit(char c)
{
    if (!std::isxdigit(static_cast<unsigned char>(c)))
        return -1;
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Reads a hexadecimal number as the C format "%X" does (white space, an
// optional "0x"), moving p past it; false when no digit follows. A number
// past 32 bits sets too_large: cut to 32 bits it would name another
// address.
bool read_hex(const char*& p, uint32_t& value, bool& too_large)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v')
        ++p;
    const char* q = p;
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && hex_digit(q[2]) >= 0)
        q += 2;
    if (hex_digit(*q) < 0)
        return false;
    value = 0;
    for (; hex_digit(*q) >= 0; ++q)
    {
        too_large = too_large || value > 0x0FFFFFFF;
        value = value << 4 | uint32_t(hex_digit(*q));
    }
    p = q;
    return true;
}

// The bytes a stream delivers from where it stands to its end (a damaged
// stream stops early and shows in its last_error()).
size_t stream_length(std::istream& stream)
{
    std::vector<char> scratch(1 << 20);
    size_t length = 0;
    while (stream.read(scratch.data(), std::streamsize(scratch.size())) || stream.gcount() > 0)
        length += size_t(stream.gcount());
    return length;
}

// One line of an AMIF file: it ends at a line feed, a carriage return and
// line feed, or a lone carriage return (an old Mac file would otherwise be
// one line whose first statement hides the rest).
bool read_amif_line(std::istream& file, std::string& text)
{
    text.clear();
    int c = file.get();
    if (c == EOF)
        return false;
    for (; c != EOF && c != '\n'; c = file.get())
    {
        if (c == '\r')
        {
            if (file.peek() == '\n')
                file.get();
            break;
        }
        text.push_back(char(c));
    }
    return true;
}

// Whether a plain file begins with the SRAM object file's "SOF" and zero.
bool begins_as_sof(const std::string& path)
{
    std::string magic;
    FIO_READ_ERROR refused;
    return fio_read_part(path, 0, 4, magic, refused) && magic.size() == 4 && std::memcmp(magic.data(), "SOF", 4) == 0;
}

// The reader's position in the AMIF file.
enum AMIF_STATE
{
    AMIF_HEADER,
    AMIF_DATA,
    AMIF_AFTER_DATA,
};

}  // namespace

ZCPG_UPDATE_FILE::ZCPG_UPDATE_FILE() = default;

bool ZCPG_UPDATE_FILE::add_file(const char* file)
{
    zpgm_msg_debug("Processing file argument *%s*", file != nullptr ? file : "nul");
    if (file == nullptr || *file == '\0')
        return false;
    FIO_PATH* const targets[] = {&m_mif_path, &m_amif_path, &m_input_path, &m_output_path};
    const FIO_EXTENSION_TYPE types[] = {MIF_EXTENSION, AMIF_EXTENSION, SOF_EXTENSION, SOF_EXTENSION};
    size_t target = 0;
    while (target < 4 && !targets[target]->filename().empty())
        ++target;
    if (target == 4)
    {
        zpgm_post(MSG_ZPGM::E::UNEXPECTED_FILE_ENCOUNTERED(file));
        return false;
    }
    const FIO_PATH word(file);
    if ("." + stl_tolower(word.extension()) != ext(types[target]))
    {
        zpgm_post(MSG_ZPGM::E::FILE_MISSING(ext(types[target])));
        return false;
    }
    if (target < 3 && !FIO_FILE_SYSTEM::exists(file))
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(word.fullpath()));
        return false;
    }
    *targets[target] = word;
    return true;
}

bool ZCPG_UPDATE_FILE::check_arguments()
{
    std::string missing;
    if (m_mif_path.filename().empty())
        missing = ext(MIF_EXTENSION);
    else if (m_amif_path.filename().empty())
        missing = ext(AMIF_EXTENSION);
    else if (m_input_path.filename().empty())
        missing = "input " + ext(SOF_EXTENSION);
    else if (m_output_path.filename().empty())
        missing = "output " + ext(SOF_EXTENSION);
    if (missing.empty())
        return true;
    zpgm_post(MSG_ZPGM::E::FILE_MISSING(missing));
    return false;
}

// ---------------------------------------------------------------- MIF

bool ZCPG_UPDATE_FILE::mif_word_to_bits(const std::string& text, uint8_t* word, std::string& problem) const
{
    const unsigned digit_bits = m_mif_memory_radix == MIO_FILE::RADIX_HEX ? 4 : m_mif_memory_radix == MIO_FILE::RADIX_OCT ? 3 : 1;
    const char* radix_name = digit_bits == 4 ? "hex" : digit_bits == 3 ? "octal" : "binary";
    size_t bit = 0;
    for (auto c = text.rbegin(); c != text.rend(); ++c)
    {
        const int digit = hex_digit(*c);
        if (digit < 0 || unsigned(digit) >= (1u << digit_bits))
        {
            problem = format_error(". Illegal character (%c - 0x%02X) encountered in MIF %s data", *c,
                                   unsigned(uint8_t(*c)), radix_name);
            return false;
        }
        for (unsigned k = 0; k < digit_bits; ++k, ++bit)
        {
            if ((digit >> k & 1) == 0)
                continue;
            // Bits past the word would land in the next word's place (or
            // past the buffer): the word does not fit its memory.
            if (bit >= m_mif_word_size)
            {
                problem = format_error(". Word \"%.64s\" holds more than %u bits", text.c_str(), m_mif_word_size);
                return false;
            }
            word[bit / 8] |= uint8_t(1u << (bit % 8));
        }
    }
    return true;
}

bool ZCPG_UPDATE_FILE::read_mif_file()
{
    MIO_FILE mif(true);
    mif.set_file_type(MIO_FILE::FILE_TYPE_MIF);
    mif.set_file_name(m_mif_path.fullpath());
    if (!mif.can_proceed_with_read())
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(m_mif_path.fullpath()));
        return false;
    }
    if (!mif.read_file(0, 0))
    {
        // The file is there but its text is faulty: the reader's reason
        // ("<path>, line n: what") tells where, as "can't be read" does not.
        std::string reason = mif.get_error_text();
        if (reason.rfind(m_mif_path.fullpath(), 0) == 0)
            reason.erase(0, m_mif_path.fullpath().size());
        zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(m_mif_path.fullpath(), reason));
        return false;
    }
    m_mif_word_size = mif.get_word_size();
    m_mif_n_words = mif.get_number_of_words();
    m_mif_start_address = mif.get_lowest_address();
    m_mif_end_address = mif.get_highest_address();
    m_mif_memory_radix = mif.get_memory_radix();
    m_mif_address_radix = mif.get_address_radix();
    if (m_mif_memory_radix != MIO_FILE::RADIX_BIN && m_mif_memory_radix != MIO_FILE::RADIX_HEX &&
        m_mif_memory_radix != MIO_FILE::RADIX_OCT)
    {
        zpgm_post(MSG_ZPGM::E::RADIX_UNSUPPORTED(m_mif_path.fullpath()));
        return false;
    }
    mif.get_data_words(m_mif_word_texts);
    std::string problem;
    if (m_mif_n_words != m_mif_end_address || m_mif_word_texts.size() != m_mif_n_words)
        problem = ". Word count differs from the end address";
    // Configuration bit addresses have 32 bits, and no two bits may share
    // one: a larger memory can never be mapped, so it is refused before
    // its buffers are made.
    if (problem.empty() && uint64_t(m_mif_n_words) * m_mif_word_size > uint64_t(UINT32_MAX) + 1)
        problem = format_error(". The memory of %u words of %u bits has more bits than configuration bit addresses "
                               "can name.",
                               m_mif_n_words, m_mif_word_size);
    try
    {
        m_mif_data_words.assign(problem.empty() ? size_t(m_mif_n_words) * word_bytes() : 0, 0);
    }
    catch (const std::bad_alloc&)
    {
        problem = ". The memory is too large to read.";
    }
    for (size_t w = 0; w < m_mif_word_texts.size() && problem.empty(); ++w)
        mif_word_to_bits(m_mif_word_texts[w], m_mif_data_words.data() + w * word_bytes(), problem);
    if (problem.empty())
        return true;
    zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(m_mif_path.fullpath(), problem));
    return false;
}

// ---------------------------------------------------------------- AMIF

namespace {

// One AMIF reading: the statements of the header, the data lines, and the
// first error (its message is posted by the caller).
class AMIF_READER
{
public:
    AMIF_READER(ZCPG_UPDATE_FILE& updater, uint64_t file_size) : m_u(updater), m_file_size(file_size) {}

    void line(const std::string& text, int number)
    {
        m_line = number;
        statement(text);
    }
    bool failed() const { return !m_error.empty() || m_device_error; }
    AMIF_STATE state() const { return m_state; }
    const std::string& error() const { return m_error; }
    void fail(std::string text) { m_error = std::move(text); }
    std::string duplicate_error;

private:
    void statement(const std::string& text)
    {
        if (m_state == AMIF_DATA)
            return data_line(text);
        const std::string keyword = text.substr(0, text.find_first_of(" \t;"));
        const ZCPG_AMIF_TOKEN* token = amif_tokens;
        while (m_state == AMIF_HEADER && token->name != nullptr && keyword != token->name)
            ++token;
        if (m_state == AMIF_AFTER_DATA || token->name == nullptr)
            return fail(format_error(". Unexpected input encountered at line %d.", m_line));
        std::string body = text;
        if (token->needs_semicolon)
        {
            const size_t semicolon = body.find(';');
            if (semicolon == std::string::npos)
                return fail(format_error(". Missing semi-colon at line %d.", m_line));
            body.resize(semicolon);
        }
        const std::string rest = trimmed(text.substr(keyword.size()));
        if (std::strcmp(token->pattern, "%s = %s") == 0)
            return text_assignment(token->name, body);
        if (std::strcmp(token->pattern, "%s = %d") == 0)
            return number_assignment(token->name, body);
        if (keyword == "CONTENT")
            return content(rest);
        if (keyword == "BEGIN")
            return begin(rest);
        fail(format_error(". File format error at line %d.", m_line));  // END before BEGIN
    }

    static std::string trimmed(std::string text)
    {
        gen_remove_leading_and_trailing_white_spaces(text);
        return text;
    }

    void text_assignment(const std::string& name, const std::string& body)
    {
        std::vector<char> first(body.size() + 1), second(body.size() + 1);
        if (std::sscanf(body.c_str(), "%s = %s", first.data(), second.data()) != 2)
            return fail(format_error(". Missing assignment at line %d.", m_line));
        const std::string value = second.data();
        if (name == "DEVICE")
        {
            m_u.m_amif_device = value;
            device_rule(value);
        }
        else if (name == "LOCATION")
            m_u.m_amif_location = value;
        else if (name == "DATA_INVERSION")
            m_u.m_amif_data_inversion = gen_stricmp(value.c_str(), "ON") == 0;
    }

    void number_assignment(const std::string& name, const std::string& body)
    {
        std::vector<char> first(body.size() + 1);
        int number = 0;
        if (std::sscanf(body.c_str(), "%s = %d", first.data(), &number) != 2)
            return fail(format_error(". Missing assignment at line %d.", m_line));
        (name == "DEPTH" ? m_u.m_amif_depth : m_u.m_amif_width) = uint32_t(number);
    }

    void device_rule(const std::string& value)
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(value);
        const DEV_FAMILY_ENUM family = device != nullptr ? device->get_family_type() : DEV_FAMILY_GENERIC;
        if (pgm_family_has(family, PGM_FAMILY_FEATURE::UNDESCRIBED_DEVICE))
            zpgm_post(MSG_ZPGM::E::INVALID_DEVICE(value));
        else if (pgm_family_has(family, PGM_FAMILY_FEATURE::MEMORY_CONTENT_UPDATE))
            m_u.m_data_tag = pgm_family_has(family, PGM_FAMILY_FEATURE::PROCESSOR_CONFIG_TAG) ? 41 : 17;
        else
            zpgm_post(MSG_ZPGM::E::DEVICE_IS_NOT_SUPP(value));
        m_device_error = m_u.m_data_tag == 0;
    }

    void content(const std::string& rest)
    {
        if (m_content_seen)
            return fail(format_error(". File format error at line %d.", m_line));
        m_content_seen = true;
        if (!rest.empty())
            statement(rest);
    }

    void begin(const std::string& rest)
    {
        if (!m_content_seen)
            return fail(format_error(". File format error at line %d.", m_line));
        if (m_u.m_mif_word_size != m_u.m_amif_width || m_u.m_mif_n_words != m_u.m_amif_depth)
            return fail(format_error(". Memory configuration mismatch between file %s and file %s.",
                                     m_u.m_mif_path.fullpath().c_str(), m_u.m_amif_path.fullpath().c_str()));
        // Every bit but one (which may keep address 0) needs an address of
        // at least one digit of the file's own: a file shorter than that
        // cannot map the memory, and its mapping is not made.
        const uint64_t bits = uint64_t(m_u.m_amif_depth) * m_u.m_amif_width;
        if (bits > m_file_size + 1)
            return fail(format_error(". The file is too short to map %u words of %u bits.", m_u.m_amif_depth,
                                     m_u.m_amif_width));
        // The MIF holds as many words as the mapping has rows; a memory too
        // large to map here is refused, not a reason to stop the program.
        try
        {
            m_u.m_amif_mapping.assign(size_t(m_u.m_amif_depth) * m_u.m_amif_width, 0);
        }
        catch (const std::bad_alloc&)
        {
            return fail(format_error(". The memory of %u words of %u bits is too large to map.", m_u.m_amif_depth,
                                     m_u.m_amif_width));
        }
        m_state = AMIF_DATA;
        if (!rest.empty())
            data_line(rest);
    }

    void data_line(const std::string& text)
    {
        if (text.compare(0, 3, "END") == 0)
        {
            m_state = AMIF_AFTER_DATA;
            std::string duplicate;
            if (!find_duplicate(duplicate))
                fail(duplicate);
            return;
        }
        const size_t colon = text.find(':');
        if (colon == std::string::npos)
            return fail(format_error(". Missing colon at line %d.", m_line));
        const std::string prefix = text.substr(0, colon);
        const char* p = prefix.c_str();
        uint32_t word = 0;
        bool too_large = false;
        if (!read_hex(p, word, too_large))
            return fail(format_error(". File format error at line %d.", m_line));
        if (too_large)
            return fail(format_error(". Address larger than 32 bits at line %d.", m_line));
        if (word >= m_u.m_amif_depth)
            return fail(format_error(". Word address 0x%08X extends beyond end address 0x%08X.", word,
                                     m_u.m_amif_depth - 1));
        const uint32_t width = m_u.m_amif_width;
        uint32_t* row = m_u.m_amif_mapping.data() + size_t(word) * width;
        const char* field = text.c_str() + colon + 1;
        uint32_t read = 0;
        while (read < width && read_hex(field, row[width - 1 - read], too_large))
        {
            if (too_large)
                return fail(format_error(". Address larger than 32 bits at line %d.", m_line));
            ++read;
            field = std::strchr(field, '|');
            if (field == nullptr)
                break;
            ++field;
        }
        if (read < width)
            fail(format_error(". Insufficient data for word address 0x%08X.", word));
    }

    // Duplicate addresses without a bit set over the address span: the
    // addresses are sorted with their place in the walk (words ascending,
    // bits from the highest down), so every address met before is found.
    bool find_duplicate(std::string& error)
    {
        const std::vector<uint32_t>& map = m_u.m_amif_mapping;
        const uint32_t width = m_u.m_amif_width;
        std::vector<uint64_t> order;
        try
        {
            order.reserve(map.size());
        }
        catch (const std::bad_alloc&)
        {
            error = ". The memory is too large for the duplicate check.";
            return false;
        }
        for (size_t w = 0; w < m_u.m_amif_depth; ++w)
            for (uint32_t b = 0; b < width; ++b)
            {
                const uint32_t bit = width - 1 - b;
                const uint64_t place = uint64_t(w) * width + b;
                order.push_back(uint64_t(map[w * width + bit]) << 32 | place);
            }
        for (uint32_t a : map)
        {
            m_u.m_amif_lowest_address = std::min(m_u.m_amif_lowest_address, a);
            m_u.m_amif_highest_address = std::max(m_u.m_amif_highest_address, a);
        }
        std::sort(order.begin(), order.end());
        uint64_t found = UINT64_MAX;  // the place of the duplicate to report
        for (size_t i = 1; i < order.size(); ++i)
        {
            if (order[i] >> 32 != order[i - 1] >> 32)
                continue;
            const uint64_t place = order[i] & 0xFFFFFFFF;
            const uint64_t word = place / width;
            if (found == UINT64_MAX || word < found / width || (word == found / width && place > found))
                found = place;
        }
        if (found == UINT64_MAX)
            return true;
        const uint32_t word = uint32_t(found / width);
        const uint32_t bit = width - 1 - uint32_t(found % width);
        error = format_error(". Duplicate address 0x%08X encountered for bit %d in word 0x%08X",
                             map[size_t(word) * width + bit], int(bit), word);
        return false;
    }

    ZCPG_UPDATE_FILE& m_u;
    const uint64_t m_file_size;
    AMIF_STATE m_state = AMIF_HEADER;
    bool m_content_seen = false;
    bool m_device_error = false;
    int m_line = 0;
    std::string m_error;
};

}  // namespace

bool ZCPG_UPDATE_FILE::read_amif_file()
{
    // Only a regular file: a FIFO would be waited on for ever, a device read
    // without end.
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    std::ifstream file;
    if (fio_check_input_file(m_amif_path.fullpath(), size, refused))
        file.open(m_amif_path.fullpath());
    if (!file.is_open())
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(m_amif_path.fullpath()));
        return false;
    }
    AMIF_READER reader(*this, size);
    std::string text;
    int number = 0;
    while (!reader.failed() && read_amif_line(file, text))
    {
        ++number;
        gen_remove_leading_and_trailing_white_spaces(text);
        if (text.empty() || text[0] == '-' || (text.size() > 1 && text[1] == '-'))
            continue;
        reader.line(stl_toupper(text), number);
    }
    // Without BEGIN there is no mapping, and without DEVICE no packet to
    // change: either would write an output with nothing updated.
    if (!reader.failed() && reader.state() == AMIF_HEADER)
        reader.fail(". The file ends before its BEGIN statement.");
    // A file cut inside its data leaves words at address 0 and skips the
    // duplicate check.
    else if (!reader.failed() && reader.state() == AMIF_DATA)
        reader.fail(". The file ends before its END statement.");
    else if (!reader.failed() && m_data_tag == 0)
        reader.fail(". The file has no DEVICE statement.");
    if (reader.error().empty())
        return !reader.failed();
    zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(m_amif_path.fullpath(), reader.error()));
    return false;
}

// ---------------------------------------------------------------- SOF

bool ZCPG_UPDATE_FILE::read_sof_file()
{
    const std::string path = m_input_path.fullpath();
    // The stream is opened on what the file-path layer's check passed: a
    // FIFO would hold the open until something writes to it. The size is
    // kept in 32 bits, and no SRAM object file comes near the cap of the
    // programming-file reader.
    uint64_t file_size = 0;
    FIO_READ_ERROR refused;
    ZTL_ZIFSTREAM stream;
    if (!fio_check_input_file(path, file_size, refused) ||
        !stream.open(path.c_str(), std::ios::in | std::ios::binary, nullptr, 16) || !stream.good())
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(path));
        return false;
    }
    if (file_size > PROGDATA_MAX_FILE_BYTES)
    {
        zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(path, ". The file is too large to read."));
        return false;
    }
    m_input_file_size = uint32_t(file_size);
    m_input_compressed = stream.is_zstream();
    m_input_stream_flag = stream.get_stream_flag();
    // A compressed input delivers more bytes than it has on disk: it is
    // read twice, first to learn its length, so the buffer is the content's
    // size and no more.
    size_t size = size_t(file_size);
    if (m_input_compressed)
    {
        size = stream_length(stream);
        if (stream.last_error() != 0)
        {
            zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(path, ". The compressed data is damaged or cut off."));
            return false;
        }
        stream.close();
        stream.open(path.c_str(), std::ios::in | std::ios::binary, nullptr, 16);
    }
    else if (size >= SOF_HEADER_SIZE && !begins_as_sof(path))
    {
        // Refused before a buffer of its size is made: a large file of
        // another kind would be read whole for nothing.
        zpgm_post(MSG_ZPGM::E::UNEXPECTED_FILE_ENCOUNTERED(path));
        return false;
    }
    try
    {
        m_input_file_data.assign(size, 0);
    }
    catch (const std::bad_alloc&)
    {
        zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(path, ". The file is too large to read."));
        return false;
    }
    stream.read(reinterpret_cast<char*>(m_input_file_data.data()), std::streamsize(size));
    const bool read_error = size_t(stream.gcount()) != size || stream.last_error() != 0;
    stream.close();
    if (read_error)
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(path));
        return false;
    }
    const std::vector<uint8_t>& data = m_input_file_data;
    if (size < SOF_HEADER_SIZE)
    {
        zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(path, ". The file is shorter than its header."));
        return false;
    }
    if (std::memcmp(data.data(), "SOF", 4) != 0)
    {
        zpgm_post(MSG_ZPGM::E::UNEXPECTED_FILE_ENCOUNTERED(path));
        return false;
    }
    if ((unsigned short)~crc_add(0xFFFF, data.data(), size - 2) != read_u16(&data[size - 2]))
    {
        zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(path, ". CRC check failed"));
        return false;
    }
    m_pof_tag_count = read_u32(&data[8]);
    m_pof_tags.clear();
    m_pof_tags.reserve(std::min<size_t>(m_pof_tag_count, size / PACKET_HEADER_SIZE));
    size_t offset = SOF_HEADER_SIZE;
    bool framing_ok = true;
    while (offset < size && m_pof_tags.size() < m_pof_tag_count)
    {
        if (size - offset < PACKET_HEADER_SIZE)
        {
            framing_ok = false;
            break;
        }
        ZCPG_POF_TAG packet;
        packet.tag = read_u16(&data[offset]);
        packet.length = read_u32(&data[offset + 2]);
        packet.offset = offset + PACKET_HEADER_SIZE;
        m_pof_tags.push_back(packet);
        offset = packet.offset + packet.length;
    }
    if (!framing_ok || offset != size || m_pof_tags.size() != m_pof_tag_count)
    {
        zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(
            path, format_error(". Its packets do not fill it as its count of %u says.", m_pof_tag_count)));
        return false;
    }
    // The new CRC goes into the last packet; one that is not a CRC packet
    // would leave the output without a valid CRC.
    if (m_pof_tags.empty() || m_pof_tags.back().tag != CRC_TAG || m_pof_tags.back().length != 2)
    {
        zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(path, ". The file does not end with its CRC packet."));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- update

// The AMIF's addresses are those of its device's configuration bits: on a
// file of another device they would change unrelated bits.
bool ZCPG_UPDATE_FILE::input_is_for_amif_device() const
{
    for (const ZCPG_POF_TAG& packet : m_pof_tags)
    {
        if (packet.tag != DEVICE_TAG)
            continue;
        std::string name(reinterpret_cast<const char*>(m_input_file_data.data() + packet.offset), packet.length);
        name.resize(std::strlen(name.c_str()));
        if (gen_stricmp(name.c_str(), m_amif_device.c_str()) != 0)
        {
            zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(
                m_input_path.fullpath(), format_error(". The file is for device %s, the file %s for device %s.",
                                                      name.c_str(), m_amif_path.fullpath().c_str(),
                                                      m_amif_device.c_str())));
            return false;
        }
    }
    return true;
}

void ZCPG_UPDATE_FILE::write_text_packet(std::string& out, const ZCPG_POF_TAG& packet) const
{
    std::string text(reinterpret_cast<const char*>(m_input_file_data.data() + packet.offset), packet.length);
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    text += " [Updated with " + m_mif_path.fullpath() + " using " + m_amif_path.fullpath() + "]";
    text.push_back('\0');
    out.push_back(char(packet.tag));
    out.push_back(char(packet.tag >> 8));
    put_u32(out, uint32_t(text.size()));
    out += text;
}

bool ZCPG_UPDATE_FILE::update_data_packet(const ZCPG_POF_TAG& packet, uint32_t& bad_address)
{
    uint8_t* data = m_input_file_data.data() + packet.offset;
    const uint64_t bytes = packet.length;
    const uint32_t width = m_amif_width;
    for (size_t w = 0; w < m_amif_depth; ++w)
    {
        const uint8_t* word = m_mif_data_words.data() + w * word_bytes();
        const uint32_t* addresses = m_amif_mapping.data() + w * width;
        for (uint32_t i = width; i-- > 0;)
        {
            const bool value = (word[i / 8] >> (i % 8) & 1) != m_amif_data_inversion;
            const uint32_t a = addresses[i];
            const uint64_t byte = 12 + uint64_t(a / 8);
            if (byte >= bytes)
            {
                bad_address = a;
                return false;
            }
            const uint8_t mask = uint8_t(1u << (a % 8));
            data[byte] = value ? uint8_t(data[byte] | mask) : uint8_t(data[byte] & ~mask);
        }
    }
    // The device checks the frames' CRCs, so a framed stream gets its CRCs
    // anew over the updated bits; other data is written as it is.
    const uint64_t stream_bits = std::min<uint64_t>(read_u32(data), (bytes - 12) * 8);
    CFG_STREAM::reseal(data + 12, stream_bits);
    return true;
}

bool ZCPG_UPDATE_FILE::write_output(const std::string& temporary)
{
    ZTL_ZOFSTREAM out;
    if (!out.open(temporary.c_str(), std::ios::out | std::ios::binary, m_input_compressed, nullptr, 16, -1,
                  m_input_stream_flag) ||
        !out.good())
    {
        zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(m_output_path.fullpath()));
        return false;
    }
    const uint8_t* data = m_input_file_data.data();
    unsigned short crc = 0xFFFF;
    auto write = [&](const void* bytes, size_t count) {
        out.write(static_cast<const char*>(bytes), std::streamsize(count));
        crc = crc_add(crc, bytes, count);
    };
    write(data, SOF_HEADER_SIZE);
    bool updated = false;
    for (size_t n = 0; n < m_pof_tags.size() && out.good(); ++n)
    {
        const ZCPG_POF_TAG& packet = m_pof_tags[n];
        const uint8_t* header = data + packet.offset - PACKET_HEADER_SIZE;
        if (packet.tag == TEXT_TAG)
        {
            std::string text;
            write_text_packet(text, packet);
            write(text.data(), text.size());
            continue;
        }
        if (n + 1 == m_pof_tags.size())  // the CRC packet, checked by read_sof_file
        {
            write(header, PACKET_HEADER_SIZE);
            const uint16_t value = uint16_t(~crc);
            const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
            out.write(reinterpret_cast<const char*>(bytes), 2);
            continue;
        }
        if (packet.tag == m_data_tag)
        {
            uint32_t bad_address = 0;
            if (!update_data_packet(packet, bad_address))
            {
                zpgm_post(MSG_ZPGM::E::OUT_OF_BOUNDS_ADDRESS(bad_address, m_amif_path.fullpath()));
                out.close();
                return false;
            }
            updated = true;
        }
        write(header, PACKET_HEADER_SIZE + size_t(packet.length));
    }
    out.close();
    if (!out.good() || out.last_error() != 0)
    {
        zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(m_output_path.fullpath()));
        return false;
    }
    if (!updated)
    {
        // Nothing of the memory reached the file: not a success.
        zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(
            m_input_path.fullpath(), format_error(". The file has no configuration data packet of tag %d.", m_data_tag)));
        return false;
    }
    return true;
}

bool ZCPG_UPDATE_FILE::update_file()
{
    if (!check_arguments() || !read_mif_file() || !read_amif_file() || !read_sof_file() ||
        !input_is_for_amif_device())
        return false;
    // Written beside the final name and renamed into place: a failure keeps
    // the input (which may carry the output's name) and any older output.
    FIO_REPLACING_FILE output(m_output_path.fullpath());
    const std::string write_path = output.hand_over();
    if (write_path.empty())
    {
        zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(m_output_path.fullpath()));
        return false;
    }
    if (!write_output(write_path))
        return false;
    if (!output.commit())
    {
        zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(m_output_path.fullpath()));
        return false;
    }
    return true;
}
