// Feeds one input to the container reader as every kind; the reader must
// answer without touching memory outside the input.
#include "container_fuzz.h"

#include "progdata.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (PGMIO_FILE_KIND kind : {PGMIO_FILE_UNKNOWN, PGMIO_FILE_SOF, PGMIO_FILE_POF, PGMIO_FILE_JIC, PGMIO_FILE_EKP})
    {
        PGMIO_BITFIELD out;
        std::string error;
        if (PGMIO_CONTAINER::parse(data, size, kind, out, error))
        {
            // What was read writes out again to an image that reads the same.
            const std::vector<uint8_t> again = PGMIO_CONTAINER::build(out);
            PGMIO_BITFIELD back;
            if (!PGMIO_CONTAINER::parse(again.data(), again.size(), kind, back, error) ||
                back.get_checksum() != out.get_checksum())
                __builtin_trap();
        }
    }
    return 0;
}
