// Scrambled data files, read plain, keyed and sealed.
#include "pgm_common_export.h"
#include "zentrel_fuzz.h"

// Decodes the same .dat file in modes 0, 1 and 2 in turn, clearing the fail reason before each and
// looking at no result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".dat");
    zentrel_fuzz::guarded([&] {
        for (BYTE mode : {BYTE(0), BYTE(1), BYTE(2)})
        {
            BYTE fail_reason = 0;
            PGM_COMMON_SECURITY::decode_data_from_file(path, PGM_COMMON_DATA_FILE_KEYWORD, fail_reason, mode);
        }
    });
    return 0;
}
