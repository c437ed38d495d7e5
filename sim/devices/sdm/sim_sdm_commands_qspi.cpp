// The manager's commands on the array of its quad-SPI flash: each becomes
// transactions of the flash model on its own pins, as the manager's flash
// firmware drives them (4-byte opcodes, write enable before each write,
// the status polled until the write ends).
#include "sim_sdm_commands.h"

#include "sim_fpga_key_storage.h"
#include "spi_nor_flash.h"

#include <algorithm>

namespace {

enum : uint32_t
{
    QSPI_ERASE = 0x014,
    QSPI_WRITE = 0x015,
    QSPI_READ = 0x016,
    QSPI_CRC = 0x017,
};

enum : uint32_t
{
    OK = 0,
    WRONG_LENGTH = 0x002,
    NOT_OPEN = 0x003,
    NO_FLASH = 0x004,
    OUTSIDE_FLASH = 0x00A,
    FLASH_BUSY = 0x00B,
};

constexpr uint8_t WRITE_ENABLE = 0x06, READ_STATUS = 0x05;
constexpr uint8_t PAGE_PROGRAM_4 = 0x12, READ_4 = 0x13, SECTOR_ERASE_4 = 0xDC;
// Status reads before a write that has not ended counts as a busy flash.
constexpr unsigned BUSY_POLLS = 100000;
constexpr uint32_t PAGE_BYTES = 256;

// The header word carries the error in its low bits and the count of data words from bit 12 up, so
// one data word with no error gives 0x1000. An error answer passes no data and is the bare code.
std::vector<uint32_t> reply(uint32_t error, const std::vector<uint32_t>& data = {})
{
    std::vector<uint32_t> words{error | (uint32_t(data.size()) << 12)};
    words.insert(words.end(), data.begin(), data.end());
    return words;
}

// Four address bytes follow the opcode, highest first: 0x00012345 becomes 00 01 23 45.
std::vector<uint8_t> addressed(uint8_t opcode, uint32_t address)
{
    return {opcode, uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address)};
}

}  // namespace

bool SIM_SDM_COMMANDS::is_qspi_array_command(uint32_t code)
{
    // One range test stands for all four codes, so they must stay consecutive.
    return code >= QSPI_ERASE && code <= QSPI_CRC;
}

// Polls bit 0 of the status register, the write-in-progress flag, until it reads 0. It looks at no
// other bit, so true means the flash is idle, not that the bytes were stored.
bool SIM_SDM_COMMANDS::flash_ready()
{
    std::vector<uint8_t> status;
    for (unsigned poll = 0; poll < BUSY_POLLS; ++poll)
    {
        m_flash->transfer({READ_STATUS}, status, 1);
        if (!(status[0] & 0x01))
            return true;
    }
    return false;
}

bool SIM_SDM_COMMANDS::flash_write(const std::vector<uint8_t>& transaction)
{
    std::vector<uint8_t> none;
    // A NOR flash drops its write-enable latch after each program or erase, so every transaction
    // needs its own enable, sent just ahead of it.
    m_flash->transfer({WRITE_ENABLE}, none, 0);
    m_flash->transfer(transaction, none, 0);
    return flash_ready();
}

std::vector<uint32_t> SIM_SDM_COMMANDS::run_qspi_array_command(uint32_t code, const std::vector<uint32_t>& arguments)
{
    // The order matters: the null test comes before contents() is used, and the count test before
    // arguments[1] is read.
    if (!m_qspi_open)
        return reply(NOT_OPEN);
    if (m_flash == nullptr)
        return reply(NO_FLASH);
    if (arguments.size() < 2)
        return reply(WRONG_LENGTH);
    // Held in 64 bits so the sum cannot wrap: 0xFFFFFFF0 + 0x20 stays past the end instead of
    // becoming 0x10.
    const uint64_t address = arguments[0], bytes = arguments[1];
    if (address + bytes > m_flash->contents().size())
        return reply(OUTSIDE_FLASH);
    switch (code)
    {
    case QSPI_ERASE: return erase_flash(uint32_t(address), uint32_t(bytes), arguments.size());
    case QSPI_WRITE: return write_flash(uint32_t(address), arguments);
    case QSPI_READ: return read_flash(uint32_t(address), uint32_t(bytes), arguments.size());
    default: return crc_flash(uint32_t(address), uint32_t(bytes), arguments.size());
    }
}

