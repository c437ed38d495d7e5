// The serial configuration flash kind: controller search, identification,
// layout and the SPI commands of read, erase and program.
#include "flashprog_kelso.h"

#include "override.h"
#include "tova2_flash_programmer_engine.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using ENGINE = TOVA2_PROGRAMMER_ENGINE;
constexpr uint32_t SPI_CONTROL = 3;
constexpr uint32_t SPI_SLAVE_SEL = 5;
constexpr uint32_t REGISTER_COUNT = 6;
constexpr uint32_t READ_CHUNK = 512;
constexpr uint32_t PAGE = 256;
constexpr uint32_t NO_ID = 0xFFFFFF;
constexpr uint32_t SEARCH_OFFSETS[] = {0, 0x100, 0x200, 0x300, 0x400};
bool s_width_reported = false;

// Decimal as the override data writes it; anything else counts as 0.
long decimal_value(const char* text)
{
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

}  // namespace

FLASHPROG_KELSO::FLASHPROG_KELSO(TOVA2FLASH* flash_host, uint32_t flash_base, uint32_t controller_offset)
    : FLASHPROG(flash_host), base(flash_base),
      controller(controller_offset == SEARCH ? SEARCH : flash_base + controller_offset)
{
}

unsigned FLASHPROG_KELSO::get_flags() const
{
    return 0;
}

int FLASHPROG_KELSO::validate_registers(uint32_t address)
{
    if (!s_width_reported)
    {
        ENGINE::print_debug_msg("Processor data bus width is %d bits", 1 << flash->get_log2_dwidth());
        s_width_reported = true;
    }
    ENGINE::print_debug_msg("Looking for KELSO registers at address 0x%08lX (with %dbit alignment)",
                            static_cast<unsigned long>(address), 32);
    std::vector<uint32_t> words;
    if (read_registers(address, words, REGISTER_COUNT) < 0)
        return -1;
    ENGINE::print_debug_msg("  Initial values: %08lX %08lX %08lX %08lX %08lX %08lX", (unsigned long)words[0],
                            (unsigned long)words[1], (unsigned long)words[2], (unsigned long)words[3],
                            (unsigned long)words[4], (unsigned long)words[5]);
    const bool reserved_set =
        words[1] != 0 || std::any_of(words.begin(), words.end(), [](uint32_t w) { return (w & 0xFFFF0000) != 0; });
    if (reserved_set)
    {
        ENGINE::print_debug_msg("  Not here: reserved fields are non-zero");
        return -1;
    }
    const uint32_t kept_control = words[SPI_CONTROL];
    const uint32_t kept_select = words[SPI_SLAVE_SEL];
    bool found = true;
    if (kept_control != 0 && write_register(address, SPI_CONTROL, 0) != 0)
    {
        ENGINE::print_debug_msg("  Not here: can't write 0 to SPI_CONTROL");
        found = false;
    }
    if (found && check_slave_select(address))
    {
        write_register(address, SPI_SLAVE_SEL, 1);
        ENGINE::print_debug_msg("  Valid registers found");
        return 0;
    }
    write_register(address, SPI_SLAVE_SEL, kept_select);
    write_register(address, SPI_CONTROL, kept_control);
    return -1;
}

// The select bits that take a value must be the lowest ones, 1 to 16 of
// them.
bool FLASHPROG_KELSO::check_slave_select(uint32_t address)
{
    int working = 0;
    for (int b = 0; b < 32; ++b)
    {
        const uint32_t bit = 1u << b;
        const int result = write_register(address, SPI_SLAVE_SEL, bit);
        if (result < 0)
        {
            ENGINE::print_debug_msg("  Not here: can't write 0x%lX to SPI_SLAVE_SEL", static_cast<unsigned long>(bit));
            return false;
        }
        if (result != 0)
            continue;
        if (b != working)
        {
            ENGINE::print_debug_msg("  Not here: bit %d of SPI_SLAVE_SEL works but bit %d doesn't", b, working);
            return false;
        }
        ++working;
    }
    if (working == 0 || working > 16)
    {
        ENGINE::print_debug_msg("  Not here: SPI_SLAVE_SEL has %d valid bits (should be between 1 and 16)", working);
        return false;
    }
    return true;
}

