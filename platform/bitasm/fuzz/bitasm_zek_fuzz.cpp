// The encryption-key file reader on arbitrary bytes: answered without a
// crash, and a key it gives is a whole key.
#include "bitasm.h"
#include "zentrel_fuzz.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        size_t bytes = 0;
        std::unique_ptr<uint8_t[]> key(
            BITASM_MGR::get_zek_fuse_info(zentrel_fuzz::input_file(data, size, ".zek"), "open sesame", bytes));
        if (key && bytes != BITASM_MGR::ZEK_KEY_BYTES)
            __builtin_trap();
    });
    return 0;
}
