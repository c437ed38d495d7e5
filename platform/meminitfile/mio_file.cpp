#include "meminitfile.h"
#include "filepaths.h"

#include <cctype>
#include <optional>
#include <strings.h>

namespace {

// Large enough for any on-chip memory; keeps a bad DEPTH from taking all
// the machine's memory.
constexpr unsigned long long MAX_DEPTH = 1ull << 24;
// Words of MAX_DEPTH in text, with room for comments: a file above it is
// refused unread.
constexpr uint64_t MAX_FILE_BYTES = uint64_t(1) << 30;

struct TOKEN
{
    std::string text;
    unsigned line;
};

bool is_word_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits the file into words and the symbols = ; : [ ] and "..", dropping
// comments. False with the line of an unclosed % comment or a stray
// character.
bool tokenize(const std::string& text, std::vector<TOKEN>& tokens, unsigned& bad_line)
{
    unsigned line = 1;
    for (size_t i = 0; i < text.size();)
    {
        char c = text[i];
        if (c == '\n')
            ++line, ++i;
        else if (std::isspace(static_cast<unsigned char>(c)))
            ++i;
        else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-')
            i = text.find('\n', i) == std::string::npos ? text.size() : text.find('\n', i);
        else if (c == '%')
        {
            size_t end = text.find('%', i + 1);
            if (end == std::string::npos)
                return bad_line = line, false;
            for (size_t k = i; k < end; ++k)
                line += text[k] == '\n';
            i = end + 1;
        }
        else if (c == '.' && i + 1 < text.size() && text[i + 1] == '.')
            tokens.push_back({"..", line}), i += 2;
        else if (c == '=' || c == ';' || c == ':' || c == '[' || c == ']')
            tokens.push_back({std::string(1, c), line}), ++i;
        else if (is_word_char(c) || (c == '-' && i + 1 < text.size() && is_word_char(text[i + 1])))
        {
            size_t start = i++;
            while (i < text.size() && is_word_char(text[i]))
                ++i;
            tokens.push_back({text.substr(start, i - start), line});
        }
        else
            return bad_line = line, false;
    }
    return true;
}

std::optional<int> radix_code(const std::string& name)
{
    static const struct { const char* name; int code; } radixes[] = {
        {"BIN", MIO_FILE::RADIX_BIN}, {"DEC", MIO_FILE::RADIX_DEC}, {"UNS", MIO_FILE::RADIX_UNS},
        {"HEX", MIO_FILE::RADIX_HEX}, {"OCT", MIO_FILE::RADIX_OCT}};
    for (const auto& radix : radixes)
        if (strcasecmp(name.c_str(), radix.name) == 0)
            return radix.code;
    return std::nullopt;
}

int radix_base(int code)
{
    switch (code)
    {
    case MIO_FILE::RADIX_BIN: return 2;
    case MIO_FILE::RADIX_OCT: return 8;
    case MIO_FILE::RADIX_HEX: return 16;
    default: return 10;
    }
}

std::optional<unsigned long long> read_number(const std::string& text, int base)
{
    if (text.empty() || text.size() > 64)
        return std::nullopt;
    unsigned long long value = 0;
    for (char c : text)
    {
        int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : std::isalpha(static_cast<unsigned char>(c)) ? std::toupper(c) - 'A' + 10
                                                                   : 99;
        if (digit >= base || value > (~0ull - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

// 2^bits - 1 in decimal.
std::string all_ones_decimal(unsigned bits)
{
    std::string digits = "1";  // least significant digit first
    for (unsigned i = 0; i < bits; ++i)
    {
        int carry = 0;
        for (char& d : digits)
        {
            int v = (d - '0') * 2 + carry;
            d = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
        if (carry)
            digits.push_back(static_cast<char>('0' + carry));
    }
    digits[0] = static_cast<char>(digits[0] - 1);  // 2^n ends in 2, 4, 6 or 8: no borrow
    return std::string(digits.rbegin(), digits.rend());
}

std::string all_ones_in_power_of_two_radix(unsigned bits, unsigned bits_per_digit)
{
    const char* digits = "0123456789ABCDEF";
    unsigned top_bits = bits % bits_per_digit == 0 ? bits_per_digit : bits % bits_per_digit;
    std::string text(1, digits[(1u << top_bits) - 1]);
    text.append((bits - top_bits) / bits_per_digit, digits[(1u << bits_per_digit) - 1]);
    return text;
}

// Walks the tokens of one file.
class MIF_PARSER
{
public:
    MIF_PARSER(const std::vector<TOKEN>& tokens) : m_tokens(tokens) {}

    unsigned depth = 0, width = 0;
    int address_radix = MIO_FILE::RADIX_HEX, data_radix = MIO_FILE::RADIX_HEX;
    std::vector<std::string> words;
    std::string error;
    unsigned error_line = 0;

    bool parse()
    {
        return parse_header() && parse_content();
    }

private:
    bool fail(const std::string& text)
    {
        error = text;
        error_line = m_pos < m_tokens.size() ? m_tokens[m_pos].line
                     : m_tokens.empty()      ? 1
                                             : m_tokens.back().line;
        return false;
    }

    bool at_end() const { return m_pos >= m_tokens.size(); }
    const std::string& peek() const { static const std::string none; return at_end() ? none : m_tokens[m_pos].text; }
    bool peek_is(const char* text) const { return !at_end() && strcasecmp(peek().c_str(), text) == 0; }

    bool expect(const char* text)
    {
        if (!peek_is(text))
            return fail(std::string("expected \"") + text + "\"" + (at_end() ? " before the end of the file" : " but found \"" + peek() + "\""));
        ++m_pos;
        return true;
    }

    bool parse_header()
    {
        bool has_depth = false, has_width = false;
        while (!peek_is("CONTENT"))
        {
            if (at_end())
                return fail("the file has no CONTENT section");
            std::string name = m_tokens[m_pos++].text;
            if (!expect("=") || at_end())
                return at_end() ? fail("a value is missing after \"" + name + " =\"") : false;
            std::string value = m_tokens[m_pos++].text;
            if (!apply_header(name, value, has_depth, has_width) || !expect(";"))
                return false;
        }
        if (!has_depth || !has_width)
            return fail(has_depth ? "WIDTH is not given" : "DEPTH is not given");
        words.assign(depth, std::string());
        return true;
    }

    bool apply_header(const std::string& name, const std::string& value, bool& has_depth, bool& has_width)
    {
        if (strcasecmp(name.c_str(), "DEPTH") == 0 || strcasecmp(name.c_str(), "WIDTH") == 0)
        {
            bool is_depth = toupper(name[0]) == 'D';
            std::optional<unsigned long long> number = read_number(value, 10);
            unsigned long long limit = is_depth ? MAX_DEPTH : 4096;
            if (!number || *number == 0 || *number > limit)
                return fail(name + " must be a decimal number from 1 to " + std::to_string(limit) + ", not \"" + value + "\"");
            (is_depth ? depth : width) = static_cast<unsigned>(*number);
            (is_depth ? has_depth : has_width) = true;
            return true;
        }
        bool is_address = strcasecmp(name.c_str(), "ADDRESS_RADIX") == 0;
        if (!is_address && strcasecmp(name.c_str(), "DATA_RADIX") != 0)
            return fail("unknown setting \"" + name + "\"");
        std::optional<int> code = radix_code(value);
        if (!code)
            return fail("unknown radix \"" + value + "\" (BIN, OCT, DEC, UNS or HEX)");
        (is_address ? address_radix : data_radix) = *code;
        return true;
    }

    bool parse_content()
    {
        if (!expect("CONTENT") || !expect("BEGIN"))
            return false;
        while (!peek_is("END"))
        {
            if (at_end())
                return fail("the CONTENT section has no END");
            if (!parse_entry())
                return false;
        }
        ++m_pos;
        if (peek_is(";"))
            ++m_pos;
        return at_end() || fail("text after END");
    }

    bool parse_address(unsigned& address)
    {
        if (at_end())
            return fail("an address is missing");
        std::optional<unsigned long long> value = read_number(peek(), radix_base(address_radix));
        if (!value)
            return fail("\"" + peek() + "\" is not an address in the address radix");
        if (*value >= depth)
            return fail("address \"" + peek() + "\" lies past DEPTH " + std::to_string(depth));
        address = static_cast<unsigned>(*value);
        ++m_pos;
        return true;
    }

    bool parse_entry()
    {
        unsigned first = 0, last = 0;
        bool range = peek_is("[");
        if (range)
        {
            ++m_pos;
            if (!parse_address(first) || !expect("..") || !parse_address(last) || !expect("]"))
                return false;
            if (last < first)
                return fail("the range runs backwards");
        }
        else if (!parse_address(first))
            return false;
        if (!expect(":"))
            return false;
        std::vector<std::string> values;
        while (!at_end() && !peek_is(";") && !peek_is("END"))
        {
            if (!is_word_char(peek()[0]) && peek()[0] != '-')
                return fail("\"" + peek() + "\" is not a data word");
            values.push_back(m_tokens[m_pos++].text);
        }
        if (values.empty())
            return fail("an entry has no data word");
        if (!expect(";"))
            return false;
        return range ? fill_range(first, last, values) : fill_from(first, values);
    }

    bool fill_range(unsigned first, unsigned last, const std::vector<std::string>& values)
    {
        for (unsigned long long a = first; a <= last; ++a)
            words[a] = values[(a - first) % values.size()];
        return true;
    }

    bool fill_from(unsigned first, const std::vector<std::string>& values)
    {
        if (first + values.size() > depth)
            return fail("the words from address " + std::to_string(first) + " run past DEPTH " + std::to_string(depth));
        for (size_t i = 0; i < values.size(); ++i)
            words[first + i] = values[i];
        return true;
    }

    const std::vector<TOKEN>& m_tokens;
    size_t m_pos = 0;
};

}  // namespace

MIO_FILE::MIO_FILE(bool read_only)
    : m_read_only(read_only), m_file_type(0), m_pad_type(PAD_ZERO), m_pad_character('0'),
      m_read_ok(false), m_width(0), m_address_radix(RADIX_HEX), m_data_radix(RADIX_HEX),
      m_start_address(0)
{
}

void MIO_FILE::set_file_type(int file_type)
{
    m_file_type = file_type;
}

void MIO_FILE::set_file_name(const std::string& path)
{
    m_path = path;
}

void MIO_FILE::set_pad_type_and_char(int pad_type, const std::string& pad_character)
{
    m_pad_type = pad_type;
    m_pad_character = pad_character == "1" ? '1' : '0';
}

bool MIO_FILE::can_proceed_with_read()
{
    if (m_file_type != FILE_TYPE_MIF)
        return fail(0, "only Memory Initialization Files can be read");
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    return fio_check_input_file(m_path, size, refused) || fail(0, refused.reason);
}

bool MIO_FILE::fail(unsigned line, const std::string& text)
{
    m_read_ok = false;
    m_error_text = m_path + (line ? ", line " + std::to_string(line) : std::string()) + ": " + text;
    return false;
}

std::string MIO_FILE::pad_word() const
{
    if (m_pad_type != PAD_WITH_CHARACTER || m_pad_character == '0')
        return "0";
    switch (m_data_radix)
    {
    case RADIX_BIN: return std::string(m_width, '1');
    case RADIX_OCT: return all_ones_in_power_of_two_radix(m_width, 3);
    case RADIX_HEX: return all_ones_in_power_of_two_radix(m_width, 4);
    case RADIX_DEC: return "-1";
    default: return all_ones_decimal(m_width);
    }
}

bool MIO_FILE::read_file(unsigned start_address, unsigned word_count)
{
    m_words.clear();
    if (!can_proceed_with_read())
        return false;
    std::string text;
    FIO_READ_ERROR refused;
    if (!fio_read_file(m_path, MAX_FILE_BYTES, text, refused))
        return fail(0, refused.reason);
    std::vector<TOKEN> tokens;
    unsigned bad_line = 0;
    if (!tokenize(text, tokens, bad_line))
        return fail(bad_line, "an unclosed % comment or a character that has no place in the file");
    MIF_PARSER parser(tokens);
    if (!parser.parse())
        return fail(parser.error_line, parser.error);
    if (start_address >= parser.depth)
        return fail(0, "start address " + std::to_string(start_address) + " lies past DEPTH");
    m_width = parser.width;
    m_address_radix = parser.address_radix;
    m_data_radix = parser.data_radix;
    m_start_address = start_address;
    unsigned end = word_count == 0 ? parser.depth : std::min(parser.depth, start_address + word_count);
    std::string pad = pad_word();
    m_words.assign(parser.words.begin() + start_address, parser.words.begin() + end);
    for (std::string& word : m_words)
        if (word.empty())
            word = pad;
    m_read_ok = true;
    m_error_text.clear();
    return true;
}

bool MIO_FILE::get_data_words(std::vector<std::string>& words) const
{
    if (!m_read_ok)
        return false;
    words = m_words;
    return true;
}
