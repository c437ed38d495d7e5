// An FPGA's .pof of a quad-SPI flash group as a chain element reads it: the
// group's child, a child per page and the pages laid into one image. Every
// page an element accepts lies inside that image.
#include "progdata.h"
#include "zentrel_fuzz.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/qspi_pof_fuzz_" + std::to_string(getpid()) + ".pof";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), long(size));
    zentrel_fuzz::guarded([&] {
        PGM_CHAIN_ELEMENT element;
        std::string error;
        const std::string file = path;
        if (!PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &file, false, PGMIO_CONFIG_SCHEME(0), true,
                                                     false, &error) ||
            !element.has_qpfl_child)
            return;
        const PGMIO_SECTION* image = element.get_bitfield()->find_section(PGM_POF_BLOCK_FLASH);
        if (image == nullptr || image->data.n_bits() != element.get_child_bitstream_size(0, PGM_POF_BLOCK_FLASH))
            __builtin_trap();
        for (unsigned c = 1; c < element.get_n_children(PGM_POF_BLOCK_FLASH); ++c)
            if (element.get_child_start_addr(c, PGM_POF_BLOCK_FLASH) * 8 +
                    element.get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) >
                image->data.n_bits())
                __builtin_trap();
    });
    return 0;
}
