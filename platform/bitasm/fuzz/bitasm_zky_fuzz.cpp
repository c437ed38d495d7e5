// The root-key file reader on arbitrary text: answered without a crash; a
// key it takes gives a whole hash, the same each time.
#include "bitasm.h"
#include "zentrel_fuzz.h"

#include <algorithm>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        const std::string text(reinterpret_cast<const char*>(data), size);
        size_t bytes = 0, again = 0;
        std::unique_ptr<uint8_t[]> hash(BITASM_MGR::get_zky_fuse_info_from_text(text, bytes));
        if (!hash)
        {
            if (bytes != 0)
                __builtin_trap();
            return;
        }
        std::unique_ptr<uint8_t[]> second(BITASM_MGR::get_zky_fuse_info_from_text(text, again));
        if (bytes != BITASM_MGR::ZKY_HASH_BYTES || again != bytes || !second ||
            !std::equal(hash.get(), hash.get() + bytes, second.get()))
            __builtin_trap();
    });
    return 0;
}
