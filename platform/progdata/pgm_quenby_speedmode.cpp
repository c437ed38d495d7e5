#include "pgm_quenby_speedmode.h"

#include "genutil.h"
#include "pgm_device.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

std::string pgm_quenby_speedmode_folder()
{
    return gen_get_device_db_fullpath() + "/programmer/quenby_speedmode";
}

bool pgm_get_pof_speedmode_image(const PGM_DEVICE* device, std::string& path)
{
    path.clear();
    if (device == nullptr || device->get_family_type() != DEV_FAMILY_QUENBY)
        return false;
    std::string name = device->get_name();
    // A name is a file name here: one that could leave the folder has no image.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        return false;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string candidate = pgm_quenby_speedmode_folder() + "/" + name + ".sof";
    std::error_code error;
    if (!std::filesystem::is_regular_file(candidate, error))
        return false;
    path = candidate;
    return true;
}
