/*
 * Reads the numbers and switch texts of board files, reporting a value that does not fit by
 * returning false. sim_json_number adds the fallback and the error text to what sim_json_to_number
 * decides.
 */
#include "sim_json.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

bool sim_json_to_number(const nlohmann::json& item, uint64_t& value)
{
    if (item.is_number_unsigned() || item.is_number_integer())
    {
        if (item.is_number_integer() && item.get<int64_t>() < 0)
            return false;
        value = item.get<uint64_t>();
        return true;
    }
    if (!item.is_string())
        return false;
    const std::string text = item.get<std::string>();
    // strtoull would skip leading blanks and accept a sign, turning "-1" into a huge number;
    // asking for a digit first rules that out.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    // A number past 64 bits is refused, not taken as the largest one.
    char* end = nullptr;
    // strtoull sets errno only on overflow, so an old value must be cleared first.
    errno = 0;
    value = std::strtoull(text.c_str(), &end, 0);
    // "12ab" fails here although `value` already holds 12, so callers must go by the result.
    return end && *end == '\0' && errno != ERANGE;
}

bool sim_json_number(const nlohmann::json& object, const std::string& key, uint64_t fallback, uint64_t& value,
                     std::string& error)
{
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
    {
        value = fallback;
        return true;
    }
    if (!sim_json_to_number(*found, value))
    {
        error = "\"" + key + "\" must be a number";
        return false;
    }
    return true;
}

std::string sim_json_text(const nlohmann::json& item)
{
    if (item.is_string())
        return item.get<std::string>();
    if (item.is_boolean())
        return item.get<bool>() ? "1" : "0";
    return item.dump();
}
