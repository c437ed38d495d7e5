// Board-file builders for the flash models on a soft-CPU memory map:
//
//   {"type": "cfi", "base": "0x200000", "chip_bytes": 2, "chips": 1, "command_set": 2,
//    "block_size": "0x10000", "blocks": 16, "manufacturer": "0x1", "device": "0x227E"}
//   {"type": "spi", "base": "0x300200", "slaves": 1, "flash": SERIAL}
//   {"type": "quad_spi", "base": "0x400000", "csr": "0x380000", "flash": SERIAL}
//   {"type": "onchip", "base": "0x500000", "csr": "0x390000", "page_size": 2048,
//    "sector_pages": [2, 2, 5, 5, 10], "read_only": 0, "writable_status": false}
// ("read_only" bit k: sector k is read-only or hidden; "writable_status"
// makes a faulty register block whose status register holds what is written.)
//
// SERIAL is {"size": "0x200000", "sector_size": "0x10000", "id": "0x202015",
// "signature": "0x14"}; "base" of "spi" is its register block.
//
// The cable's active-serial port takes the same serial flash on its own
// (sim/devices/asc).
#include "cfi_flash.h"
#include "spi_nor_board_config.h"
#include "onchip_flash_controller.h"
#include "quad_spi_controller.h"
#include "spi_controller.h"

#include "sim_json.h"
#include "sim_model_registry.h"
#include "softcpu_memory_types.h"

