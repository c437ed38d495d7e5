// The SPI master of the soft-CPU system in front of a serial NOR flash.
#include "spi_controller.h"

#include <cstring>
#include <vector>

namespace {
constexpr uint32_t STATUS_READY = 0x60;  // transmit ready, transmit empty
}

SPI_CONTROLLER::SPI_CONTROLLER(std::shared_ptr<SPI_NOR_FLASH> flash, const SPI_CONTROLLER_CONFIG& config)
    : SOFTCPU_SPI_SLAVE(REGISTER_BYTES / 4), m_flash(std::move(flash)), m_config(config),
      m_control(config.control & 0x7FF)
{
}

// The status is constant because spi_transfer() finishes the whole exchange within its call, so no
// register read can meet a transfer under way.
uint32_t SPI_CONTROLLER::register_read(uint32_t index)
{
    switch (index)
    {
    case 0: return m_rxdata;
    case 2: return STATUS_READY;
    case 3: return m_control;
    case 5: return m_slave_select;
    default: return 0;
    }
}

// With 3 slaves and stray_select 0x10 the mask is 0x17, so writing 0xFFFF keeps 0x0017. The shift
// needs `slaves` below 32.
void SPI_CONTROLLER::register_write(uint32_t index, uint32_t value)
{
    if (index == 3)
        m_control = value & 0x7FF;
    else if (index == 5)
        m_slave_select = value & (((1u << m_config.slaves) - 1) | m_config.stray_select) & 0xFFFF;
}

void SPI_CONTROLLER::spi_transfer(const unsigned char* send, uint32_t send_count, unsigned char* receive,
                                  uint32_t receive_count)
{
    // Filled before the select check, so a deselected flash reads as 0xFF bytes.
    if (receive != nullptr)
        std::memset(receive, 0xFF, receive_count);
    if ((m_slave_select & 1) == 0 || send_count == 0)
        return;
    std::vector<uint8_t> out(send, send + send_count);
    std::vector<uint8_t> in;
    m_flash->transfer(out, in, receive_count);
    // The answer holds only the bytes clocked after the sent ones. RXDATA keeps its old value when
    // nothing is received, and the count check keeps back() off an empty vector.
    if (receive != nullptr && receive_count > 0)
    {
        std::memcpy(receive, in.data(), receive_count);
        m_rxdata = in.back();
    }
}

uint32_t SPI_CONTROLLER::slave_select() const
{
    return m_slave_select;
}

uint32_t SPI_CONTROLLER::control() const
{
    return m_control;
}

bool SPI_CONTROLLER::attach(SIM_STATE_STORE& store, const std::string& name)
{
    return m_flash->attach(store, name);
}

SPI_NOR_FLASH& SPI_CONTROLLER::flash()
{
    return *m_flash;
}

// Looks at the array directly, without a transaction, so it needs no select bit and does not show
// the flipped_bit fault.
const unsigned char* SPI_CONTROLLER::flash_bytes(size_t& size) const
{
    size = m_flash->contents().size();
    return m_flash->contents().data();
}
