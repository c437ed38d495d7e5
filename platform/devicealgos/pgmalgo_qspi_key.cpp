#include "devicealgos.h"

#include "deflatewrap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t QSPI_OPEN = 0x010;
constexpr uint32_t QSPI_READ_ID = 0x012;
constexpr uint32_t QSPI_CLOSE = 0x013;
constexpr uint32_t QSPI_ERASE = 0x014;
constexpr uint32_t QSPI_WRITE = 0x015;
constexpr uint32_t QSPI_READ = 0x016;
constexpr uint32_t QSPI_CRC = 0x017;
// The most one write or read command carries, and the piece a verify
// compares by its CRC.
constexpr uint64_t TRANSFER_BYTES = 1024;
constexpr uint64_t CRC_PIECE_BYTES = 0x10000;
constexpr uint64_t MAX_FLASH_BYTES = uint64_t(1) << 32;
// The capacity codes of a JEDEC id that give a size (1 KiB to 4 GiB).
constexpr unsigned MIN_CAPACITY_CODE = 10;
constexpr unsigned MAX_CAPACITY_CODE = 32;

bool all_erased(const uint8_t* data, size_t size)
{
    return std::all_of(data, data + size, [](uint8_t b) { return b == 0xFF; });
}

std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

bool PGMALGO_QSPI_KEY::on_start()
{
    if (!PGMALGO_KEYED::on_start())
        return false;
    std::vector<uint32_t> data;
    const bool takeover = (element().get_flags() & PGMALGO_FLAG_FLASH_TAKEOVER) != 0;
    m_flash_open = takeover ? command(QSPI_OPEN, data, 0, {1}) : command(QSPI_OPEN, data);
    return m_flash_open;
}

void PGMALGO_QSPI_KEY::on_finish()
{
    std::vector<uint32_t> data;
    if (m_flash_open)
        command(QSPI_CLOSE, data);
    m_flash_open = false;
}

bool PGMALGO_QSPI_KEY::go_on(uint64_t done, uint64_t total)
{
    progress(unsigned(total ? done * 100 / total : 100));
    return !stopped() || fail("Stopped by the user");
}

bool PGMALGO_QSPI_KEY::execute()
{
    if (!started())
        return fail("The engine is not started");
    PGMALGO_FLASH_INFO_QSPI* flash = element().get_flash_info(0);
    if (flash == nullptr || flash->get_size() == 0 || flash->get_size() > MAX_FLASH_BYTES)
        return fail("The element describes no quad-SPI flash");
    const std::string suffix = get_db_info().key_suffix;
    if (suffix == "EXAMINE")
        return examine(*flash);
    if (suffix == "ERASE")
        return fits_flash(flash->get_size(), *flash) && erase(flash->get_size());
    if (suffix == "BLANK_CHECK")
        return (!(has_key("PROGRAM") || has_key("ERASE")) || erase(flash->get_size())) &&
               blank_check(flash->get_size());
    if (flash->get_data() == nullptr || flash->get_data_size() == 0)
        return fail("The element holds no flash data");
    if (flash->get_data_size() > flash->get_size())
        return fail("The flash data of " + std::to_string(flash->get_data_size()) + " bytes does not fit " +
                    flash->get_name() + " of " + std::to_string(flash->get_size()) + " bytes");
    if (suffix == "PROGRAM")
        return fits_flash(flash->get_data_size(), *flash) && erase(flash->get_data_size()) &&
               program(flash->get_data(), flash->get_data_size());
    return verify(flash->get_data(), flash->get_data_size());
}

bool PGMALGO_QSPI_KEY::fits_flash(uint64_t bytes, const PGMALGO_FLASH_INFO_QSPI& flash)
{
    std::vector<uint32_t> id;
    if (!command(QSPI_READ_ID, id, 1))
        return false;
    // The JEDEC id's last byte: the capacity as a power of two.
    const unsigned capacity = id[0] & 0xFF;
    if (capacity < MIN_CAPACITY_CODE || capacity > MAX_CAPACITY_CODE)
        return true;
    const uint64_t size = uint64_t(1) << capacity;
    if (bytes <= size)
        return true;
    return fail(std::to_string(bytes) + " bytes for " + flash.get_name() + " do not fit the flash the device has (ID " +
                hex(id[0] & 0xFFFFFF) + ", " + std::to_string(size) + " bytes); nothing was erased");
}

