// Programming constants, built once from the device table and the
// configuration constants of its SRAM FPGA families.
#include "pgm_device.h"
#include "pgm_device_table.h"
#include "pgm_programming_data.h"
#include "pgmio_f2p_table.h"
#include "progdata_util.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>

namespace {

// The block type of the configuration memory in the device-parameter
// library's block numbering (its CRAM block).
constexpr uint32_t CRAM_BLOCK_TYPE = 37;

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

// Quenby: the flash description of a flash FPGA, its second file entry,
// the flash-constant table: one block per row, the block's type the row's
// kind and its one pair (size in bits, start byte in the device image).
// Kind 6 is the configuration-option block (ICB, the first page), 8 the done
// area (the second page; its size is the flash word width, 64 bits below
// 8192-byte pages, 128 from there, and its start the page size, the (W, S)
// the SRAM configuration reads), 1 to 5 the sectors UFM1, UFM0, CFM2, CFM1
// and CFM0, one after another from the third page on.
PGMIO_PCF_FILE_INFO quenby_flash_description(const PGM_QUENBY_LAYOUT& layout)
{
    const uint32_t width = layout.page_bytes >= 8192 ? 128 : 64;
    const uint64_t page_bits = static_cast<uint64_t>(layout.page_bytes) * 8;
    std::vector<PGMIO_PCF_BLOCK_INFO> rows{{6, {{uint32_t(page_bits), 0}}}, {8, {{width, layout.page_bytes}}}};
    uint64_t start = 2 * uint64_t(layout.page_bytes);
    for (const auto& [type, bits] : quenby_flash_map(layout).entries)
    {
        rows.push_back({type, {{uint32_t(bits), start}}});
        start += bits / 8;
    }
    return PGMIO_PCF_FILE_INFO(0, std::move(rows), {});
}
// End of the Quenby flash description.

// A configuration device's memory in 16-bit words, under the two silicon IDs
// of its die revisions (0x0410 and 0x0411 for 4 Mbit, up to 0x1610 and
// 0x1611 for 16 Mbit): a boot area of 32,768 words (64 KiB) in two blocks
// of 16,384 words, then blocks of 65,536 words to the end (a 4 Mbit device
// has 6 blocks, an 8 Mbit one 10, a 16 Mbit one 18). The boot area's end is
// the boundary address.
std::vector<PGMIO_TALLOW_CONSTANTS> tallow_constants(uint64_t memory_bytes)
{
    constexpr uint32_t BOOT_WORDS = 32768, BOOT_BLOCK_WORDS = 16384, MAIN_BLOCK_WORDS = 65536;
    const uint32_t words = static_cast<uint32_t>(memory_bytes / 2);
    std::vector<uint32_t> starts;
    for (uint32_t start = 0; start < std::min(words, BOOT_WORDS); start += BOOT_BLOCK_WORDS)
        starts.push_back(start);
    for (uint32_t start = MAIN_BLOCK_WORDS; start < words; start += MAIN_BLOCK_WORDS)
        starts.push_back(start);
    if (words > BOOT_WORDS)
        starts.insert(starts.begin() + 2, BOOT_WORDS);
    std::vector<PGMIO_TALLOW_CONSTANTS> list;
    // The density in Mbit in the high byte, in decimal digits (0x16 for 16),
    // the revision in the low one.
    const unsigned mbit = unsigned(memory_bytes * 8 / (1024 * 1024));
    const uint16_t density = uint16_t((mbit / 10 << 4 | mbit % 10) << 8);
    for (uint16_t silicon_id : {uint16_t(density | 0x10), uint16_t(density | 0x11)})
    {
        PGMIO_TALLOW_CONSTANTS constants;
        constants.boundary_address = BOOT_WORDS;
        constants.block_count = int16_t(starts.size());
        constants.silicon_id = silicon_id;
        constants.block_start = starts;
        list.push_back(constants);
    }
    return list;
}

uint64_t constant_bits(const PGM_DEVICE_TABLE_ROW& row)
{
    if (row.flash_cpld.cfm_bits != 0)
        return row.flash_cpld.cfm_bits;
    return row.config_bits != 0 ? row.config_bits : row.memory_bytes * 8;
}

// Positions in the first four configuration words of the Brelk families'
// done bit and two security bits (word * 16 + bit).
constexpr unsigned BRELK_DONE_BIT = 5;
constexpr unsigned BRELK_SECURITY_BITS[2] = {20, 54};
constexpr unsigned SIID_ENTRY_BYTES = 10;

PGMIO_FLASH_CONSTANTS flash_constants(const PGM_DEVICE_TABLE_ROW& row)
{
    PGMIO_FLASH_CONSTANTS constants;
    constants.ufm_bits = row.user_flash.size;
    constants.ufm_start = row.user_flash.start;
    constants.address_bits = row.user_flash.address_width;
    constants.done_bit = BRELK_DONE_BIT;
    constants.security_bits[0] = BRELK_SECURITY_BITS[0];
    constants.security_bits[1] = BRELK_SECURITY_BITS[1];
    constants.n_siid = unsigned(row.flash_cpld.n_siids);
    constants.siid_bits = constants.n_siid * SIID_ENTRY_BYTES * 8;
    for (size_t k = 0; k < row.flash_cpld.n_siids; ++k)
    {
        const PGM_SIID_ROW& entry = row.flash_cpld.siids[k];
        constants.siid_table.insert(constants.siid_table.end(), entry.bytes, entry.bytes + SIID_ENTRY_BYTES);
        constants.siid_flags.push_back(entry.flag);
    }
    return constants;
}

// The option register of the row's family and the configuration constants
// of its die, for the families that have them.
void add_configuration(PGMIO_PCF_FILE_INFO& info, const PGM_DEVICE_TABLE_ROW& row)
{
    const PGMIO_F2P_FAMILY_ROW* family = pgmio_f2p_family(row.user_family);
    if (family == nullptr)
        return;
    const std::vector<uint8_t> preservation = pgmio_f2p_preservation_bits(*family);
    info.set_option_register(family->options, family->preservation ? &preservation : nullptr);
    const PGMIO_F2P_DIE_ROW* die = pgmio_f2p_die(pgm_pcf_name_of(row));
    if (family->cb_data_width != 0 && die != nullptr && die->family == row.user_family)
        info.set_f2p_constants(pgmio_f2p_constants(*family, *die));
}

// The configuration schemes the generator offers for a device, one bit per
// PGMIO_CONFIG_SCHEME number: those its family's feature names (the
// secure-device-manager families and the flash FPGAs), else passive serial
// and parallel and active serial flash.
uint32_t generator_mode_mask(const PGM_DEVICE_TABLE_ROW& row)
{
    if (const std::optional<uint32_t> schemes = pgm_family_value(row.user_family, PGM_FAMILY_FEATURE::GENERATOR_SCHEMES))
        return *schemes;
    uint32_t mask = 0;
    for (PGMIO_CONFIG_SCHEME scheme : {PGMIO_PS_X1, PGMIO_AS, PGMIO_PP_X8, PGMIO_PP_X16, PGMIO_PP_X32})
        mask |= 1u << unsigned(scheme);
    return mask;
}

PGMIO_PCF_FILE_INFO file_info(const PGM_DEVICE_TABLE_ROW& row)
{
    const uint64_t bits = constant_bits(row);
    std::vector<PGMIO_PCF_BLOCK_INFO> blocks{{CRAM_BLOCK_TYPE, {{CRAM_BLOCK_TYPE, bits}}}};
    if (row.quenby.page_bytes != 0)
        blocks.push_back(quenby_flash_map(row.quenby));
    std::vector<PGMIO_TALLOW_CONSTANTS> tallow;
    if (row.tallow_constants)
        tallow = tallow_constants(row.memory_bytes);
    PGMIO_PCF_FILE_INFO info(bits, std::move(blocks), std::move(tallow));
    add_configuration(info, row);
    info.prog_mode_mask = generator_mode_mask(row);
    info.set_asc_dummy_clock(row.asc_dummy_clock);
    if (row.user_flash.size != 0 && row.flash_cpld.cfm_bits != 0)
        info.set_flash_constants(flash_constants(row));
    return info;
}

using PCF_MAP = std::map<std::string, std::vector<PGMIO_PCF_FILE_INFO>>;

// Every device's constants under its lower-case name; the first device of a
// die also puts them under the die's lower-case PCF name.
PCF_MAP build()
{
    PCF_MAP map;
    size_t count = 0;
    const PGM_DEVICE_TABLE_ROW* rows = pgm_device_table(&count);
    for (size_t i = 0; i < count; ++i)
    {
        const PGM_DEVICE_TABLE_ROW& row = rows[i];
        if (constant_bits(row) == 0)
            continue;
        const PGMIO_PCF_FILE_INFO info = file_info(row);
        const std::string name = progdata_lower(row.name);
        const std::string pcf = progdata_lower(pgm_pcf_name_of(row));
        map[name].push_back(info);
        if (row.quenby.page_bytes != 0)
            map[name].push_back(quenby_flash_description(row.quenby));
        if (pcf != name && map.count(pcf) == 0)
            map[pcf].push_back(info);
    }
    return map;
}

// The constants of a test's own records (add_test_records), which name
// constants of their own as built-in rows do. Lists stay in place until the
// records are cleared, so a returned list outlives the lookup.
struct TEST_CONSTANTS
{
    std::mutex mutex;
    PCF_MAP map;
};

TEST_CONSTANTS& test_constants()
{
    static TEST_CONSTANTS constants;
    return constants;
}

}  // namespace

