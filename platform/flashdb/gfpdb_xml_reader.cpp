// The custom folder's "qspi_flash" documents, read through the common
// library's generated element classes.
#include "gfpdb_xml_reader.h"

#include "pgm_common_xml_export.h"
#include "pgm_common_xml_gfpdb_auto_export.h"

#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// "<n>Kb", "<n>Mb" or "<n>Gb" in bytes; 0 for another text, a sign, or a
// size past 64 bits (which shifted would wrap to a wrong density).
uint64_t density_in_bytes(const std::string& text)
{
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    const std::string unit = end != nullptr ? end : "";
    const int shift = unit == "Kb" ? 10 : unit == "Mb" ? 20 : unit == "Gb" ? 30 : -1;
    if (shift < 0 || errno == ERANGE || uint64_t(n) > UINT64_MAX >> shift)
        return 0;
    return (uint64_t(n) << shift) / 8;
}

}  // namespace

extern "C" void gfpdb_read_xml_devices(const std::string& file, std::vector<GFPDB_QSPI_FLASH>& devices)
{
    std::unique_ptr<PGM_COMMON_XML_ELEMENT> root(
        PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_GFPDB, file, "", false, "", "", ""));
    auto* document = dynamic_cast<PGM_COMMON_XML_GFPDB_QSPI_FLASH*>(root.get());
    if (document == nullptr)
        return;
    for (const PGM_COMMON_XML_GFPDB_FLASH* flash : document->flash)
        for (const PGM_COMMON_XML_GFPDB_DEVICE_INFO* info : flash->device_info)
        {
            const uint64_t bytes = info->device_density.empty() ? 0 : density_in_bytes(info->device_density[0]->value);
            // The JEDEC identity in hexadecimal ("0x20BB22"); 0 when it reads otherwise.
            const uint32_t id = info->device_id.empty()
                                    ? 0
                                    : uint32_t(std::strtoul(info->device_id[0]->value.c_str(), nullptr, 16) & 0xFFFFFF);
            for (const PGM_COMMON_XML_GFPDB_DEVICE_NAME* name : info->device_name)
                devices.emplace_back(name->value, id, bytes);
        }
}

// The manager finds the reader by name: its type must be the one it calls.
[[maybe_unused]] constexpr GFPDB_XML_READER reader_type_check = &gfpdb_read_xml_devices;
