#include "sld_sequence_plan.h"

// Written in place: a step built on the stack and copied in stalled the
// copy's wide load on the narrow stores just made.
void SLD_SEQUENCE_PLAN::put(VJI_STEP::KIND kind, unsigned length, uint64_t value, unsigned char* read_bits)
{
    VJI_STEP& step = m_wire.emplace_back();
    step.kind = kind;
    step.length = length;
    step.value = value;
    step.read_bits = read_bits;
}

void SLD_SEQUENCE_PLAN::write_instruction(uint64_t value)
{
    put(VJI_STEP::IR, 0, m_layout.user1, nullptr);
    put(VJI_STEP::DR, m_layout.ir_length + m_layout.address_bits, SLD_WIRE::instruction_word(m_layout, m_address, value),
        nullptr);
    m_after.addressed = m_address;
}

SLD_ERROR SLD_SEQUENCE_PLAN::make(const SLD_HUB_LAYOUT& layout, unsigned address, const STATE& state,
                                  const SLD_NODE_STEP* steps, unsigned count)
{
    m_kept = false;
    m_layout = layout;
    m_address = address;
    m_before = m_after = state;
    m_reads_instruction = m_sets_instruction = false;
    m_wire.clear();
    m_data.clear();
    // Unknown until the sequence loads an instruction of its own: the client
    // then loads USER0 only when the device does not hold it.
    std::optional<bool> data_register_loaded;
    for (unsigned k = 0; k < count; ++k)
    {
        const SLD_NODE_STEP& step = steps[k];
        switch (step.kind)
        {
        case SLD_NODE_STEP::IR:
            if (step.value >> 32 || (layout.ir_length < 32 && step.value >> layout.ir_length))
                return SLD_INVALID_ARGUMENT;
            write_instruction(step.value);
            data_register_loaded = false;
            m_after.instruction = step.value;
            m_sets_instruction = true;
            break;
        case SLD_NODE_STEP::DR:
            if (step.bits == 0 || step.bits > 64)
                return SLD_INVALID_ARGUMENT;
            if (m_after.addressed != address)
            {
                m_reads_instruction = m_reads_instruction || !m_sets_instruction;
                if (!m_after.instruction)
                    return SLD_NO_INSTRUCTION;
                write_instruction(*m_after.instruction);
                data_register_loaded = false;
            }
            if (!data_register_loaded)
                put(VJI_STEP::IR_UNLESS_LOADED, 0, layout.user0, nullptr);
            else if (!*data_register_loaded)
                put(VJI_STEP::IR, 0, layout.user0, nullptr);
            data_register_loaded = true;
            m_data.push_back({m_wire.size(), k});
            put(VJI_STEP::DR, step.bits, step.value, step.data_out);
            break;
        case SLD_NODE_STEP::RTI:
            put(VJI_STEP::IDLE, 0, step.value, nullptr);
            break;
        default:
            return SLD_INVALID_ARGUMENT;
        }
    }
    m_asked.assign(steps, steps + count);
    m_count = count;
    m_first = count ? steps[0] : SLD_NODE_STEP{};
    m_kept = count > 0;
    return SLD_NO_ERROR;
}

const std::vector<VJI_STEP>& SLD_SEQUENCE_PLAN::wire_for(const SLD_NODE_STEP* steps)
{
    for (const DATA& data : m_data)
    {
        VJI_STEP& step = m_wire[data.wire];
        step.value = steps[data.asked].value;
        step.read_bits = steps[data.asked].data_out;
    }
    return m_wire;
}

void SLD_SEQUENCE_PLAN::leave(STATE& state) const
{
    state.addressed = m_after.addressed;
    if (m_sets_instruction)
        state.instruction = m_after.instruction;
}
