#include "pgmfile_quenby_helpers.h"

#include "pgm_programming_data.h"
#include "pgmfile_fid.h"
#include "pgmfile_quenby_pof.h"
#include "progdata.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

constexpr uint32_t FLASH_IP_NODE = 0x1;

bool write_helper(const PGM_DEVICE& device, const std::string& folder)
{
    const uint64_t bits = device.get_configuration_bit_count();
    // The same image on every build: seeded by the device's number.
    std::mt19937 random(unsigned(device.get_die_type()));
    std::vector<uint8_t> bytes((bits + 7) / 8);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    PGM_BIT_ARRAY stream(bytes.data(), unsigned(bits));
    std::string error;
    if (!PGMIO_CONFIG_STREAM::frame(device, stream, FLASH_IP_NODE | PGM_DESIGN_LOADER << PGM_DESIGN_TAG_SHIFT, error))
        return std::fprintf(stderr, "pgmfile: %s: %s\n", device.get_name().c_str(), error.c_str()), false;
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_SOF);
    data.set_device_name(device.get_name());
    data.set_text("Quenby fast programming mode helper image");
    data.add_section(PGM_POF_BLOCK_CONFIG, 0, stream);
    std::string name = device.get_name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return PGMIO_CONTAINER::write_file(folder + "/" + name + ".sof", data);
}

}  // namespace

int pgmfile_make_quenby_helpers(const std::string& folder, const std::vector<std::string>& devices)
{
    std::vector<const PGM_DEVICE*> chosen;
    for (const std::string& name : devices)
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
        if (device == nullptr || !pgmfile_is_quenby(*device) || device->get_configuration_bit_count() == 0)
            return std::fprintf(stderr, "pgmfile: %s is no Quenby device of the device database\n", name.c_str()),
                   PGMFILE_EXIT_REFUSED;
        chosen.push_back(device);
    }
    if (devices.empty())
        for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
            if (pgmfile_is_quenby(*device) && device->get_configuration_bit_count() != 0)
                chosen.push_back(device);
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    for (const PGM_DEVICE* device : chosen)
        if (!write_helper(*device, folder))
            return PGMFILE_EXIT_FAILED;
    std::printf("Wrote %zu helper images into %s\n", chosen.size(), folder.c_str());
    return 0;
}
