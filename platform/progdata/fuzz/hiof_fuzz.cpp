// HPS I/O files: the reader on arbitrary bytes; what it reads builds into a
// file image that reads back to the same device, text and bits.
#include "pgmio_hps_io.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        PGMIO_HPS_IO_FILE file;
        std::string error;
        if (!PGMIO_HIOF::parse(data, size, file, error))
            return;
        const std::vector<uint8_t> image = PGMIO_HIOF::build(file);
        PGMIO_HPS_IO_FILE back;
        if (!PGMIO_HIOF::parse(image.data(), image.size(), back, error) || back.device_name != file.device_name ||
            back.text != file.text || back.iocsr != file.iocsr)
            __builtin_trap();
    });
    return 0;
}
