// Chain description files as the command line reads them: the chain, then
// the programming files of its elements and flash rows. Beside the input lie
// a loader design (loader.sof), an FPGA's .pof of flash pages (pages.pof) and
// a flash-memory .pof (flash.pof) of the ZT4A016 and its 2-Mbit CFI flash,
// which the input may name.
#include "progdata.h"
#include "zentrel_fuzz.h"
#include "zpgm_framework.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

void write_pages(const std::string& path, const std::string& device, const std::string& flash, uint32_t kind)
{
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_POF);
    data.set_device_name(device);
    data.set_flash_device_name(flash);
    const std::vector<uint8_t> bytes(256, 0x5A);
    data.add_section(kind, 0, PGM_BIT_ARRAY(bytes.data(), uint32_t(bytes.size() * 8)));
    if (!PGMIO_CONTAINER::write_file(path, data))
        std::abort();
}

// The folder of the files, made once; the process works in it.
std::string folder()
{
    static const std::string made = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("zentrel_fuzz_cdf_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
        PGM_CHAIN_ELEMENT loader(PGM_DEVICE_INDEX::lookup_device("ZT4A016"));
        if (!PGM_CHAIN_ELEMENT::create_chain_element(&loader, true, nullptr, false, PGMIO_PS_X1, true, false) ||
            !loader.write_pof(true, "loader.sof", false))
            std::abort();
        write_pages("pages.pof", "ZT4A016", "CFI_2Mb", PGM_POF_BLOCK_FLASH);
        write_pages("flash.pof", "CFI_2Mb", "", 0);
        return path.string();
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = folder() + "/chain.cdf";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ZPGM_FRAMEWORK& framework = ZPGM_FRAMEWORK::instance();
    for (PGM_CHAIN_ELEMENT* element : framework.m_chain)
        delete element;
    framework.m_chain.clear();
    framework.m_cdf_file = false;
    framework.m_mode = PGM_MODE_NOT_GIVEN;
    zentrel_fuzz::guarded([&] { framework.process_file_argument(path.c_str()); });
    return 0;
}
