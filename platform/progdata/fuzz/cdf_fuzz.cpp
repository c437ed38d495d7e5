// Chain description files, and the same text as a user-defined device file.
#include "progdata.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".cdf");
    zentrel_fuzz::guarded([&] {
        PGM_PROGRAMMING_MODE mode{};
        std::vector<PGM_CHAIN_ELEMENT*> chain;
        std::string error;
        if (PGMIO_CDF::read(path, mode, chain, nullptr, false, &error, true))
            for (PGM_CHAIN_ELEMENT* element : chain)
                delete element;
        PGMIO_CDF::read_usr_parts(path, &error);
    });
    return 0;
}
