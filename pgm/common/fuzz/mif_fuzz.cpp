// Memory Initialization Files.
#include "pgm_common_export.h"
#include "zentrel_fuzz.h"

// Offers the input to the reader as a .mif file and reads it only after can_read_mif_file has
// accepted it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".mif");
    zentrel_fuzz::guarded([&] {
        PGMIO_MIF_READER reader;
        reader = path;
        if (reader.can_read_mif_file(true))
            reader.read_mif_file();
    });
    return 0;
}