const std::vector<PGMIO_PCF_FILE_INFO>* PGM_PCF_CONTAINER::get_pcf_file_info(const std::string& name)
{
    static const PCF_MAP map = build();
    if (auto it = map.find(name); it != map.end())
        return &it->second;
    TEST_CONSTANTS& tests = test_constants();
    std::lock_guard<std::mutex> lock(tests.mutex);
    auto it = tests.map.find(name);
    return it == tests.map.end() ? nullptr : &it->second;
}

void pgm_pcf_container_add_test_rows(const std::vector<PGM_DEVICE_TABLE_ROW>& rows)
{
    TEST_CONSTANTS& tests = test_constants();
    std::lock_guard<std::mutex> lock(tests.mutex);
    for (const PGM_DEVICE_TABLE_ROW& row : rows)
    {
        const std::string pcf = progdata_lower(pgm_pcf_name_of(row));
        if (!pcf.empty() && tests.map.count(pcf) == 0)
            tests.map[pcf].push_back(file_info(row));
    }
}

void pgm_pcf_container_clear_test_rows()
{
    TEST_CONSTANTS& tests = test_constants();
    std::lock_guard<std::mutex> lock(tests.mutex);
    tests.map.clear();
}

std::string pgm_pcf_name_of(const PGM_DEVICE_TABLE_ROW& row)
{
    if (constant_bits(row) == 0)
        return std::string();
    return row.pcf != nullptr ? std::string(row.pcf) : progdata_lower(row.name);
}

const PGM_PCF_CONTAINER* pgm_pcf_container()
{
    static const PGM_PCF_CONTAINER container;
    return &container;
}
