// The words of a BSDL file (internal to the BSDL reader): identifiers,
// numbers, quoted strings and the punctuation of the VHDL subset that
// IEEE 1149.1 uses. "--" begins a comment that runs to the line end.
#pragma once

#include <string>
#include <vector>

struct PGMIO_BSDL_TOKEN
{
    enum KIND
    {
        IDENTIFIER,  // text in upper case (VHDL names ignore case)
        NUMBER,
        STRING,      // text without its quotes
        SYMBOL,      // one punctuation character, or ":="
    };
    KIND kind;
    std::string text;
    int line;
};

class PGMIO_BSDL_LEXER
{
public:
    // Splits the text; false with error (and its line) for a string that
    // does not end on its line.
    static bool split(const std::string& text, std::vector<PGMIO_BSDL_TOKEN>& tokens, std::string& error);
};
