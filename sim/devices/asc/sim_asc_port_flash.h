// SIM_ASC_PORT_FLASH: the serial flash on the cable's active-serial port.
// It shares the lines with the FPGA it configures, so it answers the cable
// only while the cable holds the configuration-control pin (nCONFIG) low,
// which keeps the FPGA off the lines; otherwise a command goes nowhere and
// reads show the released data line (0xFF). The pin's last level and how
// often the cable pulled it low are kept in the board's state, and so is
// the flash's address mode (the board stays powered between programs) with
// the commands that entered (0xB7, a bank write with bit 7) and left it
// (0xE9, a bank write without): a run that leaves the flash in 4-byte mode,
// or sends a 3-byte flash into it, shows there. Direct
// access to the flash (SPI_NOR_FLASH::transfer, as simserprog's) does not
// go through the port.
#pragma once

#include "sim_board_clock.h"
#include "spi_nor_flash.h"

class SIM_ASC_PORT_FLASH : public SPI_NOR_FLASH
{
public:
    explicit SIM_ASC_PORT_FLASH(const SPI_NOR_CONFIG& config) : SPI_NOR_FLASH(config) {}

    void transaction(const uint8_t* write, size_t write_bits, uint8_t* read, size_t read_bits) override;
    void on_cable_pins(uint32_t pins) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void set_faults(const SIM_FAULTS& faults) override;

    bool nconfig_high() const { return m_port->nconfig_high != 0; }
    uint32_t times_pulled_low() const { return m_port->pulled_low; }

private:
    void count_address_mode_command(const uint8_t* write, size_t write_bits);
    void pass_board_time();

    struct PORT_STATE
    {
        uint32_t nconfig_high;
        uint32_t pulled_low;
        uint32_t four_byte;
        uint32_t entered_four_byte;
        uint32_t left_four_byte;
    };
    PORT_STATE m_unattached{1, 0, 0, 0, 0};
    PORT_STATE* m_port = &m_unattached;
    SIM_BOARD_CLOCK* m_clock = nullptr;
    uint64_t m_seen_us = 0;  // the board's time at the last command
};
