// The .pof of an FPGA whose parallel flash loader has one or several CFI
// flashes behind it: a flash block per flash, seeded or from raw bytes.
#include "pgmfile_flash_pof.h"

#include "pgmfile_fid.h"
#include "progdata.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr unsigned MAX_FLASHES = 16;
constexpr uint64_t DEFAULT_PAGE_LIMIT = 1u << 20;

// The density records the list names, in order; false with the reason.
bool flash_list(const std::string& text, std::vector<const PGM_DEVICE*>& flashes, std::string& error)
{
    std::stringstream names(text);
    for (std::string name; std::getline(names, name, ',');)
    {
        const PGM_DEVICE* flash = PGM_DEVICE_INDEX::lookup_device(name);
        if (flash == nullptr || flash->get_family_type() != DEV_FAMILY_ORBISK_CFI || flash->get_memory_size_bytes() == 0)
            return error = "\"" + name + "\" is no CFI flash density (CFI_1Mb to CFI_2Gb)", false;
        flashes.push_back(flash);
    }
    if (flashes.empty() || flashes.size() > MAX_FLASHES || text.back() == ',')
        return error = "--flash names 1 to 16 CFI flashes, comma-separated", false;
    return true;
}

}  // namespace

int pgmfile_make_flash_pof(const PGM_DEVICE& fpga, const PGMFILE_FLASH_POF& o)
{
    std::vector<const PGM_DEVICE*> flashes;
    std::string error;
    if (fpga.get_configuration_bit_count() == 0)
        error = "device " + fpga.get_name() + " is no FPGA a parallel flash loader runs in";
    else if (flash_list(o.flashes, flashes, error))
        for (const PGM_DEVICE* flash : flashes)
            if (o.size > flash->get_memory_size_bytes())
                error = "--size is larger than the flash " + flash->get_name();
    if (!error.empty())
        return std::fprintf(stderr, "pgmfile: %s\n", error.c_str()), PGMFILE_EXIT_REFUSED;

    std::vector<uint8_t> raw;
    if (!o.input.empty())
    {
        if (!pgmfile_read_input(o.input, raw))
            return PGMFILE_EXIT_FAILED;
    }
    std::vector<uint64_t> pages;
    uint64_t want = 0;
    for (const PGM_DEVICE* flash : flashes)
    {
        pages.push_back(o.size != 0 ? o.size : std::min<uint64_t>(flash->get_memory_size_bytes(), DEFAULT_PAGE_LIMIT));
        want += pages.back();
    }
    if (!o.input.empty() && raw.size() != want)
        return std::fprintf(stderr, "pgmfile: %s holds %zu bytes; the flash pages take %llu\n", o.input.c_str(),
                            raw.size(), static_cast<unsigned long long>(want)),
               PGMFILE_EXIT_FAILED;

    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_POF);
    data.set_device_name(fpga.get_name());
    data.set_text(o.text.empty() ? "pgmfile flash pages" : o.text);
    data.set_flash_device_name(o.flashes);
    std::mt19937 random(o.seed);
    size_t used = 0;
    uint64_t start = 0;  // 16 flashes of 2 Gbit at most end at 4 GB
    for (size_t f = 0; f < flashes.size(); ++f)
    {
        std::vector<uint8_t> bytes(pages[f]);
        for (uint8_t& b : bytes)
            b = o.input.empty() ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(raw[used++]);
        data.add_section(PGM_POF_BLOCK_FLASH, static_cast<uint32_t>(start),
                         PGM_BIT_ARRAY(bytes.data(), static_cast<unsigned>(bytes.size() * 8)));
        start += flashes[f]->get_memory_size_bytes();
    }
    if (!PGMIO_CONTAINER::write_file(o.output, data))
        return PGMFILE_EXIT_FAILED;
    std::printf("Wrote %s for %s with %zu flash pages, checksum %08X\n", o.output.c_str(), fpga.get_name().c_str(),
                flashes.size(), data.get_checksum());
    return 0;
}