namespace {

// Pairs fields with fallbacks by position, so both lists need the same length and order. It stops
// at the first key that cannot be read; fields before that one are already written, so a caller
// must drop them all on false.
bool numbers(const nlohmann::json& item, std::initializer_list<std::pair<const char*, uint64_t*>> fields,
             std::initializer_list<uint64_t> fallbacks, std::string& error)
{
    auto fallback = fallbacks.begin();
    for (const auto& field : fields)
        if (!sim_json_number(item, field.first, *fallback++, *field.second, error))
            return false;
    return true;
}

// Null means the description was refused and error holds the reason, so the builders test it
// before they make a controller. Each call makes a new flash, so two board items never share one
// array.
std::shared_ptr<SPI_NOR_FLASH> serial_flash(const nlohmann::json& item, std::string& error)
{
    SPI_NOR_CONFIG config;
    // An item without "flash" is parsed as an empty object, which yields a flash of defaults. A
    // "flash" that is present but no object reaches the parser and is refused there.
    if (!spi_nor_config_from_json(item.value("flash", nlohmann::json::object()), config, error))
        return nullptr;
    return std::make_shared<SPI_NOR_FLASH>(config);
}

bool add_cfi(SOFTCPU_SYSTEM& system, const nlohmann::json& item, uint32_t base, std::string& error)
{
    uint64_t chip_bytes = 0, chips = 0, command_set = 0, block_size = 0, blocks = 0, manufacturer = 0, device = 0;
    if (!numbers(item,
                 {{"chip_bytes", &chip_bytes}, {"chips", &chips}, {"command_set", &command_set},
                  {"block_size", &block_size}, {"blocks", &blocks}, {"manufacturer", &manufacturer},
                  {"device", &device}},
                 {2, 1, 2, 0x10000, 16, 1, 0x227E}, error))
        return false;
    // The limit covers the whole bus window, since block_size already spans both chips of a pair:
    // the defaults give 0x10000 * 16 = 1 MiB. The test uses the 64-bit values because the casts
    // below would cut large ones down to plausible sizes.
    if ((chip_bytes != 1 && chip_bytes != 2 && chip_bytes != 4) || (chips != 1 && chips != 2) || blocks == 0 ||
        block_size == 0 || block_size * blocks > 0x10000000)
    {
        error = "a CFI flash needs \"chip_bytes\" 1, 2 or 4, \"chips\" 1 or 2 and at most 256 MiB of blocks";
        return false;
    }
    CFI_FLASH_CONFIG config;
    config.chip_bytes = uint32_t(chip_bytes);
    config.chips = uint32_t(chips);
    config.command_set = uint32_t(command_set);
    config.block_size = uint32_t(block_size);
    config.block_count = uint32_t(blocks);
    config.manufacturer = uint16_t(manufacturer);
    config.device = uint16_t(device);
    // The code is the mask of supported widths minus one: 8-bit alone is 1 - 1 = 0, 8 and 16-bit
    // is 3 - 1 = 2, 32-bit alone is 4 - 1 = 3.
    config.interface_code = chip_bytes == 1 ? 0 : chip_bytes == 2 ? 2 : 3;
    // Busy on the board's time, for times scaled down from silicon's as the
    // serial flashes' are: 2 us a word, 16 us a write buffer, 1 ms a block.
    config.timed = true;
    // These are exponents of two, not times: 1 means 2 us, 4 means 16 us, and 0 means 1 ms rather
    // than no wait. Only the timed flag decides whether the chip is ever busy.
    config.word_program_log2_us = 1;
    config.buffer_program_log2_us = 4;
    config.block_erase_log2_ms = 0;
    system.add_flash(base, std::make_shared<CFI_FLASH>(config));
    return true;
}

bool add_spi(SOFTCPU_SYSTEM& system, const nlohmann::json& item, uint32_t base, std::string& error)
{
    uint64_t slaves = 0;
    if (!sim_json_number(item, "slaves", 1, slaves, error))
        return false;
    // The flash is parsed before "slaves" is range checked, so when both are wrong the flash's
    // message is the one reported.
    std::shared_ptr<SPI_NOR_FLASH> flash = serial_flash(item, error);
    if (!flash)
        return false;
    if (slaves == 0 || slaves > 16)
    {
        error = "an SPI controller has 1 to 16 \"slaves\"";
        return false;
    }
    SPI_CONTROLLER_CONFIG config;
    config.slaves = uint32_t(slaves);
    system.add_spi_controller(base, SPI_CONTROLLER::REGISTER_BYTES, std::make_shared<SPI_CONTROLLER>(flash, config));
    return true;
}

bool add_quad_spi(SOFTCPU_SYSTEM& system, const nlohmann::json& item, uint32_t base, std::string& error)
{
    uint64_t csr = 0;
    if (!sim_json_number(item, "csr", 0xFFFFFFFF, csr, error))
        return false;
    std::shared_ptr<SPI_NOR_FLASH> flash = serial_flash(item, error);
    if (!flash)
        return false;
    auto controller = std::make_shared<QUAD_SPI_CONTROLLER>(flash, 0x10000);
    // One controller backs both mappings: the data window at base and the register block at csr.
    // Both must come from this same object, or register writes would act on a different flash from
    // the one the CPU reads.
    system.add_flash(base, controller, uint32_t(csr));
    system.add_slave(uint32_t(csr), QUAD_SPI_CONTROLLER::CSR_BYTES, controller->csr_block());
    return true;
}

bool add_onchip(SOFTCPU_SYSTEM& system, const nlohmann::json& item, uint32_t base, std::string& error)
{
    uint64_t csr = 0, page_size = 0, read_only = 0;
    if (!numbers(item, {{"csr", &csr}, {"page_size", &page_size}, {"read_only", &read_only}}, {0xFFFFFFFF, 2048, 0},
                 error))
        return false;
    ONCHIP_FLASH_CONFIG config;
    config.page_size = uint32_t(page_size);
    config.read_only_sectors = uint32_t(read_only);
    config.writable_status = item.value("writable_status", false);
    if (item.contains("sector_pages"))
    {
        // A given list replaces the configured one; without the clear its counts would be appended
        // and the size test below would fail.
        config.sector_pages.clear();
        for (const nlohmann::json& pages : item["sector_pages"])
        {
            uint64_t count = 0;
            if (!sim_json_to_number(pages, count) || count > 0x10000)
            {
                error = "\"sector_pages\" holds page counts";
                return false;
            }
            config.sector_pages.push_back(uint32_t(count));
        }
    }
    // Five is fixed by the registers: the controller gives each sector one read-only bit in status
    // and one protection bit in control. The test also covers the list used when the key is
    // missing. With 2048-byte pages, [2, 2, 5, 5, 10] makes 24 pages, or 48 KiB.
    if (page_size == 0 || page_size > 0x10000 || config.sector_pages.size() != 5)
    {
        error = "an on-chip flash needs a \"page_size\" up to 64 KiB and five \"sector_pages\"";
        return false;
    }
    auto controller = std::make_shared<ONCHIP_FLASH_CONTROLLER>(config);
    system.add_flash(base, controller, uint32_t(csr));
    system.add_slave(uint32_t(csr), ONCHIP_FLASH_CONTROLLER::CSR_BYTES, controller->csr_block());
    return true;
}

// The objects exist for their constructors, which run at static initialisation and take the "type"
// string of a board file with its builder. Nothing here reads them afterwards.
const SOFTCPU_MEMORY_REGISTRATION s_cfi("cfi", &add_cfi);
const SOFTCPU_MEMORY_REGISTRATION s_spi("spi", &add_spi);
const SOFTCPU_MEMORY_REGISTRATION s_quad_spi("quad_spi", &add_quad_spi);
const SOFTCPU_MEMORY_REGISTRATION s_onchip("onchip", &add_onchip);

}  // namespace