std::vector<uint32_t> SIM_SDM_COMMANDS::erase_flash(uint32_t address, uint32_t bytes, size_t argument_count)
{
    if (argument_count != 2)
        return reply(WRONG_LENGTH);
    // Every sector the range touches.
    const uint32_t sector = m_flash_sector_bytes;
    // Starts at the sector boundary at or below the address. With 64 KiB sectors, 2 bytes at
    // 0x1FFFF erase the sectors at 0x10000 and 0x20000. A busy flash stops the loop, with the
    // earlier sectors erased already.
    for (uint64_t at = address / sector * sector; at < uint64_t(address) + bytes; at += sector)
        if (!flash_write(addressed(SECTOR_ERASE_4, uint32_t(at))))
            return reply(FLASH_BUSY);
    return reply(OK);
}

std::vector<uint32_t> SIM_SDM_COMMANDS::write_flash(uint32_t address, const std::vector<uint32_t>& arguments)
{
    const uint32_t bytes = arguments[1];
    // The size limit is tested first, which also keeps bytes + 3 from wrapping. 300 bytes need 75
    // data words, 77 arguments in all.
    if (bytes > MAX_FLASH_TRANSFER_BYTES || arguments.size() != 2 + (bytes + 3) / 4)
        return reply(WRONG_LENGTH);
    // Page programs that do not cross a page.
    for (uint32_t done = 0; done < bytes;)
    {
        const uint32_t at = address + done;
        // A NOR page program wraps within its 256-byte page, so the data is cut at page
        // boundaries: 300 bytes at 0xF0 go as 16, 256 and 28.
        const uint32_t piece = std::min(bytes - done, PAGE_BYTES - at % PAGE_BYTES);
        std::vector<uint8_t> transaction = addressed(PAGE_PROGRAM_4, at);
        for (uint32_t k = done; k < done + piece; ++k)
            transaction.push_back(uint8_t(arguments[2 + k / 4] >> (8 * (k % 4))));
        if (!flash_write(transaction))
            return reply(FLASH_BUSY);
        done += piece;
    }
    return reply(OK);
}

std::vector<uint32_t> SIM_SDM_COMMANDS::read_flash(uint32_t address, uint32_t bytes, size_t argument_count)
{
    if (argument_count != 2 || bytes > MAX_FLASH_TRANSFER_BYTES)
        return reply(WRONG_LENGTH);
    std::vector<uint8_t> data;
    m_flash->transfer(addressed(READ_4, address), data, bytes);
    // The last word is padded with zero bytes: 01 02 03 04 05 becomes 0x04030201, 0x00000005.
    std::vector<uint32_t> words((bytes + 3) / 4, 0);
    for (uint32_t k = 0; k < bytes; ++k)
        words[k / 4] |= uint32_t(data[k]) << (8 * (k % 4));
    return reply(OK, words);
}

std::vector<uint32_t> SIM_SDM_COMMANDS::crc_flash(uint32_t address, uint32_t bytes, size_t argument_count)
{
    if (argument_count != 2)
        return reply(WRONG_LENGTH);
    std::vector<uint8_t> data;
    m_flash->transfer(addressed(READ_4, address), data, bytes);
    // No transfer limit applies, since only one word goes back. The length is given in bits,
    // multiplied in 64 bits because 512 MiB would overflow 32.
    return reply(OK, {sim_fpga_crc32(data.data(), uint64_t(bytes) * 8)});
}
