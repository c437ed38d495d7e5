// The serial NOR flash model: one transaction is one opcode with its
// address, data and answer.
#include "spi_nor_flash.h"

#include "sim_state_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

SPI_NOR_FLASH::SPI_NOR_FLASH(const SPI_NOR_CONFIG& config)
    : m_config(config), m_board(config), m_bytes(config.size, 0xFF), m_status(uint8_t(config.status & 0xFC)),
      m_nv_config(config.nv_config)
{
}

void SPI_NOR_FLASH::set_flash_faults(const SPI_NOR_FAULTS& faults)
{
    m_config.busy_forever = m_board.busy_forever || faults.busy_forever;
    m_config.busy_us = faults.busy_us.value_or(m_board.busy_us);
    const bool in_array = faults.flipped_bit && *faults.flipped_bit < uint64_t(m_config.size) * 8;
    m_config.flipped_bit = in_array ? *faults.flipped_bit : m_board.flipped_bit;
    m_config.signature = faults.signature.value_or(m_board.signature);
    if (faults.protected_blocks)
        m_status |= 0x1C;
}

// Quad I/O on when the non-volatile bit 3 or the enhanced volatile bit 7 is
// clear; dual I/O by bits 2 and 6.
unsigned SPI_NOR_FLASH::lanes() const
{
    if (!m_config.io_modes)
        return 1;
    if ((m_nv_config & 0x08) == 0 || (m_ev_config & 0x80) == 0)
        return 4;
    if ((m_nv_config & 0x04) == 0 || (m_ev_config & 0x40) == 0)
        return 2;
    return 1;
}

void SPI_NOR_FLASH::wide_command(const std::vector<uint8_t>& bytes)
{
    if (!bytes.empty())
        command(bytes.data(), bytes.size(), nullptr, 0);
}

SIM_PERSISTENT_BYTES& SPI_NOR_FLASH::contents()
{
    return m_bytes;
}

bool SPI_NOR_FLASH::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!m_bytes.attach(store, prefix))
        return false;
    const NONVOLATILE first{uint8_t(m_status & 0xFC), m_config2, m_nv_config, m_config_register};
    uint8_t* region = store.region(prefix + ".registers", sizeof(NONVOLATILE), [first](uint8_t* data, size_t) {
        std::memcpy(data, &first, sizeof(first));
    });
    if (region == nullptr)
        return false;
    m_saved = reinterpret_cast<NONVOLATILE*>(region);
    m_status = uint8_t((m_status & 0x03) | (m_saved->status & 0xFC));
    m_config2 = m_saved->config2;
    m_nv_config = m_saved->nv_config;
    m_config_register = m_saved->config;
    return true;
}

void SPI_NOR_FLASH::save_registers()
{
    if (m_saved == nullptr)
        return;
    m_saved->status = uint8_t(m_status & 0xFC);
    m_saved->config2 = m_config2;
    m_saved->nv_config = m_nv_config;
    m_saved->config = m_config_register;
}

uint8_t SPI_NOR_FLASH::status() const
{
    return m_status;
}

bool SPI_NOR_FLASH::four_byte_mode() const
{
    return m_four_byte;
}

bool SPI_NOR_FLASH::powered_down() const
{
    return m_deep_power_down;
}

uint8_t SPI_NOR_FLASH::config2() const
{
    return m_config2;
}

void SPI_NOR_FLASH::transaction(const uint8_t* write, size_t write_bits, uint8_t* read, size_t read_bits)
{
    const size_t read_count = (read_bits + 7) / 8;
    if (read != nullptr)
        std::memset(read, 0xFF, read_count);
    if (write_bits >= 8 && lanes() == 1)
        command(write, write_bits / 8, read, read != nullptr ? read_count : 0);
}

void SPI_NOR_FLASH::transfer(const std::vector<uint8_t>& send, std::vector<uint8_t>& receive, size_t receive_count)
{
    // The bytes' clocks pass before the command takes effect (as the chip
    // select rises), not out of the write it starts.
    m_transfer_clocks += (send.size() + receive_count) * 8;
    elapse(m_transfer_clocks / (TRANSFER_HZ / 1000000));
    m_transfer_clocks %= TRANSFER_HZ / 1000000;
    receive.assign(receive_count, 0xFF);
    SPI_NOR_FLASH::transaction(send.data(), send.size() * 8, receive.data(), receive_count * 8);
    m_own_clocks_pending = false;  // passed before the command
}

