// BSDL files: read, then defined in the device index with a client that
// refuses every other device (the device goes out of the index again).
#include "pgm_device.h"
#include "pgmio_bsdl.h"
#include "zentrel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".bsd");
    zentrel_fuzz::guarded([&] {
        PGMIO_BSDL bsdl;
        std::string error;
        bsdl.read(path, error);
        const bool refuse = size % 2 != 0;
        PGMIO_BSDL defining([refuse](const std::string&, const PGM_JTAG_INFO&) { return refuse ? 82 : 0; });
        const PGMIO_BSDL_RESULT result = defining.parsing_bsdl(path);
        if ((result == PGMIO_BSDL_DEFINED) != (PGM_DEVICE_INDEX::lookup_device(defining.get_device().name) != nullptr &&
                                               result != PGMIO_BSDL_NAME_TAKEN))
            std::abort();
        PGM_DEVICE_INDEX::clear_user_devices();
    });
    return 0;
}
