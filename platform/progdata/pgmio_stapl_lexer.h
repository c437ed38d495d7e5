// The tokens of a STAPL text file (JEDEC JESD71, ".jam"), read from a
// source block by block so that a file that is not STAPL is refused at its
// first bad line without being read whole:
//
//   names and keywords   letters, digits and '_' (a digit first: a number)
//   "text"               on one line, at most MAX_TEXT characters
//   $hex, #binary, @aca  array literals; digits may run over blanks and lines
//   ' comment            to the end of the line
//   operators            ; , = [ ] ( ) : .. + - * / % & | ^ ~ ! < > << >>
//                        <= >= == != && ||
//
// Each token carries its line and the STAPL CRC (CRC-16, reflected
// polynomial 0x8408 from 0xFFFF) of every byte before it, which the CRC
// statement checks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class PGMIO_STAPL_TOKEN_KIND
{
    END,
    NAME,
    NUMBER,
    TEXT,
    HEX,
    BINARY,
    ACA,
    OPERATOR,
};

struct PGMIO_STAPL_TOKEN
{
    PGMIO_STAPL_TOKEN_KIND kind = PGMIO_STAPL_TOKEN_KIND::END;
    std::string text;  // names as written; literals without their mark and blanks
    unsigned line = 0;
    uint16_t crc_before = 0xFFFF;

    bool is(const char* op) const { return kind == PGMIO_STAPL_TOKEN_KIND::OPERATOR && text == op; }
};

class PGMIO_STAPL_LEXER
{
public:
    static constexpr size_t MAX_NAME = 256;
    static constexpr size_t MAX_TEXT = 1024;
    // An array literal holds at most this many digits (2^31 bits of binary).
    static constexpr size_t MAX_DIGITS = size_t(1) << 31;

    // source fills a buffer and answers how many bytes it gave (0 at the end).
    using SOURCE = std::function<size_t(char* buffer, size_t size)>;
    explicit PGMIO_STAPL_LEXER(SOURCE source);

    // The next token (kind END at the end of the text); false with error()
    // and error_line() on a character or literal STAPL has no place for.
    bool next(PGMIO_STAPL_TOKEN& token);
    const std::string& error() const { return m_error; }
    unsigned error_line() const { return m_error_line; }

private:
    int peek();
    int get();
    bool fail(const std::string& why, unsigned line = 0);
    void skip_blanks();
    bool literal(PGMIO_STAPL_TOKEN& token, int mark);

    SOURCE m_source;
    std::string m_buffer;
    size_t m_at = 0;
    bool m_ended = false;
    unsigned m_line = 1;
    uint16_t m_crc = 0xFFFF;
    std::string m_error;
    unsigned m_error_line = 0;
};
