// Helper images: configuration files of the device database that a run loads
// into a device before the work it was asked for (a flash loader before its
// flash, the secure device manager's helper before keys and fuses). tools/
// pgmfile makes them for the built-in devices; the build puts them beside the
// other files of the database's programmer folder.
#include "pgm_chain_element.h"

#include "genutil.h"
#include "progdata_msgs.h"

#include <algorithm>
#include <cctype>

namespace {

bool uses_sdm(const PGM_DEVICE& device)
{
    uint32_t value = 0;
    return device.get_info_value("use_sdm", value) && value != 0;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The image's name, empty when the type does not serve the device.
std::string helper_name(const PGM_DEVICE& device, bool pfl_child, unsigned helper_type)
{
    const std::string name = lower(device.get_name());
    switch (helper_type)
    {
    case PGM_HELPER_TYPE_FACTORY:
        return device.get_configuration_bit_count() == 0 ? "" : (pfl_child ? "pfl_" : "sfl_") + name + ".sof";
    case PGM_HELPER_TYPE_FUSE: return uses_sdm(device) ? "sdm_helper_" + name + ".sof" : "";
    case PGM_HELPER_TYPE_SDMMC: return uses_sdm(device) ? "sdmmc_" + name + ".sof" : "";
    default: return "";
    }
}

}  // namespace

std::string PGM_CHAIN_ELEMENT::get_helper_folder()
{
    return gen_get_device_db_fullpath() + "/programmer/helper_sofs/";
}

bool PGM_CHAIN_ELEMENT::get_helper_filename(const PGM_DEVICE* device, FIO_PATH& path, bool pfl_child, bool* exists,
                                            unsigned helper_type)
{
    const std::string name = device == nullptr ? "" : helper_name(*device, pfl_child, helper_type);
    path = name.empty() ? FIO_PATH() : FIO_PATH(get_helper_folder() + name);
    if (exists != nullptr)
        *exists = !name.empty() && FIO_FILE_SYSTEM::exists(path.fullpath());
    return !name.empty();
}

bool PGM_CHAIN_ELEMENT::setup_helper_image(const std::string& path)
{
    m_helper_image.clear();
    if (path.empty())
        return false;
    // The library would configure the device with it: a file that is not
    // there or not for this device stops here, with its reason, rather than
    // in the middle of a run.
    PGM_CHAIN_ELEMENT probe(m_device);
    const std::string* file = &path;
    if (!create_chain_element(&probe, false, file, m_device != nullptr, PGMIO_CONFIG_SCHEME(0), false, false))
        return false;
    m_helper_image = path;
    return true;
}
