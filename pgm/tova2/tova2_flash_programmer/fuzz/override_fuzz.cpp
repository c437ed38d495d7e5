// Soft-CPU override files. Loaded sections live until the process ends, so
// a run of many inputs grows; each input is looked through once loaded.
#include "override.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".txt");
    zentrel_fuzz::guarded([&] {
        if (!OVERRIDE::load_file(path.c_str()))
            return;
        OVERRIDE cursor;
        for (const OVERRIDE::SECTION* section = OVERRIDE::s_loaded; section && section->name; ++section)
            if (cursor.select_section(section->name))
                for (const char* key = cursor.next_key(true); key; key = cursor.next_key(false))
                    cursor.get_value(key);
    });
    return 0;
}