bool FLASHPROG_KELSO::find_controller()
{
    if (controller != SEARCH)
    {
        if (validate_registers(controller) == 0)
            return true;
        ENGINE::post_msg(true, "No KELSO registers found at address 0x%08X", controller);
        return false;
    }
    for (uint32_t offset : SEARCH_OFFSETS)
        if (validate_registers(base + offset) == 0)
        {
            controller = base + offset;
            return true;
        }
    ENGINE::post_msg(true, "No KELSO registers found: tried looking at addresses    ");
    static const char* const separators[] = {",", ",", ",", " and", ""};
    for (size_t i = 0; i < std::size(SEARCH_OFFSETS); ++i)
        ENGINE::post_msg(true, " 0x%08X%s", base + SEARCH_OFFSETS[i], separators[i]);
    return false;
}

int FLASHPROG_KELSO::command(const std::vector<unsigned char>& send, unsigned char* receive, uint32_t receive_count,
                             bool write_enable, bool wait)
{
    return flash->spi_command(controller, send.data(), static_cast<uint32_t>(send.size()), receive, receive_count,
                              write_enable, wait);
}

std::vector<unsigned char> FLASHPROG_KELSO::addressed(unsigned char opcode, uint32_t offset) const
{
    std::vector<unsigned char> bytes{opcode};
    for (int shift = four_byte ? 24 : 16; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(offset >> shift));
    return bytes;
}

bool FLASHPROG_KELSO::layout_from_override(const char* name)
{
    OVERRIDE data;
    ENGINE::print_debug_msg("Using KELSO size information from section [%s]", name);
    const long sector_size = decimal_value(data.select_section(name) ? data.get_value("sector_size") : nullptr);
    if (sector_size <= 0)
    {
        ENGINE::post_msg(true, "KELSO bad sector_size in section [%s]", name);
        return false;
    }
    const long sector_count = decimal_value(data.get_value("sector_count"));
    if (sector_count <= 0)
    {
        ENGINE::post_msg(true, "KELSO bad sector_count value in section [%s]", name);
        return false;
    }
    regions.push_back({0, static_cast<uint32_t>(sector_count), static_cast<uint32_t>(sector_size)});
    device_size = calc_region_offsets();
    if (device_size >= 0x100000)
        ENGINE::print_debug_msg("Device size is %dMByte (%dMbit)", device_size >> 20, device_size >> 17);
    else
        ENGINE::print_debug_msg("Device size is %dKByte (%dMbit)", device_size >> 10, device_size >> 17);
    ENGINE::print_debug_msg("Erase regions are:");
    ENGINE::print_debug_msg("  offset  0: %ld x %ldK", sector_count, sector_size / 1024);
    return true;
}

int FLASHPROG_KELSO::prepare()
{
    if (!find_controller())
        return 8;
    unsigned char signature = 0;
    if (command({0xAB, 0x00, 0x00, 0x00}, &signature, 1, false, false) != 0)
    {
        ENGINE::post_msg(true, "KELSO signature read failed");
        return 8;
    }
    ENGINE::print_debug_msg("KELSO signature is 0x%02X", signature);
    unsigned char id_bytes[3] = {};
    if (command({0x9F}, id_bytes, 3, false, false) != 0)
    {
        ENGINE::post_msg(true, "KELSO identifier read failed");
        return 8;
    }
    const uint32_t id = (uint32_t(id_bytes[0]) << 16) | (uint32_t(id_bytes[1]) << 8) | id_bytes[2];
    char name[32];
    std::snprintf(name, sizeof(name), "KELSO-%06X", id);
    if (id == NO_ID)
    {
        // Known by its signature alone: the signature sections describe
        // flashes of at most 1 MiB, addressed with 3 bytes.
        ENGINE::print_debug_msg("KELSO device doesn't support RDID command");
        std::snprintf(name, sizeof(name), "KELSO-%02X", signature);
    }
    else
    {
        ENGINE::print_debug_msg("KELSO identifier is 0x%06X", id);
        four_byte = (id & 0xFF) > 24 ? 1 : 0;
    }
    OVERRIDE data;
    if (!data.select_section(name))
    {
        if (id == NO_ID && signature == 0xFF)
            ENGINE::post_msg(true, "KELSO identifier and signature are all ones - please check for data stuck high");
        ENGINE::post_msg(true, "No KELSO layout data - looking for section [%s]", name);
        ENGINE::post_msg(true, "Unable to use KELSO device");
        return 8;
    }
    if (!layout_from_override(name))
        return 8;
    unsigned char status = 0;
    if (command({0x05}, &status, 1, false, false) != 0)
    {
        ENGINE::post_msg(true, "KELSO read status failed");
        return 4;
    }
    ENGINE::print_debug_msg("KELSO status is 0x%02X", status);
    return 0;
}

