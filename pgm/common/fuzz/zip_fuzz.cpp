// Zip archives, and the compressed streams every binary input may be.
#include "pgm_common_export.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".zip");
    zentrel_fuzz::guarded([&] {
        PGM_COMMON_ZIP_FILE_LIST files;
        PGM_COMMON_ZIP::get_files(path, files);
        PGM_COMMON_ZIP::delete_files(files);
    });
    return 0;
}
