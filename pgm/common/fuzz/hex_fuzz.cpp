// Hexadecimal record files: the reader itself and the two whole-file reads
// built on it.
#include "pgm_common_export.h"
#include "zentrel_fuzz.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".hex");
    zentrel_fuzz::guarded([&] {
        DWORD byte_size = 0;
        DWORD base_address = 0;
        std::unique_ptr<BYTE[]> spread(PGM_COMMON::read_hex_data(path, byte_size, base_address));
        std::unique_ptr<BYTE[]> continuous(PGM_COMMON::read_continuous_hex_data(path, byte_size));
    });
    return 0;
}
