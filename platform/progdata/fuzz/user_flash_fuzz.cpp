// The user's list of parallel flashes.
#include "pgm_user_flash.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        unsigned bad_line = 0;
        // Neither the result nor bad_line is looked at afterwards; the call itself is the whole
        // test.
        PGM_USER_FLASH::parse(std::string(reinterpret_cast<const char*>(data), size), &bad_line);
    });
    return 0;
}
