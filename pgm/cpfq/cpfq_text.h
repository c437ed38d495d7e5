// Small text helpers of the converter window: the extensions of its file
// choosers, and the tests and trims it applies to names the user typed.
#pragma once

#include <QString>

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

// The name is taken: one of the maker's own devices in the device index
// (the index's user-defined devices, other vendors' parts, are not), or a
// reserved flash page name ("UFM", "CFM" in any case). No trimming.
bool cpfq_is_velmont_device_name(const QString& name);

// The text without its leading and trailing blanks (spaces and tabs only;
// line ends and other white space are ordinary characters).
QString get_rid_white_space(const QString& text);
