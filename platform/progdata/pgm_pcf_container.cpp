// Programming constants, built once from the device table: the name of a
// device's constants is its name in lower case.
#include "pgm_device.h"
#include "pgm_device_table.h"
#include "progdata_util.h"

#include <map>

namespace {

constexpr uint32_t NPCF_BLOCK_CRAM = 37;

// Flash-FPGA flash map: (block type, size in bits) for UFM1, UFM0, CFM2,
// CFM1 and CFM0.
PGMIO_PCF_BLOCK_INFO quenby_flash_map(const PGM_QUENBY_LAYOUT& layout)
{
    const uint64_t page_bits = static_cast<uint64_t>(layout.page_bytes) * 8;
    const uint32_t quarter = layout.cfm_pages / 4;
    PGMIO_PCF_BLOCK_INFO map;
    map.type = 1;
    map.entries = {{1, layout.ufm_pages * page_bits},
                   {2, layout.ufm_pages * page_bits},
                   {3, quarter * page_bits},
                   {4, quarter * page_bits},
                   {5, (layout.cfm_pages - 2 * quarter) * page_bits}};
    return map;
}

// A configuration device's memory in 16-bit words, split into four equal
// blocks, under the two silicon IDs of its die revisions.
std::vector<PGMIO_TALLOW_CONSTANTS> tallow_constants(uint64_t memory_bytes)
{
    const uint32_t words = static_cast<uint32_t>(memory_bytes / 2);
    std::vector<PGMIO_TALLOW_CONSTANTS> list;
    for (uint16_t silicon_id : {uint16_t(0x1610), uint16_t(0x1611)})
    {
        PGMIO_TALLOW_CONSTANTS constants;
        constants.block_count = 4;
        constants.silicon_id = silicon_id;
        for (uint32_t block = 0; block < 4; ++block)
            constants.block_start.push_back(block * (words / 4));
        list.push_back(constants);
    }
    return list;
}

using PCF_MAP = std::map<std::string, std::vector<PGMIO_PCF_FILE_INFO>>;

PCF_MAP build()
{
    PCF_MAP map;
    size_t count = 0;
    const PGM_DEVICE_TABLE_ROW* rows = pgm_device_table(&count);
    for (size_t i = 0; i < count; ++i)
    {
        const PGM_DEVICE_TABLE_ROW& row = rows[i];
        const uint64_t bits = row.config_bits != 0 ? row.config_bits : row.memory_bytes * 8;
        if (bits == 0)
            continue;
        std::vector<PGMIO_PCF_BLOCK_INFO> blocks{{NPCF_BLOCK_CRAM, {{NPCF_BLOCK_CRAM, bits}}}};
        if (row.quenby.page_bytes != 0)
            blocks.push_back(quenby_flash_map(row.quenby));
        std::vector<PGMIO_TALLOW_CONSTANTS> tallow;
        if (row.tallow_constants)
            tallow = tallow_constants(row.memory_bytes);
        map[progdata_lower(row.name)].emplace_back(bits, std::move(blocks), std::move(tallow));
    }
    return map;
}

}  // namespace

const std::vector<PGMIO_PCF_FILE_INFO>* PGM_PCF_CONTAINER::get_pcf_file_info(const std::string& name)
{
    static const PCF_MAP map = build();
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

std::string pgm_pcf_name_of(const char* device_name)
{
    return progdata_lower(device_name);
}
