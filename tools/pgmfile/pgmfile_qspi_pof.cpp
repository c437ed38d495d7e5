// The .pof of an FPGA whose quad-SPI flash loader has a group of flashes
// behind it, or whose NAND flash loader has a NAND flash behind it: the
// group (or the NAND density) by name and its pages, seeded or from raw
// bytes.
#include "pgmfile_qspi_pof.h"

#include "pgmfile_fid.h"
#include "progdata.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

namespace {

struct PAGE
{
    uint64_t start;
    uint64_t bytes;
};

bool number(const std::string& text, uint64_t& value)
{
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 0);
    return !text.empty() && text[0] != '-' && end != nullptr && *end == '\0';
}

// Pages in rising order that neither overlap nor leave the group.
bool page_list(const PGMFILE_QSPI_POF& o, uint64_t room, std::vector<PAGE>& pages, std::string& error)
{
    if (o.pages.empty())
    {
        pages.push_back({0, o.size != 0 ? o.size : room});
        return pages.back().bytes <= room ? true : (error = "--size is larger than the flash group " + o.group, false);
    }
    std::stringstream list(o.pages);
    for (std::string item; std::getline(list, item, ',');)
    {
        const size_t colon = item.find(':');
        PAGE page{};
        if (colon == std::string::npos || !number(item.substr(0, colon), page.start) ||
            !number(item.substr(colon + 1), page.bytes) || page.bytes == 0)
            return error = "--pages takes START:BYTES,... (\"" + item + "\")", false;
        if (!pages.empty() && page.start < pages.back().start + pages.back().bytes)
            return error = "--pages must rise without overlapping", false;
        if (page.start > room || page.bytes > room - page.start)
            return error = "a page ends past the flash group " + o.group, false;
        pages.push_back(page);
    }
    return !pages.empty() && o.pages.back() != ',' ? true : (error = "--pages names no page", false);
}

}  // namespace

bool pgmfile_is_qspi_group(const std::string& name)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
    return PGM_CHAIN_ELEMENT::is_qspi_flash_group(device) || PGM_CHAIN_ELEMENT::is_nand_flash_group(device);
}

int pgmfile_make_qspi_pof(const PGM_DEVICE& fpga, const PGMFILE_QSPI_POF& o)
{
    const PGM_DEVICE* group = PGM_DEVICE_INDEX::lookup_device(o.group);
    std::vector<PAGE> pages;
    std::string error;
    if (fpga.get_configuration_bit_count() == 0)
        error = "device " + fpga.get_name() + " is no FPGA a quad-SPI flash loader runs in";
    else if (o.size != 0 && !o.pages.empty())
        error = "--size and --pages exclude each other";
    else if (o.rba >= 0 && (!PGM_CHAIN_ELEMENT::is_nand_flash_group(group) || o.rba % 0x20000 != 0 ||
                            uint64_t(o.rba) >= group->get_memory_size_bytes()))
        error = "--rba is a NAND flash's reserved-area start: a multiple of 128 KiB inside the flash";
    else
        page_list(o, group->get_memory_size_bytes(), pages, error);
    if (!error.empty())
        return std::fprintf(stderr, "pgmfile: %s\n", error.c_str()), PGMFILE_EXIT_REFUSED;

    uint64_t want = 0;
    for (const PAGE& page : pages)
        want += page.bytes;
    std::vector<uint8_t> raw;
    if (!o.input.empty())
    {
        if (!pgmfile_read_input(o.input, raw))
            return PGMFILE_EXIT_FAILED;
        if (raw.size() != want)
            return std::fprintf(stderr, "pgmfile: %s holds %zu bytes; the pages take %llu\n", o.input.c_str(),
                                raw.size(), static_cast<unsigned long long>(want)),
                   PGMFILE_EXIT_FAILED;
    }
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_POF);
    data.set_device_name(fpga.get_name());
    data.set_flash_device_name(group->get_name());
    const bool nand = PGM_CHAIN_ELEMENT::is_nand_flash_group(group);
    data.set_text(!o.text.empty() ? o.text : nand ? "pgmfile NAND flash pages" : "pgmfile quad-SPI flash pages");
    std::mt19937 random(o.seed);
    size_t used = 0;
    for (const PAGE& page : pages)
    {
        std::vector<uint8_t> bytes(page.bytes);
        for (uint8_t& b : bytes)
            b = o.input.empty() ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(raw[used++]);
        data.add_section(PGM_POF_BLOCK_FLASH, static_cast<uint32_t>(page.start),
                         PGM_BIT_ARRAY(bytes.data(), static_cast<unsigned>(bytes.size() * 8)));
    }
    if (o.rba >= 0)
    {
        // The reserved area the file is made for: from its start to the flash's end.
        const uint32_t start = uint32_t(o.rba), size = uint32_t(group->get_memory_size_bytes() - uint64_t(o.rba));
        const uint8_t area[8] = {uint8_t(start),      uint8_t(start >> 8), uint8_t(start >> 16), uint8_t(start >> 24),
                                 uint8_t(size),       uint8_t(size >> 8),  uint8_t(size >> 16),  uint8_t(size >> 24)};
        data.add_section(PGM_POF_BLOCK_NAND_RBA, 0, PGM_BIT_ARRAY(area, 64));
    }
    if (!PGMIO_CONTAINER::write_file(o.output, data))
        return PGMFILE_EXIT_FAILED;
    std::printf("Wrote %s for %s with the flash group %s in %zu pages, checksum %08X\n", o.output.c_str(),
                fpga.get_name().c_str(), group->get_name().c_str(), pages.size(), data.get_checksum());
    return 0;
}
