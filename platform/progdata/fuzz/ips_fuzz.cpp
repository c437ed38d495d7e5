// I/O pin-state files (.ips) read into a 40-cell description: what a file
// sets writes out to a file that reads back to the same states and names.
#include "pgm_jtag_bsr.h"
#include "pgmio_ips.h"
#include "zentrel_fuzz.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        PGM_JTAG_BSR bsr(40, true);
        std::string error;
        if (!PGMIO_IPS::parse(std::string(reinterpret_cast<const char*>(data), size), "ZB2C240", bsr, error))
            return;
        PGM_JTAG_BSR back(40, true);
        if (!PGMIO_IPS::parse(PGMIO_IPS::format("ZB2C240", bsr), "ZB2C240", back, error))
            __builtin_trap();
        for (unsigned c = 0; c < bsr.n_bsr_cells(); ++c)
            if (back.get_bsr_setting(c) != bsr.get_bsr_setting(c) || back.get_user_name(c) != bsr.get_user_name(c))
                __builtin_trap();
    });
    return 0;
}
