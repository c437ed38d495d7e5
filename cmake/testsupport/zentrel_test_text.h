// What the tests ask of a program's output or a file's text.
#pragma once

#include <string>

// Whether the text holds the piece anywhere.
inline bool has(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}
