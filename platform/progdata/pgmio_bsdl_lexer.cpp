/*
 * Splits the whole text into a flat token list in one pass from left to right, each branch
 * consuming at least one character so the loop must end. Words are put in upper case here, so
 * later comparisons need no case handling, while string contents stay as written. Tokens are
 * appended to the caller's vector, which is not cleared first and keeps what was read before an
 * error.
 */
#include "pgmio_bsdl_lexer.h"

#include <cctype>

namespace {

bool is_name_char(char c)
{
    // The cast matters: the cctype functions are undefined for a negative char, which a byte above
    // 127 can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool PGMIO_BSDL_LEXER::split(const std::string& text, std::vector<PGMIO_BSDL_TOKEN>& tokens, std::string& error)
{
    int line = 1;
    size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '\n')
        {
            ++line;
            ++i;
        }
        else if (std::isspace(static_cast<unsigned char>(c)))
            ++i;
        else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-')
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
        }
        else if (c == '"')
        {
            // Stopping at a quote or a newline, whichever is first, reports an unclosed string on
            // its own line instead of swallowing the following lines.
            const size_t end = text.find_first_of("\"\n", i + 1);
            if (end == std::string::npos || text[end] != '"')
                return error = "line " + std::to_string(line) + ": a string is not closed on its line", false;
            tokens.push_back({PGMIO_BSDL_TOKEN::STRING, text.substr(i + 1, end - i - 1), line});
            i = end + 1;
        }
        else if (c == ':' && i + 1 < text.size() && text[i + 1] == '=')
        {
            tokens.push_back({PGMIO_BSDL_TOKEN::SYMBOL, ":=", line});
            i += 2;
        }
        else if (is_name_char(c))
        {
            size_t end = i;
            while (end < text.size() && is_name_char(text[end]))
                ++end;
            const std::string word = text.substr(i, end - i);
            // Only an all-digit word is a number: "32" is one, "BC_1" is not.
            const bool number = word.find_first_not_of("0123456789") == std::string::npos;
            tokens.push_back({number ? PGMIO_BSDL_TOKEN::NUMBER : PGMIO_BSDL_TOKEN::IDENTIFIER,
                              number ? word : upper(word), line});
            i = end;
        }
        else
        {
            // Punctuation; what the reader does not know it skips with the statement.
            tokens.push_back({PGMIO_BSDL_TOKEN::SYMBOL, std::string(1, c), line});
            ++i;
        }
    }
    return true;
}
