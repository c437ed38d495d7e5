#include "flashdb.h"
#include "gfpdb_xml_reader.h"
#include "messaging.h"
#include "settings.h"
#include "threads.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The reader module, loaded once, the first time a custom folder holds a
// document; a module that cannot be loaded is an installation fault.
GFPDB_XML_READER xml_reader()
{
    static const GFPDB_XML_READER reader = [] {
        THR_DRL_HANDLE module = thr_drl_load(GFPDB_XML_READER_MODULE);
        void* function = module != nullptr ? thr_drl_find_function(module, GFPDB_XML_READER_FUNCTION) : nullptr;
        if (function == nullptr)
        {
            const std::string reason = std::string("flash database reader ") + GFPDB_XML_READER_MODULE +
                                       " not loaded: " + thr_drl_get_error();
            MSG_INTERNAL_ERROR::report(reason.c_str(), "GFPDB", __FILE__, __LINE__);
        }
        return reinterpret_cast<GFPDB_XML_READER>(function);
    }();
    return reader;
}

}  // namespace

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
            xml_reader()(file, m_custom_devices);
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

std::string GFPDB_QSPI_MGR::unreadable_custom_path(const std::string& directory)
{
    if (directory.empty())
        return "";
    DIR* folder = opendir(directory.c_str());
    if (folder == nullptr)
        return directory;
    closedir(folder);
    for (const std::string& file : xml_files_in(directory))
    {
        struct stat status{};
        if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || access(file.c_str(), R_OK) != 0)
            return file;
    }
    return "";
}

std::string GFPDB_QSPI_MGR::take_custom_dir(const std::string& directory)
{
    const std::string unreadable = unreadable_custom_path(directory);
    if (unreadable.empty())
        set_db_custom_dir(directory);
    return unreadable;
}

std::string GFPDB_QSPI_MGR::take_custom_dir_from_ini(std::string& directory)
{
    directory = get_custom_dir_from_ini();
    const std::string unreadable = take_custom_dir(directory);
    if (!unreadable.empty())
        set_db_custom_dir("");
    return unreadable;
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