namespace {

// The busy time of each kind of write: "page_program_us", "word_program_us",
// "subsector_erase_us", "sector_erase_us", "bulk_erase_us",
// "register_write_us" (the model's defaults where a key is missing).
bool spi_nor_times_from_json(const nlohmann::json& flash, SPI_NOR_TIMES& times, std::string& error)
{
    // The pointers lead into the caller's times, so each field is first read as its own fallback
    // and then overwritten. A missing key therefore keeps the value the field came in with.
    const std::pair<const char*, uint32_t*> keys[] = {
        {"page_program_us", &times.page_program_us},   {"word_program_us", &times.word_program_us},
        {"subsector_erase_us", &times.subsector_erase_us}, {"sector_erase_us", &times.sector_erase_us},
        {"bulk_erase_us", &times.bulk_erase_us},       {"register_write_us", &times.register_write_us}};
    for (const auto& [key, time] : keys)
    {
        uint64_t value = 0;
        if (!sim_json_number(flash, key, *time, value, error))
            return false;
        // The bound, 100,000,000 us, also keeps the value within the 32 bits of the field.
        if (value > 100000000)
        {
            error = std::string("a serial flash's \"") + key + "\" is at most 100 s";
            return false;
        }
        *time = uint32_t(value);
    }
    return true;
}

}  // namespace

