// S-record files read into a memory area, then written back.
#include "memarea.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".srec");
    zentrel_fuzz::guarded([&] {
        MEMAREA area;
        if (area.read_file(path.c_str()) == MEMAREA_OK)
            area.write_file((path + ".out").c_str());
    });
    return 0;
}
