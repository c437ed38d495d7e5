// Certificate files (.cert): bytes that read as a certificate are written
// back byte for byte; others are refused with a reason.
#include "pgmio_cert.h"
#include "zentrel_fuzz.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        PGMIO_CERT cert;
        std::string error;
        if (!PGMIO_CERT::parse(data, size, cert, error))
        {
            if (error.empty())
                __builtin_trap();
            return;
        }
        if (cert.build() != std::vector<uint8_t>(data, data + size))
            __builtin_trap();
    });
    return 0;
}
