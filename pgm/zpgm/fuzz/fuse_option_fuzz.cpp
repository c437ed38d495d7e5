// Processor boot-fuse option files.
#include "zpgm_fuse_option_file.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".txt");
    zentrel_fuzz::guarded([&] {
        std::string device_name;
        HPS_FUSE_INFO_TYPE info{};
        ZPGM_FUSE_OPTION_FILE::fuse_option_file(path, device_name, info);
    });
    return 0;
}
