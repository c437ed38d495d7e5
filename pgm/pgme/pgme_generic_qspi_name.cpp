// The generic size name of a quad-SPI flash ("QSPI512MB", "QSPI1GB"; the
// units count bits) from a flash name of a known maker prefix.
#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr unsigned MAX_CASCADED_FLASH_COUNT = 3;

struct PREFIX
{
    const char* text;
    size_t skip;  // letters between the prefix and the density digits
};

const PREFIX g_prefixes[] = {{"KELSQ", 0}, {"MT25Q", 1}, {"MX66", 1}, {"MX25", 1}, {"S25FL", 0}};

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

unsigned decimal(const std::string& text)
{
    return unsigned(std::strtoul(text.c_str(), nullptr, 10));
}

}  // namespace

std::string PGME_PROGRAMMER::get_generic_qspi_name(const std::string& name)
{
    const PREFIX* prefix = nullptr;
    size_t at = std::string::npos;
    for (const PREFIX& candidate : g_prefixes)
        if ((at = name.find(candidate.text)) != std::string::npos)
        {
            prefix = &candidate;
            break;
        }
    if (prefix == nullptr)
        return name;
    size_t start = at + std::string(prefix->text).size() + prefix->skip;
    if (prefix == &g_prefixes[0])
    {
        const bool low_voltage = name.compare(at, 6, "KELSQL") == 0;
        if (!low_voltage && name.find('A') != std::string::npos)
            return name;
        start += low_voltage ? 1 : 0;
    }
    const size_t star = name.find('*', start);
    start = std::min(start, name.size());
    const std::string density =
        trimmed(name.substr(start, star == std::string::npos ? std::string::npos : star - start));
    const std::string count_text = star == std::string::npos ? "1" : trimmed(name.substr(star + 1));
    size_t digits = 0;
    while (digits < density.size() && std::isdigit(static_cast<unsigned char>(density[digits])))
        ++digits;
    const unsigned unit = digits < density.size() && density[digits] == 'G' ? 1024 : 1;
    const unsigned count = decimal(count_text);
    if (count == 0 || count > MAX_CASCADED_FLASH_COUNT)
        PGME_INTERNAL_ERROR("count > 0 && count <= PGM_MAX_AS_SUPPORTED_CASCADED_FLASH_COUNT");
    const uint64_t total = uint64_t(decimal(density.substr(0, digits))) * unit * count;
    if (total >= 1024)
        return "QSPI" + std::to_string(total / 1024) + "GB";
    if (total >= 128)
        return "QSPI" + std::to_string(total) + "MB";
    return name;
}

std::string PGME_PROGRAMMER::get_density_qspi_name(uint64_t density_in_bytes)
{
    const uint64_t bits = density_in_bytes * 8;
    if (bits >= (1ull << 30))
        return "QSPI" + std::to_string(bits >> 30) + "GB";
    if (bits >= (1ull << 27))
        return "QSPI" + std::to_string(bits >> 20) + "MB";
    return std::string();
}
