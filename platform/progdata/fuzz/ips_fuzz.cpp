// I/O pin-state files (.ips) read into the description of a record that
// spells out its cells (locked ones, states in the record's own characters):
// what a file sets writes out to a file that reads back to the same states
// and names.
#include "pgm_device.h"
#include "pgm_jtag_bsr.h"
#include "pgmio_ips.h"
#include "zentrel_fuzz.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        static const PGM_JTAG_BSR record = *PGM_DEVICE_INDEX::lookup_device("ZB2C100")->get_jtag_bsr();
        PGM_JTAG_BSR bsr = record;
        std::string error;
        if (!PGMIO_IPS::parse(std::string(reinterpret_cast<const char*>(data), size), "ZB2C100", bsr, error))
            return;
        PGM_JTAG_BSR back = record;
        if (!PGMIO_IPS::parse(PGMIO_IPS::format("ZB2C100", bsr), "ZB2C100", back, error))
            __builtin_trap();
        for (unsigned c = 0; c < bsr.n_bsr_cells(); ++c)
            if (back.get_bsr_setting(c) != bsr.get_bsr_setting(c) || back.get_user_name(c) != bsr.get_user_name(c))
                __builtin_trap();
    });
    return 0;
}
