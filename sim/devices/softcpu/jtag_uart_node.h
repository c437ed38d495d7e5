// A JTAG UART's host end as a node of a simulated debug hub ("kind":
// "jtag_uart"), over the FIFOs of jtag_uart_fifos.h:
//
//   {"kind": "jtag_uart", "instance": 0, "version": 1,
//    "sends": "target_output.bin",       // bytes the target's program writes
//    "received": "target_input.bin",     // where the bytes the host writes are kept
//    "faults": {"read_fails_after": 3, "ones_after": 0, "gone_after": 5}}
//
// Both are paths as the simulating process sees them (relative ones from its
// working folder). Without "received" the host's bytes wait in the FIFO for the program,
// which reads them through the UART's registers on the memory map.
//
// Node instructions (ir_width 3) and their data registers:
//   1 STATUS 32 bits: capture = bytes waiting for the host (bits 0-7), space
//            for the host's bytes (8-15), present (bit 30, clear while the
//            node is gone), read error (bit 31, shown once)
//   2 READ    9 bits: capture = the next byte for the host, bit 8 set when
//            there was one
//   3 WRITE   9 bits: update with bit 8 set gives the byte to the target;
//            capture bit 8 = there was space
//   4 OPEN    8 bits: the host connects; a node that was gone answers again
// Fault switches, each going off once when the host has read that many
// bytes: a read error, ten all-ones bytes (what a broken JTAG connection
// reads), the node gone until the host opens it again.
// Node id 135, manufacturer 110.
#pragma once

#include "jtag_uart_fifos.h"
#include "sim_hub_node.h"
#include "sim_shift_register.h"

#include <optional>

constexpr unsigned JTAG_UART_NODE_ID = 135;

class JTAG_UART_NODE : public SIM_HUB_NODE
{
public:
    enum : uint64_t
    {
        STATUS = 1,
        READ = 2,
        WRITE = 3,
        OPEN = 4
    };
    struct SETUP
    {
        std::string sends;
        std::string received;
        std::optional<uint64_t> read_fails_after;
        std::optional<uint64_t> ones_after;
        std::optional<uint64_t> gone_after;
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    JTAG_UART_NODE(const SIM_HUB_NODE_IDENTITY& identity, SETUP setup);

    void on_instruction(uint64_t instruction) override;
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;

private:
    // The program writes on from its file as far as the FIFO takes it.
    void refill();
    // Fault switches whose byte count the host has reached go off.
    void fire_faults();
    // How many bytes the host may read before the next pending fault.
    uint32_t readable();
    void keep_received();

    SETUP m_setup;
    JTAG_UART_FIFOS m_fifos;
    SIM_SHIFT_REGISTER m_status;
    SIM_SHIFT_REGISTER m_read;
    SIM_SHIFT_REGISTER m_write;
    SIM_SHIFT_REGISTER m_open;
};
