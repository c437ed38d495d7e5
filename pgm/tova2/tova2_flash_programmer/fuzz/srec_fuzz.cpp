// S-record files into a memory area, written out and read back.
#include "memarea.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".srec");
    zentrel_fuzz::guarded([&] {
        MEMAREA area;
        if (area.read_file(path.c_str()) != MEMAREA_OK)
            return;
        const std::string out = path + ".out.srec";
        MEMAREA back;
        if (area.write_file(out.c_str()) != MEMAREA_OK || back.read_file(out.c_str()) != MEMAREA_OK ||
            back.total() != area.total())
            __builtin_trap();
    });
    return 0;
}
