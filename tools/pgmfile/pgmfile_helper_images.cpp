// The helper images the device database ships for the sample boards'
// devices: the loaders' factory images (serial and parallel flash loader)
// of their FPGA, and the secure device managers' images for the quad-SPI
// flash, keys and fuses, and the SD/MMC card. Each is seeded configuration
// data of its device, which the simulated devices take as they take a
// user's design; a loader image holds the loader as hub node 0.
#include "pgmfile_helper_images.h"
#include "pgmfile_fid.h"

#include "progdata.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

struct HELPER_IMAGE
{
    const char* device;
    unsigned helper_type;
    bool pfl_child;
    bool loader;  // a flash-loader design (hub node 0)
};

constexpr HELPER_IMAGE HELPER_IMAGES[] = {
    {"ZT1A", PGM_HELPER_TYPE_FACTORY, false, true},  {"ZT1A", PGM_HELPER_TYPE_FACTORY, true, true},
    {"ZE7H50", PGM_HELPER_TYPE_FACTORY, false, false}, {"ZE7H50", PGM_HELPER_TYPE_FUSE, false, false},
    {"ZE7H50", PGM_HELPER_TYPE_SDMMC, false, false},   {"ZC10A", PGM_HELPER_TYPE_FACTORY, false, false},
    {"ZC10A", PGM_HELPER_TYPE_FUSE, false, false},     {"ZC10A", PGM_HELPER_TYPE_SDMMC, false, false},
};

int make_one(const HELPER_IMAGE& image, const std::string& folder, unsigned seed, PGMFILE_MAKE make)
{
    FIO_PATH named;
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(image.device);
    if (!PGM_CHAIN_ELEMENT::get_helper_filename(device, named, image.pfl_child, nullptr, image.helper_type))
        return std::fprintf(stderr, "pgmfile: %s has no helper image of type %u\n", image.device, image.helper_type),
               PGMFILE_EXIT_FAILED;
    const std::string output = folder + "/" + named.filename();
    std::vector<std::string> words = {"pgmfile", "make", "--device", image.device, "--seed", std::to_string(seed),
                                      "--text", "pgmfile helper image " + named.filename(), "-o", output};
    if (image.loader)
        words.insert(words.end() - 2, {"--hub", "1", "--design", "loader"});
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return make(int(argv.size() - 1), argv.data());
}

}  // namespace

int pgmfile_helper_images(const std::string& folder, PGMFILE_MAKE make)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return std::fprintf(stderr, "pgmfile: can't make %s: %s\n", folder.c_str(), error.message().c_str()),
               PGMFILE_EXIT_FAILED;
    unsigned seed = 0x4E1;
    for (const HELPER_IMAGE& image : HELPER_IMAGES)
        if (const int status = make_one(image, folder, seed++, make); status != 0)
            return status;
    return 0;
}
