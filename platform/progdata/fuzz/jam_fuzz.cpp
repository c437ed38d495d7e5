// STAPL text (.jam): the reader compiles what it accepts into byte code
// whose tables the file reader's device-type rule and note lookup read.
#include "pgmio_jam_reader.h"
#include "pgmio_jbi_jtag.h"
#include "pgmio_stapl_file.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        PGMIO_JAM_READER reader;
        if (!reader.read(std::string(reinterpret_cast<const char*>(data), size), "fuzz.jam"))
            return;
        const std::vector<uint8_t>& image = reader.image();
        PGMIO_STAPL_FILE::device_type(image);
        char value[64];
        PGMIO_JBI_JTAG::jbi_get_note(image.data(), long(image.size()), nullptr, "CREATOR", value, sizeof value);
    });
    return 0;
}
