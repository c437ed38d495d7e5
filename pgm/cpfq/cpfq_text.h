// Small text helpers of the converter window's file choosers.
#pragma once

#include <cctype>
#include <string>

// An extension in lower case with its leading '.' ("HEX" gives ".hex").
inline std::string cpfq_dotted_lower(const std::string& extension)
{
    std::string lowered = extension.empty() || extension.front() != '.' ? "." : "";
    for (char c : extension)
        lowered += char(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}