int FLASHPROG_KELSO::switch_address_mode(unsigned char opcode, const char* failure)
{
    const unsigned char write_enable = 0x06;
    if (flash->spi_command(controller, &write_enable, 1, nullptr, 0, true, true) != 0)
    {
        ENGINE::post_msg(true, "KELSO write-enable command to enter 4-byte mode failed.");
        return 8;
    }
    if (flash->spi_command(controller, &opcode, 1, nullptr, 0, true, true) != 0)
    {
        ENGINE::post_msg(true, "%s", failure);
        return 8;
    }
    return 0;
}

int FLASHPROG_KELSO::enter_4_byte_address_mode()
{
    return switch_address_mode(0xB7, "KELSO enable 4-byte mode failed.");
}

int FLASHPROG_KELSO::exit_4_byte_address_mode()
{
    return switch_address_mode(0xE9, "KELSO disable 4-byte mode failed.");
}

unsigned FLASHPROG_KELSO::read(uint32_t offset, unsigned char* buffer, uint32_t length)
{
    if (four_byte && enter_4_byte_address_mode() != 0)
        return 0xFFFFFFFF;
    unsigned result = length;
    for (uint32_t done = 0; done < length; done += READ_CHUNK)
    {
        const uint32_t chunk = std::min(READ_CHUNK, length - done);
        if (command(addressed(0x03, offset + done), buffer + done, chunk, false, false) != 0)
        {
            result = 0xFFFFFFFF;
            break;
        }
    }
    if (four_byte && exit_4_byte_address_mode() != 0)
        return 0xFFFFFFFF;
    return result;
}

int FLASHPROG_KELSO::erase_block(uint32_t offset)
{
    if (four_byte && enter_4_byte_address_mode() != 0)
        return -1;
    int result = command(addressed(0xD8, offset), nullptr, 0, true, true) != 0 ? -1 : 0;
    if (four_byte && exit_4_byte_address_mode() != 0)
        result = -1;
    return result;
}

unsigned FLASHPROG_KELSO::program_block(uint32_t, uint32_t offset, const unsigned char* data, uint32_t length)
{
    if (four_byte && enter_4_byte_address_mode() != 0)
        return 0xFFFFFFFF;
    const bool wait_each = length <= PAGE;
    unsigned result = length;
    for (uint32_t done = 0; done < length;)
    {
        const uint32_t at = offset + done;
        const uint32_t chunk = std::min(PAGE - at % PAGE, length - done);
        std::vector<unsigned char> frame = addressed(0x02, at);
        frame.insert(frame.end(), data + done, data + done + chunk);
        if (command(frame, nullptr, 0, true, wait_each) != 0)
        {
            result = 0xFFFFFFFF;
            break;
        }
        done += chunk;
    }
    if (four_byte && exit_4_byte_address_mode() != 0)
        result = 0xFFFFFFFF;
    if (result == length && length > PAGE && command({0x05}, nullptr, 0, false, false) != 0)
        return 4;
    return result;
}
