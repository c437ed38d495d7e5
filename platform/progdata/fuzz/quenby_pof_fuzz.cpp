// A Quenby flash FPGA's .pof or key file read into a chain element: every
// flash child covers bytes of the device's flash image only, and the key
// file's parts are there only for a key of the Quenby payload's size.
#include "pgm_quenby_icb.h"
#include "progdata.h"
#include "zentrel_fuzz.h"

#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string pid = std::to_string(getpid());
    for (const char* extension : {".pof", ".ekp"})
    {
        const std::string path = "/tmp/quenby_pof_fuzz_" + pid + extension;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), long(size));
        zentrel_fuzz::guarded([&] {
            PGM_CHAIN_ELEMENT element;
            std::string error;
            if (!PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &path, false, PGMIO_CONFIG_SCHEME(0), true,
                                                         false, &error) ||
                element.get_device() == nullptr || element.get_device()->get_family_type() != DEV_FAMILY_QUENBY)
                return;
            uint64_t end = 0;
            for (const PGM_QUENBY_FLASH_ROW& row : pgm_quenby_flash_rows(element.get_device_name()))
                end = std::max(end, row.start + row.bits / 8);
            for (unsigned c = 0; c < element.get_n_children(PGM_POF_BLOCK_FLASH); ++c)
                if (element.get_child_start_addr(c, PGM_POF_BLOCK_FLASH) +
                        element.get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) / 8 >
                    end)
                    __builtin_trap();
            if (element.get_qnby_key_address() != nullptr &&
                (element.get_bitfield()->get_n_key_bits() != PGM_CHAIN_ELEMENT::QUENBY_KEY_BYTES * 8 ||
                 element.get_qnby_key_icb() == nullptr))
                __builtin_trap();
        });
        std::remove(path.c_str());
    }
    return 0;
}
