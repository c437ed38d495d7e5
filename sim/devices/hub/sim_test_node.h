// The test node of the debug hub ("kind": "test"): a node that echoes and
// counts, so tests can see which node a scan reached.
//
//   {"kind": "test", "id": 1, "version": 2, "instance": 0, "ir_width": 4, "width": 32}
//
// Instructions: 1 ECHO, a register of "width" bits (default 32) that
// captures what its last update left; 2 COUNT, a 64-bit register that
// captures the node's instruction writes (bits 0-31) and the updates of
// ECHO (bits 32-63); any other value selects one bypass bit. The status an
// instruction-register capture shows is the node's current instruction.
// Defaults: manufacturer 110, id 0, version 1, instance 0, ir_width 4.
#pragma once

#include "sim_hub_node.h"
#include "sim_shift_register.h"

class SIM_TEST_NODE : public SIM_HUB_NODE
{
public:
    enum : uint64_t
    {
        ECHO = 1,
        COUNT = 2
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    SIM_TEST_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, size_t width);

    void on_instruction(uint64_t instruction) override;
    uint64_t ir_capture(uint64_t instruction) const override { return instruction; }
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;

    uint64_t instruction_writes() const { return m_kept[0]; }
    uint64_t echo_updates() const { return m_kept[1]; }

private:
    size_t region_size() const;
    uint8_t* echo_bits() const { return reinterpret_cast<uint8_t*>(m_kept + 2); }

    size_t m_width;
    std::vector<uint64_t> m_local;
    // Instruction writes, echo updates, then the echo register's bits.
    uint64_t* m_kept;
    SIM_SHIFT_REGISTER m_echo;
    SIM_SHIFT_REGISTER m_count;
};
