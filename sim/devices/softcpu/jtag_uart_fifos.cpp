#include "jtag_uart_fifos.h"

#include <type_traits>

JTAG_UART_FIFOS::JTAG_UART_FIFOS() : m_bytes(sizeof(LAYOUT), 0)
{
    static_assert(std::is_trivially_copyable_v<LAYOUT>, "the FIFOs are kept as raw bytes");
}

bool JTAG_UART_FIFOS::attach(SIM_STATE_STORE& store, unsigned instance)
{
    return m_bytes.attach(store, "jtag_uart" + std::to_string(instance));
}

bool JTAG_UART_FIFOS::push(RING& ring, uint8_t byte)
{
    if (ring.count >= JTAG_UART_FIFO_DEPTH)
        return false;
    ring.bytes[(ring.head + ring.count) % JTAG_UART_FIFO_DEPTH] = byte;
    ++ring.count;
    return true;
}

bool JTAG_UART_FIFOS::pop(RING& ring, uint8_t& byte)
{
    // A region left damaged by another program holds nothing to give.
    if (ring.count == 0 || ring.count > JTAG_UART_FIFO_DEPTH)
    {
        ring.count = 0;
        return false;
    }
    byte = ring.bytes[ring.head % JTAG_UART_FIFO_DEPTH];
    ring.head = (ring.head + 1) % JTAG_UART_FIFO_DEPTH;
    --ring.count;
    return true;
}

uint32_t JTAG_UART_FIFOS::to_host_count() const
{
    return layout().to_host.count > JTAG_UART_FIFO_DEPTH ? JTAG_UART_FIFO_DEPTH : layout().to_host.count;
}

uint32_t JTAG_UART_FIFOS::to_target_count() const
{
    return layout().to_target.count > JTAG_UART_FIFO_DEPTH ? JTAG_UART_FIFO_DEPTH : layout().to_target.count;
}

bool JTAG_UART_FIFOS::push_to_host(uint8_t byte) { return push(layout().to_host, byte); }
bool JTAG_UART_FIFOS::pop_to_host(uint8_t& byte) { return pop(layout().to_host, byte); }
bool JTAG_UART_FIFOS::push_to_target(uint8_t byte) { return push(layout().to_target, byte); }
bool JTAG_UART_FIFOS::pop_to_target(uint8_t& byte) { return pop(layout().to_target, byte); }

JTAG_UART_FIFOS::MARKS& JTAG_UART_FIFOS::marks() { return layout().marks; }
const JTAG_UART_FIFOS::MARKS& JTAG_UART_FIFOS::marks() const { return layout().marks; }
