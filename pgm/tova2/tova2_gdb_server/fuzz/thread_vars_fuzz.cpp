// Thread descriptions (--thread-vars) over arbitrary text, with every
// symbol they name given a value as GDB would.
#include "thread_vars.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char NAMES[] = "current,first,next,id,sp,fp,pc,membase,memlimit";
    THREAD_VARS vars;
    vars.initialise(reinterpret_cast<const char*>(data), size, NAMES, sizeof(NAMES) - 1);
    uint32_t value = 0x100;
    for (const std::string* name = vars.needvalue(); name != nullptr; name = vars.needvalue())
        vars.setvalue(*name, value += 4);
    vars.available(9);
    return 0;
}