// A serial flash's keys (SERIAL above).
bool spi_nor_config_from_json(const nlohmann::json& flash, SPI_NOR_CONFIG& config, std::string& error)
{
    // This must come first: the value() calls below throw on JSON that is not an object, while a
    // bad board file should end in an error text.
    if (!flash.is_object())
    {
        error = "a serial flash is described by an object of its keys";
        return false;
    }
    uint64_t size = 0, sector = 0, id = 0, signature = 0, status = 0, nv_config = 0, busy_us = 0, busy_polls = 0,
             flipped = 0;
    // The last three fallbacks are the values config came in with; the others are fixed here.
    // Config is filled in stages between the checks, so after a false return it may be half
    // changed and must not be used.
    if (!numbers(flash,
                 {{"size", &size}, {"sector_size", &sector}, {"id", &id}, {"signature", &signature}, {"status", &status},
                  {"nv_config", &nv_config}, {"busy_us", &busy_us}, {"busy_polls", &busy_polls},
                  {"flipped_bit", &flipped}},
                 {0x200000, 0x10000, 0x202015, 0x14, 0, 0xFFFF, config.busy_us, config.busy_polls, config.flipped_bit},
                 error))
        return false;
    // The flags are fetched as raw JSON so that a wrong type, such as a string, gets the message
    // below; asking for a bool directly would throw.
    const nlohmann::json busy = flash.value("busy_forever", nlohmann::json(false));
    const nlohmann::json io_modes = flash.value("io_modes", nlohmann::json(false));
    const nlohmann::json aai_only = flash.value("aai_only", nlohmann::json(false));
    const nlohmann::json flag_read = flash.value("needs_flag_read", nlohmann::json(false));
    if (!busy.is_boolean() || !io_modes.is_boolean() || !aai_only.is_boolean() || !flag_read.is_boolean() ||
        status > 0xFF || nv_config > 0xFFFF)
    {
        error = "a serial flash's \"busy_forever\", \"io_modes\", \"aai_only\" and \"needs_flag_read\" are true or "
                "false, its \"status\" one byte and its \"nv_config\" two";
        return false;
    }
    config.io_modes = io_modes.get<bool>();
    config.aai_only = aai_only.get<bool>();
    config.needs_flag_read = flag_read.get<bool>();
    config.nv_config = uint16_t(nv_config);
    // The zero tests stand before the remainder, which would otherwise divide by zero. The
    // defaults give 0x200000 / 0x10000 = 32 whole sectors.
    if (size == 0 || sector == 0 || size % sector != 0 || size > 0x10000000)
    {
        error = "a serial flash needs a \"size\" of at most 256 MiB made of whole \"sector_size\" sectors";
        return false;
    }
    config.size = uint32_t(size);
    config.sector_size = uint32_t(sector);
    // The first identification byte is the highest one of the number: 0x202015 is stored as 0x20,
    // 0x20, 0x15.
    config.id[0] = uint8_t(id >> 16);
    config.id[1] = uint8_t(id >> 8);
    config.id[2] = uint8_t(id);
    config.signature = uint8_t(signature);
    config.status = uint8_t(status);
    config.busy_forever = busy.get<bool>();
    // The incoming flipped_bit is accepted whatever the size, so leaving the key out cannot fail;
    // another value must be a bit number inside the array. For 0x200000 bytes there are 0x1000000
    // bits, so the last one accepted is 0xFFFFFF.
    if (busy_us > 0xFFFFFFFF || busy_polls > 0xFFFFFFFF || (flipped != config.flipped_bit && flipped >= size * 8))
    {
        error = "a serial flash's \"busy_us\" and \"busy_polls\" fit 32 bits and its \"flipped_bit\" lies in its array";
        return false;
    }
    config.busy_us = uint32_t(busy_us);
    config.busy_polls = uint32_t(busy_polls);
    if (!spi_nor_times_from_json(flash, config.times, error))
        return false;
    config.flipped_bit = flipped;
    // The quad-SPI flash loader's flashes: "id_tail" (the 9F answer's fourth
    // and fifth bytes, 16 bits) and "protection_stuck" (true: the protection
    // bits never clear; a count: so many status writes leave them set).
    uint64_t tail = 0;
    if (!numbers(flash, {{"id_tail", &tail}}, {0}, error))
        return false;
    const nlohmann::json stuck = flash.value("protection_stuck", nlohmann::json(false));
    uint64_t stuck_writes = 0;
    // A count must stay below PROTECTION_NEVER_CLEARS, because that value stands for true and a
    // count equal to it would mean forever.
    const bool stuck_count = !stuck.is_boolean() && sim_json_to_number(stuck, stuck_writes) &&
                             stuck_writes < SPI_NOR_CONFIG::PROTECTION_NEVER_CLEARS;
    if (tail > 0xFFFF)
    {
        error = "a serial flash's \"id_tail\" is 16 bits";
        return false;
    }
    if (!stuck.is_boolean() && !stuck_count)
    {
        error = "a serial flash's \"protection_stuck\" is true, false or a count of status writes";
        return false;
    }
    // Presence is kept apart from the value, since a given tail of 0 would otherwise look like a
    // missing one.
    config.id_tail_given = flash.contains("id_tail");
    config.id_tail = uint16_t(tail);
    config.protection_stuck = stuck.is_boolean() ? (stuck.get<bool>() ? SPI_NOR_CONFIG::PROTECTION_NEVER_CLEARS : 0)
                                                 : uint32_t(stuck_writes);
    return true;
}
