// The .pof of a Quenby flash FPGA for internal configuration: the device's
// flash image in the layout the programmer writes (pgm_quenby_icb.h), as
// zentrel_cpf lays it out: erased but for the option block's done-check
// words, CFM0's option-bit backup and the design's stream after it.
//
// The project holds more than this image carries: a design in CFM1, user
// flash data from a file and device options other than the defaults would be
// missing from a file that looks complete, so they are refused until the
// image carries them.
#include "pfg_util_quenby.h"

#include "filepaths.h"
#include "pgm_programming_data.h"
#include "pgm_quenby_icb.h"
#include "pgmio_ccf.h"
#include "pgmio_files.h"

#include <cstdio>

namespace {

std::string hex32(uint64_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
    return text;
}

// The memory map the output's secondary file asks for, in the flash image's
// form: the sector that holds the design.
bool write_memory_map(const PGMIO_CCF& setup)
{
    if (!setup.m_memory_map_file)
        return true;
    FIO_PATH path = setup.get_memory_map_path();
    if (path.fullpath().empty())
    {
        path = setup.get_output_file();
        path.extension("map");
    }
    const auto [start, bytes] = pgm_quenby_sector(pgm_quenby_flash_rows(setup.get_device()), PGM_POF_BLOCK_CFM0);
    const std::string text = "BLOCK\tSTART ADDRESS\tEND ADDRESS\nCFM0\t" + hex32(start) + "\t" +
                             hex32(start + (bytes == 0 ? 0 : bytes - 1)) + "\n";
    FIO_REPLACING_FILE file(path.fullpath());
    return file.out() != nullptr && file.write(text) && file.commit();
}

unsigned pages_with_design(const PGMIO_CCF& setup)
{
    unsigned pages = 0;
    for (unsigned page = 0; page < setup.get_n_pages(); ++page)
        if (!setup.get_device_chain(page, 0).empty())
            ++pages;
    return pages;
}

// What the image cannot carry yet; empty when it carries all the setup asks.
std::string not_carried(const PGMIO_CCF& setup)
{
    if (const unsigned pages = pages_with_design(setup); pages != 1)
        return "A Quenby .pof of this version holds one design, in CFM0, not " + std::to_string(pages);
    const DSET_QNBY_DEV_OPTIONS_INFO* options = setup.get_qnby_dev_options();
    if (options == nullptr)
        return std::string();
    if (options->m_ufm_source == 2)
        return "User flash data from " + options->m_ufm_source_file + " is not written into a .pof by this version";
    DSET_QNBY_DEV_OPTIONS_INFO defaults;
    defaults.m_ufm_source = options->m_ufm_source;
    if (!(*options == defaults))
        return "Device options other than the defaults are not written into a .pof by this version";
    return std::string();
}

}  // namespace

bool pfg_is_quenby_device(const std::string& name)
{
    return !pgm_quenby_flash_rows(name).empty();
}

bool pfg_write_quenby_pof(const PGMIO_CCF& setup, std::string& refusal)
{
    refusal = not_carried(setup);
    if (!refusal.empty())
        return false;
    std::vector<uint8_t> stream;
    if (!PGMIO_F2P::sram_output_bytes(setup, stream))
        return false;
    PGMIO_BITFIELD file;
    uint64_t room = 0;
    if (!pgm_quenby_make_pof(setup.get_device(), stream, false, file, room))
    {
        refusal = "The configuration data (" + std::to_string(stream.size()) +
                  " bytes) is larger than the configuration flash of " + setup.get_device() + " (" +
                  std::to_string(room) + " bytes)";
        return false;
    }
    file.set_text("zentrel_pfg");
    return PGMIO_CONTAINER::write_file(setup.get_output_file().fullpath(), file) && write_memory_map(setup);
}
