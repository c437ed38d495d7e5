// Any file put on a flash row of the programmer window: as the flash-memory
// .pof of the second of two CFI flashes behind a loader, and as the key
// programming file of a flash FPGA. A file that is taken lies inside its
// flash and leaves the first flash's data as it was; one that is refused
// changes nothing.
#include "progdata.h"
#include "zentrel_fuzz.h"

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::vector<PGMIO_SECTION> flash_blocks(const PGM_CHAIN_ELEMENT& element)
{
    std::vector<PGMIO_SECTION> blocks;
    for (unsigned i = 0; i < element.get_bitfield()->get_n_sections(); ++i)
        if (element.get_bitfield()->get_section(i)->kind == PGM_POF_BLOCK_FLASH)
            blocks.push_back(*element.get_bitfield()->get_section(i));
    return blocks;
}

bool same(const std::vector<PGMIO_SECTION>& a, const std::vector<PGMIO_SECTION>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].address != b[i].address || !(a[i].data == b[i].data))
            return false;
    return true;
}

void put_on_second_flash(const std::string& path)
{
    PGM_CHAIN_ELEMENT loader(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    if (!PGM_CHAIN_ELEMENT::create_chain_element(&loader, true, nullptr, false, PGMIO_PS_X1, true, false) ||
        !loader.setup_cfi_child_devices({"CFI_16Mb", "CFI_16Mb"}, 0, 2))
        __builtin_trap();
    loader.get_bitfield()->add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(std::vector<uint8_t>(16, 0xA5).data(), 128));
    const std::vector<PGMIO_SECTION> before = flash_blocks(loader);
    if (!loader.load_child_data(path, false, 1))
    {
        std::string file;
        loader.get_child_filename(1, file);
        if (!same(flash_blocks(loader), before) || !file.empty())
            __builtin_trap();
        return;
    }
    const uint64_t second = loader.get_cfi_flash_start(1);
    const uint64_t end = loader.get_cfi_flash_start(2);
    for (const PGMIO_SECTION& block : flash_blocks(loader))
    {
        const uint64_t last = block.address + block.data.n_bytes();
        const bool first_flash = block.address == 0 && block.data == before.front().data;
        if (!first_flash && (block.address < second || last > end))
            __builtin_trap();
    }
}

void take_as_key_file(const std::string& path)
{
    PGM_CHAIN_ELEMENT fpga(PGM_DEVICE_INDEX::lookup_device("ZQ02SA"));
    if (fpga.set_ekp_path(path) != (fpga.get_ekp_filename() == path))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string stem = "/tmp/flash_child_fuzz_" + std::to_string(getpid());
    for (const char* extension : {".pof", ".ekp"})
    {
        const std::string path = stem + extension;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), long(size));
        zentrel_fuzz::guarded([&] {
            if (std::string(extension) == ".pof")
                put_on_second_flash(path);
            else
                take_as_key_file(path);
        });
    }
    return 0;
}
