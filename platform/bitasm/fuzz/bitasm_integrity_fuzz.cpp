// The integrity check of an SRAM object file on arbitrary bytes: answered
// without a crash; what it accepts it accepts again.
#include "bitasm.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        BITASM_EMBEDDED embedded;
        if (BITASM_MGR::check_bitstream_integrity(data, size, &embedded).empty() &&
            !BITASM_MGR::check_bitstream_integrity(data, size).empty())
            __builtin_trap();
    });
    return 0;
}
