// Parameter files.
#include "pgm_common_export.h"
#include "zentrel_fuzz.h"

// Passes the input, as a .txt file, to the parameter manager's read and leaves the error text
// unused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".txt");
    zentrel_fuzz::guarded([&] {
        PGM_COMMON_PARAM_FILE_MANAGER manager;
        std::string error;
        manager.read(path, error);
    });
    return 0;
}