bool SPI_NOR_FLASH::address_of(const uint8_t* bytes, size_t count, bool four, uint32_t& address) const
{
    const size_t length = four ? 4 : 3;
    if (count < 1 + length)
        return false;
    address = 0;
    for (size_t i = 1; i <= length; ++i)
        address = (address << 8) | bytes[i];
    address %= m_config.size;
    return true;
}

// Block protect bits 2-4 (and 6 as the fourth bit) guard a number of
// sectors from the top, or from the bottom with bit 5.
bool SPI_NOR_FLASH::writable(uint32_t address) const
{
    const uint32_t level = ((m_status >> 2) & 7) | ((m_status >> 3) & 8);
    if (level == 0)
        return true;
    const uint64_t guarded = std::min<uint64_t>(uint64_t(m_config.sector_size) << (level - 1), m_config.size);
    const bool bottom = (m_status & 0x20) != 0;
    return bottom ? address >= guarded : address < m_config.size - guarded;
}

std::string SPI_NOR_FLASH::registers_text() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "status 0x%02X, configuration 0x%02X, non-volatile 0x%04X",
                  unsigned(status() & 0xFC), unsigned(m_config_register), unsigned(m_nv_config));
    return text;
}

void SPI_NOR_FLASH::elapse(uint64_t microseconds)
{
    // The time of the command that started the write (a host passes it
    // after the command) is not the write's: it starts as the chip select rises.
    const bool own_clocks = m_own_clocks_pending;
    m_own_clocks_pending = false;
    if (!busy() || m_config.busy_forever || m_config.busy_polls != 0 || own_clocks)
        return;
    m_busy_left_us -= std::min(m_busy_left_us, microseconds);
    if (m_busy_left_us == 0)
        end_write();
}

void SPI_NOR_FLASH::end_write()
{
    m_busy_left_us = 0;
    m_status &= 0xFE;
    m_flag_status |= 0x80;
}

void SPI_NOR_FLASH::start_write(uint32_t kind_us)
{
    m_status = static_cast<uint8_t>((m_status & ~0x02) | 0x01);
    m_flag_status &= 0x7F;
    m_busy_left_us = m_config.busy_us != 0 ? m_config.busy_us : kind_us;
    m_busy_polls_left = m_config.busy_polls;
    m_own_clocks_pending = true;
    if (m_busy_left_us == 0 && !m_config.busy_forever)
        end_write();
}

void SPI_NOR_FLASH::erase(uint32_t address, uint32_t length)
{
    const uint32_t first = address - address % length;
    if (!writable(first) || !writable(first + length - 1))
    {
        m_flag_status |= 0x22;  // erase error, protection
        m_status &= ~0x02;
        return;
    }
    std::fill_n(m_bytes.data() + first, length, 0xFF);
    const SPI_NOR_TIMES& times = m_config.times;
    start_write(length == m_config.size ? times.bulk_erase_us
                                        : length < m_config.sector_size ? times.subsector_erase_us
                                                                        : times.sector_erase_us);
    m_flag_unread = m_config.needs_flag_read;
}

void SPI_NOR_FLASH::program(uint32_t address, const uint8_t* data, size_t count)
{
    if (!writable(address))
    {
        m_flag_status |= 0x12;  // program error, protection
        m_status &= ~0x02;
        return;
    }
    // The address wraps inside its page, as the device does; of more bytes
    // than a page, the page buffer keeps only the last page's worth.
    const uint32_t page = address - address % m_config.page_size;
    for (size_t i = count > m_config.page_size ? count - m_config.page_size : 0; i < count; ++i)
        m_bytes[page + (address - page + i) % m_config.page_size] &= data[i];
    start_write(m_config.times.page_program_us);
    m_flag_unread = m_config.needs_flag_read;
}

void SPI_NOR_FLASH::read_array(uint32_t address, uint8_t* out, size_t count) const
{
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t at = (address + i) % m_config.size;
        out[i] = m_bytes[at];
        if (at == m_config.flipped_bit / 8)
            out[i] ^= uint8_t(1u << (m_config.flipped_bit % 8));
    }
}
