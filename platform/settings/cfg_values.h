// Reading INI text and setting values; shared by the named and the
// per-user settings.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace cfg_detail {

// Keys compare without regard to case.
struct NO_CASE_LESS
{
    bool operator()(const std::string& a, const std::string& b) const;
};
using VALUE_MAP = std::map<std::string, std::string, NO_CASE_LESS>;

// Parses "name = value" lines; skips blanks, comments and section headers.
// A value may be written in double quotes, which are removed.
VALUE_MAP parse_ini_text(const std::string& text);

std::optional<bool> to_bool(const std::string& value);
std::optional<int> to_int(const std::string& value);

}  // namespace cfg_detail
