// The quad serial flash controller: memory window, register block, and the
// commands it sends to the serial NOR flash behind it.
#include "quad_spi_controller.h"

#include <algorithm>
#include <cstring>

namespace {
// A flash of exactly 16 MiB still fits three address bytes, since its last address is 0xFFFFFF;
// only a larger one needs four.
constexpr uint32_t THREE_BYTE_LIMIT = 0x1000000;
// Must not exceed the flash's own page_size, because the flash wraps a program that runs past the
// end of its page back to the page's start.
constexpr uint32_t PAGE = 256;
constexpr uint32_t BUSY_POLLS = 1000000;
}  // namespace

// The register block calls back into this object through the captured pointer, so it must not be
// used after the controller is gone.
QUAD_SPI_CONTROLLER::QUAD_SPI_CONTROLLER(std::shared_ptr<SPI_NOR_FLASH> flash, uint32_t sector_size,
                                         const QUAD_SPI_CONTROLLER_CONFIG& config)
    : SOFTCPU_FLASH(sector_size, 0), m_flash(std::move(flash)), m_sector_size(sector_size), m_config(config),
      m_csr(std::make_shared<SOFTCPU_DELEGATED_REGISTERS>(
          CSR_BYTES / 4, [this](uint32_t index) { return csr_value(index); },
          [this](uint32_t index, uint32_t value) { csr_write(index, value); }))
{
}

void QUAD_SPI_CONTROLLER::csr_write(uint32_t index, uint32_t value)
{
    if (index == 3)
        mem_op(value);
    else if (index == 5)
        m_imr = value & 3;
    else if (index == 6)
        m_chip_select = value & 7;
}

std::shared_ptr<SOFTCPU_SLAVE> QUAD_SPI_CONTROLLER::csr_block()
{
    return m_csr;
}

SPI_NOR_FLASH& QUAD_SPI_CONTROLLER::flash()
{
    return *m_flash;
}

bool QUAD_SPI_CONTROLLER::attach(SIM_STATE_STORE& store, const std::string& name)
{
    return m_flash->attach(store, name);
}

uint32_t QUAD_SPI_CONTROLLER::size() const
{
    return static_cast<uint32_t>(m_flash->contents().size());
}

// Sends one whole transaction. The result has exactly `answer` bytes, preset to 0xFF by the flash,
// so callers may index it even when the flash does not respond.
std::vector<uint8_t> QUAD_SPI_CONTROLLER::command(std::vector<uint8_t> bytes, size_t answer)
{
    std::vector<uint8_t> back;
    m_flash->transfer(bytes, back, answer);
    return back;
}

// Starts a frame with the opcode and the address, high byte first: 0x012345 with opcode 0x03 gives
// 03 01 23 45.
std::vector<uint8_t> QUAD_SPI_CONTROLLER::addressed(uint8_t three_byte_opcode, uint8_t four_byte_opcode,
                                                    uint32_t address)
{
    if (size() > THREE_BYTE_LIMIT)
        return {four_byte_opcode, uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8),
                uint8_t(address)};
    return {three_byte_opcode, uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address)};
}

// Polling is what moves the flash's time. Each status read is 16 clocks, 2 us at 8 MHz, so a 20 us
// page program ends after about ten polls. The poll limit ends the loop for a flash that stays
// busy forever.
void QUAD_SPI_CONTROLLER::wait_ready()
{
    for (uint32_t polls = 0; polls < BUSY_POLLS && (command({0x05}, 1)[0] & 1) != 0; ++polls)
    {
    }
}

// Overrides count from 0 up, so a configured 0 replaces the real value too. Registers without an
// override go to the flash as a fresh transaction on every read, which also lets its time pass.
uint32_t QUAD_SPI_CONTROLLER::csr_value(uint32_t index)
{
    switch (index)
    {
    case 0: return command({0x05}, 1)[0];
    case 1: return command({0xAB, 0, 0, 0}, 1)[0];
    case 2: return m_config.rd_rdid >= 0 ? uint32_t(m_config.rd_rdid) : command({0x9F}, 3)[2];
    case 4: return m_config.isr >= 0 ? uint32_t(m_config.isr) : 0;
    case 5: return m_imr;
    case 6: return m_chip_select;
    case 7: return m_config.flag_status >= 0 ? uint32_t(m_config.flag_status) : command({0x70}, 1)[0];
    default: return 0;
    }
}

