#include "pgmio_stapl_lexer.h"

#include "pgm_common_export.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr size_t BLOCK_BYTES = 65536;

bool name_char(int c)
{
    return c >= 0 && (std::isalnum(c) || c == '_');
}

bool literal_digit(int mark, int c)
{
    if (c < 0)
        return false;
    switch (mark)
    {
    case '$': return std::isxdigit(c) != 0;
    case '#': return c == '0' || c == '1';
    default: return std::isalnum(c) || c == '_' || c == '@';
    }
}

bool upper_is(const std::string& text, const char* word)
{
    size_t i = 0;
    for (; i < text.size() && word[i] != 0; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return i == text.size() && word[i] == 0;
}

bool blank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

PGMIO_STAPL_LEXER::PGMIO_STAPL_LEXER(SOURCE source) : m_source(std::move(source)) {}

int PGMIO_STAPL_LEXER::peek()
{
    if (m_at == m_buffer.size() && !m_ended)
    {
        m_buffer.resize(BLOCK_BYTES);
        const size_t got = m_source(m_buffer.data(), m_buffer.size());
        m_buffer.resize(got);
        m_at = 0;
        m_ended = got == 0;
    }
    return m_at < m_buffer.size() ? static_cast<unsigned char>(m_buffer[m_at]) : -1;
}

int PGMIO_STAPL_LEXER::get()
{
    const int c = peek();
    if (c < 0)
        return c;
    ++m_at;
    const char byte = char(c);
    m_crc = crc_update(m_crc, &byte, 1);
    if (c == '\n')
        ++m_line;
    return c;
}

bool PGMIO_STAPL_LEXER::fail(const std::string& why, unsigned line)
{
    m_error = why;
    m_error_line = line ? line : m_line;
    return false;
}

void PGMIO_STAPL_LEXER::skip_blanks()
{
    for (;;)
    {
        const int c = peek();
        if (blank(c))
            get();
        else if (c == '\'')
            while (peek() >= 0 && get() != '\n')
                ;
        else
            return;
    }
}

bool PGMIO_STAPL_LEXER::literal(PGMIO_STAPL_TOKEN& token, int mark)
{
    token.kind = mark == '$' ? PGMIO_STAPL_TOKEN_KIND::HEX
                 : mark == '#' ? PGMIO_STAPL_TOKEN_KIND::BINARY
                               : PGMIO_STAPL_TOKEN_KIND::ACA;
    for (;;)
    {
        const int c = peek();
        if (literal_digit(mark, c))
        {
            if (token.text.size() >= MAX_DIGITS)
                return fail("the array literal is longer than an array can be");
            token.text += char(get());
        }
        else if (blank(c))
            get();
        else
            break;
    }
    if (token.text.empty())
        return fail(std::string("the array literal after '") + char(mark) + "' has no digits");
    return true;
}

bool PGMIO_STAPL_LEXER::next(PGMIO_STAPL_TOKEN& token)
{
    skip_blanks();
    token = PGMIO_STAPL_TOKEN{};
    token.line = m_line;
    token.crc_before = m_crc;
    const int c = peek();
    if (c < 0)
        return true;
    if (name_char(c))
    {
        token.kind = std::isdigit(c) ? PGMIO_STAPL_TOKEN_KIND::NUMBER : PGMIO_STAPL_TOKEN_KIND::NAME;
        while (name_char(peek()))
        {
            if (token.text.size() >= MAX_NAME)
                return fail("a name or number is longer than " + std::to_string(MAX_NAME) + " characters");
            token.text += char(get());
        }
        if (upper_is(token.text, "CHR") && peek() == '$')
            token.text += char(get());
        return true;
    }
    get();
    if (c == '"')
    {
        token.kind = PGMIO_STAPL_TOKEN_KIND::TEXT;
        for (int d = get(); d != '"'; d = get())
        {
            if (d < 0 || d == '\n')
                return fail("the text has no closing quote on its line", token.line);
            if (token.text.size() >= MAX_TEXT)
                return fail("a text is longer than " + std::to_string(MAX_TEXT) + " characters");
            token.text += char(d);
        }
        return true;
    }
    if (c == '$' || c == '#' || c == '@')
        return literal(token, c);
    token.kind = PGMIO_STAPL_TOKEN_KIND::OPERATOR;
    token.text = std::string(1, char(c));
    static const char* const pairs[] = {"..", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
    for (const char* pair : pairs)
        if (pair[0] == c && peek() == pair[1])
        {
            token.text += char(get());
            return true;
        }
    static const std::string singles = ";,=[]():+-*/%&|^~!<>";
    if (singles.find(char(c)) == std::string::npos)
    {
        char shown[16];
        std::snprintf(shown, sizeof shown, "0x%02X", unsigned(c));
        return fail(std::string("the character ") + (std::isprint(c) ? std::string("'") + char(c) + "'" : shown) +
                    " has no place in STAPL");
    }
    return true;
}
