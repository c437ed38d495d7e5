#include "pgm_device_names.h"

bool pgm_device_name_is_multiple(const std::string& name)
{
    return name.find_first_of("/|") != std::string::npos;
}

std::string pgm_first_device_name(const std::string& name)
{
    const size_t family_symbol = name.find('/');
    const size_t die_symbol = name.find('|');
    if (family_symbol != std::string::npos && (die_symbol == std::string::npos || family_symbol < die_symbol))
        return name.substr(0, family_symbol);
    std::string first = name;
    const size_t bracket = first.find('(');
    if (bracket != std::string::npos)
        first.erase(bracket, 1);
    first = first.substr(0, first.find('|'));
    return first.substr(0, first.find('.'));
}
