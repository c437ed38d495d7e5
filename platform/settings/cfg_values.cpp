#include "cfg_values.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <strings.h>

namespace cfg_detail {

bool NO_CASE_LESS::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

static std::string trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

static std::string unquote(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

VALUE_MAP parse_ini_text(const std::string& text)
{
    VALUE_MAP values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[')
            continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = trim(line.substr(0, equals));
        if (!name.empty())
            values[name] = unquote(trim(line.substr(equals + 1)));
    }
    return values;
}

std::optional<bool> to_bool(const std::string& value)
{
    std::string word = trim(value);
    for (const char* on : {"1", "on", "true", "yes"})
        if (strcasecmp(word.c_str(), on) == 0)
            return true;
    for (const char* off : {"0", "off", "false", "no"})
        if (strcasecmp(word.c_str(), off) == 0)
            return false;
    return std::nullopt;
}

std::optional<int> to_int(const std::string& value)
{
    std::string word = trim(value);
    if (word.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(word.c_str(), &end, 0);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    // Hexadecimal values up to 0xFFFFFFFF are bit masks: keep their bits.
    if (number > INT_MAX && number <= static_cast<long long>(UINT_MAX))
        return static_cast<int>(static_cast<unsigned>(number));
    if (number < INT_MIN || number > INT_MAX)
        return std::nullopt;
    return static_cast<int>(number);
}

}  // namespace cfg_detail
