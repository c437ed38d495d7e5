// What the tests ask of a program's output or a file's text.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

// Whether the text holds the piece anywhere.
inline bool has(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

// Whether any of the lines (messages, say) holds the piece.
inline bool has(const std::vector<std::string>& lines, const std::string& piece)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return has(line, piece); });
}
