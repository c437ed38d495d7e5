// libFuzzer target of the per-user store's reader: any bytes are read
// without harm, and what was read comes back the same after it is written
// and read again.
#include "jtaglink_user_store.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const JTAGLINK_USER_STORE store = JTAGLINK_USER_STORE::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!(JTAGLINK_USER_STORE::parse(store.render()) == store))
        std::abort();
    return 0;
}
