#include "pgm_quenby_speedmode.h"

#include "filepaths.h"
#include "genutil.h"
#include "pgm_device.h"

#include <algorithm>
#include <cctype>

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
    // The image is read by the SRAM object reader; only a regular file is
    // handed on.
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(candidate, size, refused))
        return false;
    path = candidate;
    return true;
}
