// A JTAG UART's registers on the soft CPU's memory map ("type":
// "jtag_uart", {"base": ..., "instance": 0}): the program's end of the FIFOs
// that the UART's hub node of the same instance serves to the host.
//   offset 0 data:    a read takes the next byte from the host (bits 0-7)
//                     with bit 15 set when there was one and the bytes still
//                     waiting in bits 16-31; a write gives bits 0-7 to the host
//   offset 4 control: bits 16-31 the space left for the program's bytes
#pragma once

#include "jtag_uart_fifos.h"
#include "softcpu_slave.h"

class JTAG_UART_SLAVE : public SOFTCPU_SLAVE
{
public:
    explicit JTAG_UART_SLAVE(unsigned instance) : m_instance(instance) {}
    bool read(uint32_t offset, unsigned char* bytes, uint32_t length) override;
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;
    bool attach(SIM_STATE_STORE& store, const std::string& name) override;

private:
    uint8_t register_byte(uint32_t offset);

    unsigned m_instance;
    uint32_t m_data = 0;  // the data register as last read
    JTAG_UART_FIFOS m_fifos;
};
