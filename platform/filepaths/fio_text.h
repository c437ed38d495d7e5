// Text helpers shared by the path and catalogue sources (not installed).
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

inline std::string fio_lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

inline std::string fio_upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// An extension with its leading '.'; an empty one stays empty.
inline std::string fio_with_dot(const std::string& extension)
{
    return extension.empty() || extension[0] == '.' ? extension : "." + extension;
}
