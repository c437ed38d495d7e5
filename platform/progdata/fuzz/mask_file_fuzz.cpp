// Mask settings and partial-masked SRAM object files: the reader of both
// kinds on arbitrary bytes; what it reads writes out to a file that reads
// back to the same device, mask and region data.
#include "pgmio_pr_interface.h"
#include "progdata_util.h"
#include "zentrel_fuzz.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zentrel_fuzz::guarded([&] {
        for (const bool pmsf : {false, true})
        {
            PGMIO_PR_MASK_FILE file;
            std::string error;
            if (!PGMIO_PR_INTERFACE::parse_mask_file(data, size, pmsf, file, error))
                continue;
            const std::string path = "/tmp/mask_file_fuzz_" + std::to_string(getpid());
            PGMIO_PR_MASK_FILE back;
            if (!PGMIO_PR_INTERFACE::write_mask_file(path, pmsf, file) ||
                !PGMIO_PR_INTERFACE::read_mask_file(path, pmsf, back) || back.device_name != file.device_name ||
                back.mask != file.mask || back.data != file.data)
                __builtin_trap();
            std::remove(path.c_str());
        }
    });
    return 0;
}
