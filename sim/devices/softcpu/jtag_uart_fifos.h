// The two byte FIFOs of a JTAG UART, one each way, shared by its hub node
// (the host's end, jtag_uart_node.h) and its registers on the soft CPU's
// memory map (the program's end, jtag_uart_slave.h). They live in one region
// of the board's state named after the UART's instance ("jtag_uart<n>",
// board-wide), so a terminal in one process and a program run by another
// see the same bytes; the host's read count and the fault marks live there
// too.
#pragma once

#include "sim_persistent_bytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

class SIM_STATE_STORE;

constexpr uint32_t JTAG_UART_FIFO_DEPTH = 64;

class JTAG_UART_FIFOS
{
public:
    JTAG_UART_FIFOS();

    bool attach(SIM_STATE_STORE& store, unsigned instance);

    // Target to host: what the program writes, what the host reads.
    uint32_t to_host_count() const;
    uint32_t to_host_space() const { return JTAG_UART_FIFO_DEPTH - to_host_count(); }
    bool push_to_host(uint8_t byte);
    bool pop_to_host(uint8_t& byte);
    // Host to target.
    uint32_t to_target_count() const;
    uint32_t to_target_space() const { return JTAG_UART_FIFO_DEPTH - to_target_count(); }
    bool push_to_target(uint8_t byte);
    bool pop_to_target(uint8_t& byte);

    // What the node keeps besides the bytes.
    struct MARKS
    {
        uint64_t file_position;  // bytes of the node's send file already in the FIFO
        uint64_t delivered;      // bytes the host has read
        uint64_t received;       // bytes the host has written
        uint32_t fired;          // fault switches that have gone off (one bit each)
        uint32_t gone;           // the node answers nothing until the host reopens it
        uint32_t ones_left;      // all-ones bytes still to give the host
        uint32_t error_pending;  // the next status read shows a read error
    };
    MARKS& marks();
    const MARKS& marks() const;

private:
    struct RING
    {
        uint32_t head;
        uint32_t count;
        uint8_t bytes[JTAG_UART_FIFO_DEPTH];
    };
    struct LAYOUT
    {
        RING to_host;
        RING to_target;
        MARKS marks;
    };
    LAYOUT& layout() { return *reinterpret_cast<LAYOUT*>(m_bytes.data()); }
    const LAYOUT& layout() const { return *reinterpret_cast<const LAYOUT*>(m_bytes.data()); }
    static bool push(RING& ring, uint8_t byte);
    static bool pop(RING& ring, uint8_t& byte);

    SIM_PERSISTENT_BYTES m_bytes;
};