// With 64 KiB sectors, 0x302 is operation 2 on sector 3, an erase at 0x30000. Nothing here sends
// the write enable or waits: software writes 4 before each erase and polls RD_STATUS after it.
void QUAD_SPI_CONTROLLER::mem_op(uint32_t value)
{
    const uint32_t sector = (value >> 8) & 0xFFFF;
    switch (value & 7)
    {
    case 1: command({0xC7}); break;
    case 2: command(addressed(0xD8, 0xDC, sector * m_sector_size)); break;
    case 4: command({0x06}); break;
    default: break;
    }
}

bool QUAD_SPI_CONTROLLER::read(uint32_t offset, unsigned char* bytes, uint32_t length)
{
    // Added in 64 bits, so an offset near 4 GiB cannot wrap round and pass the check.
    if (uint64_t(offset) + length > size())
        return false;
    const std::vector<uint8_t> back = command(addressed(0x03, 0x13, offset), length);
    std::memcpy(bytes, back.data(), length);
    return true;
}

// A bus write into the window is a page program of its bytes; the write
// enable comes first through MEM_OP, as on the controller. Bytes that come
// one at a time are gathered into their word, which is programmed when its
// last byte arrives.
bool QUAD_SPI_CONTROLLER::write(uint32_t offset, const unsigned char* bytes, uint32_t length)
{
    if (uint64_t(offset) + length > size())
        return false;
    if (length >= 4 && offset % 4 == 0)
    {
        page_program(offset, bytes, length);
        return true;
    }
    for (uint32_t i = 0; i < length; ++i)
    {
        const uint32_t at = offset + i;
        // A byte of another word starts a new gathering. Bytes not supplied stay 0xFF, which
        // leaves the flash unchanged there because programming only clears bits. Bytes at 0x104 to
        // 0x107 all belong to word 0x41, and the one at 0x107 sends the program at 0x104.
        if (at / 4 != m_gathered_word)
        {
            m_gathered_word = at / 4;
            std::fill(std::begin(m_gathered), std::end(m_gathered), 0xFF);
        }
        m_gathered[at % 4] = bytes[i];
        if (at % 4 == 3)
            page_program(at - 3, m_gathered, 4);
    }
    return true;
}

void QUAD_SPI_CONTROLLER::page_program(uint32_t offset, const unsigned char* bytes, uint32_t length)
{
    std::vector<uint8_t> frame = addressed(0x02, 0x12, offset);
    frame.insert(frame.end(), bytes, bytes + length);
    command(frame);
}

// Any offset inside a sector erases that whole sector. Unlike MEM_OP, this sends its own write
// enable and waits for the end.
bool QUAD_SPI_CONTROLLER::erase_block(uint32_t offset)
{
    if (offset >= size())
        return false;
    command({0x06});
    command(addressed(0xD8, 0xDC, offset - offset % m_sector_size));
    wait_ready();
    return !take_error();
}

// The flag status register's erase or program error (a protected sector),
// cleared once seen.
bool QUAD_SPI_CONTROLLER::take_error()
{
    if ((command({0x70}, 1)[0] & 0x30) == 0)
        return false;
    // The error bits outlast the operation that set them; left set, they would make the next good
    // erase or program report failure.
    command({0x50});
    return true;
}

bool QUAD_SPI_CONTROLLER::program(uint32_t offset, const unsigned char* bytes, uint32_t length, uint32_t& failed)
{
    if (uint64_t(offset) + length > size())
    {
        failed = offset;
        return false;
    }
    for (uint32_t done = 0; done < length;)
    {
        const uint32_t at = offset + done;
        // Stops at the page end: 40 bytes at 0x1F0 go as 16, then 24 at 0x200. The write enable is
        // repeated for each chunk because a started write clears the latch.
        const uint32_t chunk = std::min(PAGE - at % PAGE, length - done);
        command({0x06});
        page_program(at, bytes + done, chunk);
        wait_ready();
        // Needed after every chunk, also for its read of the flag status: flashes with
        // needs_flag_read refuse the next program until that has happened.
        if (take_error())
        {
            failed = at;
            return false;
        }
        done += chunk;
    }
    // Compares with the array itself, since programming cannot turn a 0 bit back into 1: 0x0F over
    // 0xF0 leaves 0x00 and no error flag. `failed` is then the exact byte, while a flagged error
    // gives the start of its chunk.
    for (uint32_t i = 0; i < length; ++i)
        if (m_flash->contents()[offset + i] != bytes[i])
        {
            failed = offset + i;
            return false;
        }
    return true;
}
