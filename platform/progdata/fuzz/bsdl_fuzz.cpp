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
        // Defined: the file's device is in the index as a user device.
        // Anything else leaves the index as it was (a failed read may still
        // hold a name, even one of the device database's).
        const PGM_DEVICE* named = PGM_DEVICE_INDEX::lookup_device(defining.get_device().name);
        const bool defined = named != nullptr && named->is_user_device();
        if (result == PGMIO_BSDL_DEFINED ? !defined : !PGM_DEVICE_INDEX::get_user_device_list().empty())
            std::abort();
        PGM_DEVICE_INDEX::clear_user_devices();
    });
    return 0;
}
