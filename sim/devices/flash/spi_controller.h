// SPI_CONTROLLER: the soft-CPU system's SPI master with a serial NOR flash
// on its first slave-select line. Six 32-bit registers, 16 bits wide:
//   0 RXDATA (last byte received), 1 TXDATA (reads 0), 2 STATUS (transmit
//   ready and empty), 3 SPI_CONTROL (interrupt enables, read/write),
//   4 reserved (reads 0), 5 SPI_SLAVE_SEL (one bit per slave-select line).
// The serial flash monitor's transfers reach the flash only while its
// select bit is set.
#pragma once

#include "softcpu_slave.h"
#include "spi_nor_flash.h"

#include <memory>

struct SPI_CONTROLLER_CONFIG
{
    uint32_t slaves = 1;         // working SPI_SLAVE_SEL bits, from bit 0
    uint32_t stray_select = 0;   // further SPI_SLAVE_SEL bits that hold a value (a faulty core)
    uint32_t control = 0;        // SPI_CONTROL after reset
};

class SPI_CONTROLLER : public SOFTCPU_SPI_SLAVE
{
public:
    static constexpr uint32_t REGISTER_BYTES = 32;  // eight registers, the last two unused

    SPI_CONTROLLER(std::shared_ptr<SPI_NOR_FLASH> flash, const SPI_CONTROLLER_CONFIG& config = {});

    void spi_transfer(const unsigned char* send, uint32_t send_count, unsigned char* receive,
                      uint32_t receive_count) override;

    uint32_t slave_select() const;
    uint32_t control() const;
    SPI_NOR_FLASH& flash();
    const unsigned char* flash_bytes(size_t& size) const override;
    // The serial flash behind it keeps the bytes.
    bool attach(SIM_STATE_STORE& store, const std::string& name) override;

protected:
    uint32_t register_read(uint32_t index) override;
    void register_write(uint32_t index, uint32_t value) override;

private:

    std::shared_ptr<SPI_NOR_FLASH> m_flash;
    SPI_CONTROLLER_CONFIG m_config;
    uint32_t m_control;
    uint32_t m_slave_select = 0;
    uint32_t m_rxdata = 0;
};
