// Small text helpers shared by the library's source units (not exported).
#pragma once

#include "genutil.h"

#include <string>

// A copy without leading and trailing white space.
inline std::string pgm_trimmed(std::string text)
{
    gen_remove_leading_and_trailing_white_spaces(text);
    return text;
}

inline bool pgm_ends_with(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}
