// The JTAG steps of a node sequence (sld_node_sequence): the hub's
// addressing and the user instructions planned as the single calls plan
// them, kept for the next sequences that ask alike. A NAND status poll or a
// FIFO buffer is the same sequence at every poll or buffer but for its data.
//
// The steps follow from the hub's layout, the node's address, the address
// the hub holds, the node's last instruction (where a data scan gives it
// again before the sequence gives one) and what the sequence asks: its
// kinds, instructions, idle runs and data scan lengths, not its data scans'
// values and capture places. A sequence that asks alike from the same
// state takes the kept steps with its own data.
#pragma once

#include "debughub.h"
#include "sld_wire.h"

#include <optional>
#include <vector>

class SLD_SEQUENCE_PLAN
{
public:
    // What the layer knows of the hub and the node around a sequence.
    struct STATE
    {
        std::optional<unsigned> addressed;    // the address the hub holds
        std::optional<uint64_t> instruction;  // the node's last instruction
    };

    // Inline, the cheap tests first: a NAND page's sequences take turns.
    bool fits(const SLD_HUB_LAYOUT& layout, unsigned address, const STATE& state, const SLD_NODE_STEP* steps,
              unsigned count) const
    {
        if (!m_kept || count != m_count || address != m_address || !asks_alike(m_first, steps[0]) ||
            state.addressed != m_before.addressed || (m_reads_instruction && state.instruction != m_before.instruction) ||
            layout.user0 != m_layout.user0 || layout.user1 != m_layout.user1 || layout.ir_length != m_layout.ir_length ||
            layout.address_bits != m_layout.address_bits)
            return false;
        for (unsigned k = 1; k < count; ++k)
            if (!asks_alike(m_asked[k], steps[k]))
                return false;
        return true;
    }
    // Plans the steps anew and keeps the plan; a refused step's error, with
    // nothing kept.
    SLD_ERROR make(const SLD_HUB_LAYOUT& layout, unsigned address, const STATE& state, const SLD_NODE_STEP* steps,
                   unsigned count);
    // The JTAG steps with the data of `steps` (a sequence the plan fits).
    const std::vector<VJI_STEP>& wire_for(const SLD_NODE_STEP* steps);
    // The state the sequence leaves.
    void leave(STATE& state) const;

private:
    struct DATA
    {
        size_t wire;
        unsigned asked;
    };
    // Planning reads a data scan's length only, the value of any other step.
    static bool asks_alike(const SLD_NODE_STEP& kept, const SLD_NODE_STEP& asked)
    {
        return kept.kind == asked.kind &&
               (asked.kind == SLD_NODE_STEP::DR ? kept.bits == asked.bits : kept.value == asked.value);
    }
    void put(VJI_STEP::KIND kind, unsigned length, uint64_t value, unsigned char* read_bits);
    void write_instruction(uint64_t value);

    bool m_kept = false;
    // Kept in place too: most plans a sequence is held against differ here.
    size_t m_count = 0;
    SLD_NODE_STEP m_first{};
    SLD_HUB_LAYOUT m_layout;
    unsigned m_address = 0;
    STATE m_before;
    bool m_reads_instruction = false;  // the plan gives the node's last instruction again
    std::vector<SLD_NODE_STEP> m_asked;
    std::vector<VJI_STEP> m_wire;
    std::vector<DATA> m_data;
    STATE m_after;
    bool m_sets_instruction = false;
};
