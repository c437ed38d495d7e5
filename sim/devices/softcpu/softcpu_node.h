// The soft CPU's debug core as a node of a simulated debug hub ("kind":
// "softcpu"), over the system of softcpu_system.h:
//
//   {"kind": "softcpu", "instance": 0, "dm_words": 512, "big_endian": false,
//    "reset_vector": "0x0", "memory": [
//      {"type": "ram", "base": "0x0", "size": "0x10000"},
//      {"type": "sysid", "base": "0x10000", "id": "0x1234ABCD", "timestamp": 1700000000},
//      {"type": "flash", "base": "0x100000", "block_size": 4096, "blocks": 16}]}
//
// Node instructions (ir_width 4) and their data registers:
//   1 ADDRESS  32 bits: update sets the address of the next DM, BUS or REG scans
//   2 DM       33 bits: capture = debug-memory word at the address, bit 32 set
//              when it could be read; update writes the word when bit 32 was
//              shifted in set; the address then moves one word on
//   3 BUS       9 bits: the same for one byte of the memory map
//   4 REG      33 bits: the same for register number = address (32 = PC),
//              without moving on
//   5 CONTROL  32 bits: capture = state (bit 0 paused, bit 1 a monitor runs);
//              update performs the action shifted in (0 pause, 1 go, 2 reset
//              and pause, 3 run the debug-memory program), 0xFFFFFFFF none
//   6 INFO     32 bits: capture = debug-memory words (bits 0-15), log2 data
//              width (16-23), big-endian (bit 24)
//   7 DCR      33 bits: the REG scheme for the debug unit's registers
//              (stop reason, step, breakpoints, watchpoints, counters,
//              trace: softcpu_core.h), number = address
// REG reaches registers 0 to 48 (33-38, 41 and 42 are control registers;
// the others of 33 to 48 do not exist). "instructions_per_ms" (default
// 1000) sets how fast the core executes on the board's clock; every
// scan of the chain first runs what is due.
// Node id 4, manufacturer 110. Registers and memories live in the board's
// state once attached, so they outlast the process.
#pragma once

#include "sim_hub_node.h"
#include "sim_shift_register.h"
#include "softcpu_system.h"

constexpr unsigned SOFTCPU_NODE_ID = 4;

class SOFTCPU_NODE : public SIM_HUB_NODE
{
public:
    enum : uint64_t
    {
        ADDRESS = 1,
        DM = 2,
        BUS = 3,
        REG = 4,
        CONTROL = 5,
        INFO = 6,
        DCR_SCAN = 7,
        BLOCK = 8
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    SOFTCPU_NODE(const SIM_HUB_NODE_IDENTITY& identity, std::unique_ptr<SOFTCPU_SYSTEM> system);

    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    // The core runs as the board's time passes, scanned or not.
    void on_time(uint64_t) override { m_system->catch_up(); }
    // The system's memories live in the board's state.
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override { return m_system->attach(store, prefix); }
    void describe_state(SIM_STATE_LINES& lines) const override { m_system->describe_memories(lines); }
    // "not_responding": the processor does not answer a pause, only a reset.
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override
    {
        return {{"not_responding", "the processor does not answer a pause, only a reset into debug mode"}};
    }
    SOFTCPU_SYSTEM& system() { return *m_system; }

private:
    std::unique_ptr<SOFTCPU_SYSTEM> m_system;
    uint32_t m_address = 0;
    SIM_SHIFT_REGISTER m_address_register;
    SIM_SHIFT_REGISTER m_dm;
    SIM_SHIFT_REGISTER m_bus;
    SIM_SHIFT_REGISTER m_reg;
    SIM_SHIFT_REGISTER m_control;
    SIM_SHIFT_REGISTER m_info;
    SIM_SHIFT_REGISTER m_dcr;
    SIM_SHIFT_REGISTER m_block;
};
