#include "flashdb.h"
#include "settings.h"

#include "pgm_common_xml_export.h"
#include "pgm_common_xml_gfpdb_auto_export.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <utility>

namespace {

std::string& custom_dir()
{
    static std::string directory;
    return directory;
}

// The "*.xml" files of a folder in name order, so two runs read alike.
std::vector<std::string> xml_files_in(const std::string& directory)
{
    std::vector<std::string> files;
    DIR* folder = opendir(directory.c_str());
    if (folder == nullptr)
        return files;
    while (const dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
            files.push_back(directory + "/" + name);
    }
    closedir(folder);
    std::sort(files.begin(), files.end());
    return files;
}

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

void add_devices(const std::string& file, std::vector<GFPDB_QSPI_FLASH>& devices)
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

}  // namespace

GFPDB_QSPI_FLASH::GFPDB_QSPI_FLASH(std::string name, uint32_t id, uint64_t density_in_bytes)
    : m_name(std::move(name)), m_id(id), m_density_in_bytes(density_in_bytes)
{
}

GFPDB_QSPI_MGR::GFPDB_QSPI_MGR()
    : m_flashes{
          {"MT25QU064", 0x20BB17, 8ull << 20},   {"MT25QU128", 0x20BB18, 16ull << 20},
          {"MT25QU256", 0x20BB19, 32ull << 20},  {"MT25QU512", 0x20BB20, 64ull << 20},
          {"MT25QU01G", 0x20BB21, 128ull << 20}, {"MT25QU02G", 0x20BB22, 256ull << 20},
          {"MT25QU04G", 0x20BB23, 512ull << 20}, {"MX66U1G45G", 0xC2253B, 128ull << 20},
      }
{
    if (!custom_dir().empty())
        for (const std::string& file : xml_files_in(custom_dir()))
            add_devices(file, m_custom_devices);
}

const GFPDB_QSPI_FLASH* GFPDB_QSPI_MGR::get_flash_by_name(const std::string& name, bool include_custom) const
{
    for (const GFPDB_QSPI_FLASH& flash : m_flashes)
        if (flash.get_name() == name)
            return &flash;
    if (include_custom)
        for (const GFPDB_QSPI_FLASH& flash : m_custom_devices)
            if (flash.get_name() == name)
                return &flash;
    return nullptr;
}

bool GFPDB_QSPI_MGR::device_exist_in_db(const std::string& name, bool include_custom) const
{
    return get_flash_by_name(name, include_custom) != nullptr || device_is_legacy(name, include_custom);
}

bool GFPDB_QSPI_MGR::device_is_legacy(const std::string& name, bool include_custom) const
{
    if (include_custom)
        for (const GFPDB_QSPI_FLASH& flash : m_custom_devices)
            if (flash.get_name() == name)
                return false;
    const PGMDEV_FLASH_MANAGER legacy(1, 1, 0, 0);
    for (unsigned i = 0; i < legacy.get_flash_count(); ++i)
        if (legacy.get_flash(i).device_name == name)
            return true;
    return false;
}

void GFPDB_QSPI_MGR::set_db_custom_dir(const std::string& directory)
{
    custom_dir() = directory;
}

const std::string& GFPDB_QSPI_MGR::get_db_custom_dir()
{
    return custom_dir();
}

std::string GFPDB_QSPI_MGR::get_custom_dir_from_ini()
{
    return cfg_get_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING);
}

bool GFPDB_QSPI_MGR::save_custom_dir_to_ini(const std::string& directory)
{
    // The settings file holds one "number=value" line each: a line break
    // would add a setting of its own.
    if (directory.find_first_of("\r\n") != std::string::npos)
        return false;
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, directory);
    return cfg_write_user_ini_file();
}

const GFPDB_QSPI_FLASH* GFPDB_QSPI_MGR::get_flash_with_id(uint32_t id, uint32_t mask) const
{
    const uint32_t wanted = id & mask & 0xFFFFFF;
    for (const std::vector<GFPDB_QSPI_FLASH>* list : {&m_flashes, &m_custom_devices})
        for (const GFPDB_QSPI_FLASH& flash : *list)
            if (flash.get_id() != 0 && (flash.get_id() & mask) == wanted)
                return &flash;
    return nullptr;
}

std::vector<std::string> GFPDB_QSPI_MGR::get_new_config_device_list(unsigned, unsigned scheme, bool) const
{
    constexpr unsigned active_serial_scheme = 7;
    std::vector<std::string> names;
    if (scheme != active_serial_scheme)
        return names;
    for (const std::vector<GFPDB_QSPI_FLASH>* list : {&m_flashes, &m_custom_devices})
        for (const GFPDB_QSPI_FLASH& flash : *list)
            names.push_back(flash.get_name());
    return names;
}
