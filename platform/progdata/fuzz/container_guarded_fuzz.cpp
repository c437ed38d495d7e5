// The programming-data container (SRAM object, programmer object, JTAG
// indirect configuration and raw files): the corpus test's entry, renamed
// for this program, inside a guarded run.
#include "zentrel_fuzz.h"

extern "C" int progdata_container_read_once(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] { progdata_container_read_once(data, size); });
    return 0;
}
