// Feeds one input to the container reader as every kind; the reader must
// answer without touching memory outside the input.
#include "container_fuzz.h"

#include "progdata.h"
#include "progdata_msgs.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (PGMIO_FILE_KIND kind : {PGMIO_FILE_UNKNOWN, PGMIO_FILE_SOF, PGMIO_FILE_POF, PGMIO_FILE_JIC, PGMIO_FILE_EKP})
    {
        PGMIO_BITFIELD out;
        std::string error;
        if (PGMIO_CONTAINER::parse(data, size, kind, out, error))
        {
            // What was read writes out again to an image that reads the same.
            const std::vector<uint8_t> again = PGMIO_CONTAINER::build(out);
            PGMIO_BITFIELD back;
            if (!PGMIO_CONTAINER::parse(again.data(), again.size(), kind, back, error) ||
                back.get_checksum() != out.get_checksum() || back.get_security() != out.get_security() ||
                back.get_image_flags() != out.get_image_flags() || back.get_prog_mode() != out.get_prog_mode() ||
                back.is_pr_image() != out.is_pr_image() || back.get_load_error() != out.get_load_error() ||
                back.is_as_clock_external() != out.is_as_clock_external() ||
                back.get_as_clock_setting() != out.get_as_clock_setting() || back.has_icb_data() != out.has_icb_data() ||
                back.get_sof_options() != out.get_sof_options())
                __builtin_trap();
            // An FPGA's .pof of parallel flash pages: its blocks against the flashes it names.
            bool pages = false;
            std::vector<std::string> flashes;
            if (kind == PGMIO_FILE_POF)
                PGM_CHAIN_ELEMENT::read_cfi_pages(out, *PGM_DEVICE_INDEX::lookup_device("ZT1A"), "fuzz",
                                                  PROGDATA_STATUS(nullptr, true), pages, flashes);
        }
    }
    return 0;
}
