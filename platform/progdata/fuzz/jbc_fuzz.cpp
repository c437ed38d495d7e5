// STAPL byte code (.jbc) as the file reader and the player's helpers read
// it without playing it: the device-type rule, note lookups and the
// expansion of compressed data, the device list the programmer window reads.
#include "pgmio_jbi_data.h"
#include "pgmio_jbi_jtag.h"
#include "pgmio_stapl_file.h"
#include "zentrel_fuzz.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        const std::vector<uint8_t> image(data, data + size);
        PGMIO_STAPL_FILE::device_type(image);
        char value[16];
        for (const char* key : {"NOM_FREQUENCY", "NEED_FREQUENCY_CONTROL"})
            PGMIO_JBI_JTAG::jbi_get_note(data, long(size), nullptr, key, value, sizeof value);
        std::string devices;
        PGMIO_JBI_DATA::get_device_list(data, size, &devices);
        std::vector<uint8_t> out(size * PGMIO_JBI_MAX_EXPANSION);
        PGMIO_JBI_JTAG::jbi_uncompress(data, long(size), out.data(), long(out.size()), 1);
    });
    return 0;
}
