// BSDL files.
#include "pgmio_bsdl.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".bsd");
    zentrel_fuzz::guarded([&] {
        PGMIO_BSDL bsdl;
        std::string error;
        bsdl.read(path, error);
    });
    return 0;
}