bool PGMALGO_QSPI_KEY::erase(uint64_t bytes)
{
    std::vector<uint32_t> data;
    // In pieces, so a stop is seen and progress given between them.
    for (uint64_t at = 0; at < bytes; at += CRC_PIECE_BYTES)
    {
        if (!go_on(at, bytes))
            return false;
        const uint64_t piece = std::min(CRC_PIECE_BYTES, bytes - at);
        if (!command(QSPI_ERASE, data, 0, {uint32_t(at), uint32_t(piece)}))
            return false;
    }
    progress(100);
    return true;
}

bool PGMALGO_QSPI_KEY::program(const uint8_t* data, uint64_t bytes)
{
    std::vector<uint32_t> answer;
    for (uint64_t at = 0; at < bytes; at += TRANSFER_BYTES)
    {
        if (!go_on(at, bytes))
            return false;
        const uint64_t piece = std::min(TRANSFER_BYTES, bytes - at);
        // Erased bytes need no program.
        if (all_erased(data + at, size_t(piece)))
            continue;
        if (!command(QSPI_WRITE, answer, 0, arguments_with({uint32_t(at), uint32_t(piece)}, data + at, size_t(piece))))
            return false;
    }
    progress(100);
    return true;
}

bool PGMALGO_QSPI_KEY::verify(const uint8_t* data, uint64_t bytes)
{
    return compare_crcs(bytes, [data](uint64_t at, uint64_t piece) { return uint32_t(zlib_crc32(0, data + at, piece)); },
                        "Verify failed in the flash's bytes ");
}

bool PGMALGO_QSPI_KEY::blank_check(uint64_t bytes)
{
    const std::vector<uint8_t> erased(CRC_PIECE_BYTES, 0xFF);
    return compare_crcs(bytes, [&erased](uint64_t, uint64_t piece) { return uint32_t(zlib_crc32(0, erased.data(), piece)); },
                        "The flash is not blank in its bytes ");
}

bool PGMALGO_QSPI_KEY::compare_crcs(uint64_t bytes, const std::function<uint32_t(uint64_t, uint64_t)>& expected,
                                    const std::string& failure)
{
    std::vector<uint32_t> answer;
    for (uint64_t at = 0; at < bytes; at += CRC_PIECE_BYTES)
    {
        if (!go_on(at, bytes))
            return false;
        const uint64_t piece = std::min(CRC_PIECE_BYTES, bytes - at);
        if (!command(QSPI_CRC, answer, 1, {uint32_t(at), uint32_t(piece)}))
            return false;
        if (answer[0] != expected(at, piece))
            return fail(failure + hex(at) + " to " + hex(at + piece - 1));
    }
    progress(100);
    return true;
}

bool PGMALGO_QSPI_KEY::examine(PGMALGO_FLASH_INFO_QSPI& flash)
{
    const uint64_t bytes = flash.get_size();
    std::vector<uint8_t>& read = flash.read_back();
    read.assign(size_t(bytes), 0xFF);
    std::vector<uint32_t> answer;
    for (uint64_t at = 0; at < bytes; at += TRANSFER_BYTES)
    {
        if (!go_on(at, bytes))
            return read.clear(), false;
        const uint64_t piece = std::min(TRANSFER_BYTES, bytes - at);
        if (!command(QSPI_READ, answer, size_t((piece + 3) / 4), {uint32_t(at), uint32_t(piece)}))
            return read.clear(), false;
        for (uint64_t k = 0; k < piece; ++k)
            read[size_t(at + k)] = uint8_t(answer[k / 4] >> (8 * (k % 4)));
    }
    progress(100);
    return true;
}
