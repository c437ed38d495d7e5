// Filling message texts: the key of a stored literal, positional
// placeholders and printf-style debug formats.
#include "msg_detail.h"

#include "genutil.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace msg_detail {

namespace {

constexpr int MAX_POSITION = 99;

// The value kind an argument is read as; the conversion letter decides it.
enum ARG_TYPE
{
    ARG_GAP,   // position that no placeholder names
    ARG_TEXT,
    ARG_INT,
    ARG_UNSIGNED,
};

struct PIECE
{
    std::string literal;  // text before the placeholder, or the whole piece
    int position = 0;     // 0: literal only
    std::string conversion;  // printf conversion without '%', e.g. "08X"
};

ARG_TYPE type_of(char conversion)
{
    switch (conversion)
    {
    case 's':
        return ARG_TEXT;
    case 'd':
    case 'i':
    case 'c':
        return ARG_INT;
    default:
        return ARG_UNSIGNED;
    }
}

// "[flags][width][.precision]conv" with conv one of s d i u x X o c.
bool is_valid_conversion(const std::string& conversion)
{
    size_t i = 0;
    while (i < conversion.size() && std::strchr("-+ #0", conversion[i]))
        ++i;
    while (i < conversion.size() && std::isdigit(static_cast<unsigned char>(conversion[i])))
        ++i;
    if (i < conversion.size() && conversion[i] == '.')
    {
        ++i;
        while (i < conversion.size() && std::isdigit(static_cast<unsigned char>(conversion[i])))
            ++i;
    }
    return i + 1 == conversion.size() && std::strchr("sdiuxXoc", conversion[i]);
}

// Reads "%n" or "%n!conversion!" at format[at] ('%'); returns the length used, 0
// when the text there is no placeholder.
size_t read_placeholder(const std::string& format, size_t at, PIECE& piece)
{
    size_t i = at + 1;
    int position = 0;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])) &&
           position <= MAX_POSITION)
        position = position * 10 + (format[i++] - '0');
    if (i == at + 1 || position < 1 || position > MAX_POSITION)
        return 0;
    piece.position = position;
    piece.conversion = "s";
    if (i < format.size() && format[i] == '!')
    {
        size_t close = format.find('!', i + 1);
        if (close == std::string::npos)
            return 0;
        std::string conversion = format.substr(i + 1, close - i - 1);
        if (!is_valid_conversion(conversion))
            return 0;
        piece.conversion = conversion;
        i = close + 1;
    }
    return i - at;
}

std::vector<PIECE> parse(const std::string& format)
{
    std::vector<PIECE> pieces(1);
    for (size_t i = 0; i < format.size();)
    {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%')
        {
            pieces.back().literal += '%';
            i += 2;
            continue;
        }
        PIECE placeholder;
        size_t used = format[i] == '%' ? read_placeholder(format, i, placeholder) : 0;
        if (used == 0)
        {
            pieces.back().literal += format[i++];
            continue;
        }
        pieces.back().position = placeholder.position;
        pieces.back().conversion = placeholder.conversion;
        pieces.emplace_back();
        i += used;
    }
    return pieces;
}

struct ARG_VALUE
{
    ARG_TYPE type = ARG_GAP;
    const char* text = nullptr;
    int number = 0;
    unsigned int unsigned_number = 0;
};

// Reads the arguments in position order. The first placeholder of a
// position decides its type; a position no placeholder names is read as a
// pointer-sized word, which is what an int or a pointer occupies in an
// argument list on the platforms we build for.
std::vector<ARG_VALUE> read_args(const std::vector<PIECE>& pieces, va_list args)
{
    std::vector<ARG_VALUE> values(1);
    for (const PIECE& piece : pieces)
    {
        if (piece.position == 0)
            continue;
        if (static_cast<size_t>(piece.position) >= values.size())
            values.resize(piece.position + 1);
        if (values[piece.position].type == ARG_GAP)
            values[piece.position].type = type_of(piece.conversion.back());
    }
    va_list copy;
    va_copy(copy, args);
    for (size_t position = 1; position < values.size(); ++position)
    {
        ARG_VALUE& value = values[position];
        switch (value.type)
        {
        case ARG_TEXT:
            value.text = va_arg(copy, const char*);
            break;
        case ARG_INT:
            value.number = va_arg(copy, int);
            break;
        case ARG_UNSIGNED:
            value.unsigned_number = va_arg(copy, unsigned int);
            break;
        case ARG_GAP:
            (void)va_arg(copy, void*);
            break;
        }
    }
    va_end(copy);
    return values;
}

template <class VALUE>
std::string print_one(const std::string& conversion, VALUE value)
{
    return stl_sprintf(("%" + conversion).c_str(), value);
}

std::string render(const PIECE& piece, const ARG_VALUE& value)
{
    // A placeholder whose conversion disagrees with the position's first one
    // cannot be read safely: it stays as written.
    if (type_of(piece.conversion.back()) != value.type)
        return "%" + std::to_string(piece.position) + "!" + piece.conversion + "!";
    switch (value.type)
    {
    case ARG_TEXT:
        return print_one(piece.conversion, value.text ? value.text : "(null)");
    case ARG_INT:
        return print_one(piece.conversion, value.number);
    default:
        return print_one(piece.conversion, value.unsigned_number);
    }
}

bool is_key(const std::string& key)
{
    if (key.size() < 3 || key.find('_') == std::string::npos)
        return false;
    for (char c : key)
        if (!(std::isupper(static_cast<unsigned char>(c)) ||
              std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return key.rfind("YN", 0) == 0 || std::strchr("EWIO", key[0]);
}

}  // namespace

SPLIT_LITERAL split_key(const char* literal)
{
    SPLIT_LITERAL split;
    split.format = literal ? literal : "";
    size_t slash = split.format.rfind('/');
    if (slash != std::string::npos && is_key(split.format.substr(slash + 1)))
    {
        split.key = split.format.substr(slash + 1);
        split.format.resize(slash);
    }
    return split;
}

std::string format_positional(const std::string& format, va_list args)
{
    std::vector<PIECE> pieces = parse(format);
    std::vector<ARG_VALUE> values = read_args(pieces, args);
    std::string text;
    for (const PIECE& piece : pieces)
    {
        text += piece.literal;
        if (piece.position != 0)
            text += render(piece, values[piece.position]);
    }
    return text;
}

std::string format_printf(const char* format, va_list args)
{
    if (!format)
        return std::string();
    // The caller's list stays unread, as with the positional form.
    va_list copy;
    va_copy(copy, args);
    std::string text = stl_vsprintf(format, copy);
    va_end(copy);
    return text;
}

}  // namespace msg_detail
