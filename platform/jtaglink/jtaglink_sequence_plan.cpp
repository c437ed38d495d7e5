/*
 * Records one planned sequence between start and finish, then replays it for a sequence that fits
 * by patching just what differs. start stores what the planning depends on, note_data ties planned
 * data scans to the asked ones, and finish stores the steps and the instructions left behind.
 * with_data overwrites the kept steps themselves, so the list it returned earlier changes with the
 * next call.
 */
#include "jtaglink_sequence_plan.h"

#include "sim_bits.h"

#include <algorithm>

namespace {

// Both lists have the devices' count already.
void put(JTAGLINK_SEQUENCE_PLAN::INSTRUCTIONS& to, const JTAGLINK_SEQUENCE_PLAN::INSTRUCTIONS& from)
{
    // Writes into the target without resizing it; a longer `from` would run past its end.
    std::copy(from.begin(), from.end(), to.begin());
}

}  // namespace

const std::vector<JTAGLINK_SCAN::STEP>& JTAGLINK_SEQUENCE_PLAN::with_data(const VJI_STEP* steps,
                                                                          INSTRUCTIONS& instructions,
                                                                          INSTRUCTIONS& wanted)
{
    // As planning places a data scan: its bits above the bypass bits of the
    // devices behind it (read_start of them).
    for (const DATA& data : m_data)
    {
        JTAGLINK_SCAN::STEP& step = m_planned[data.planned];
        const VJI_STEP& asked = steps[data.asked];
        const uint64_t value = asked.value & sim_bits::all_ones(asked.length);
        // Shifting by 64 or more is undefined in C++, so such a step gets 0. Value 5 of length 3
        // with read_start 2 gives 5 << 2 = 20.
        step.word = step.read_start < 64 ? value << step.read_start : 0;
        step.read_bits = asked.read_bits;
    }
    if (!m_keeps_instructions)
    {
        put(instructions, m_instructions_after);
        put(wanted, m_wanted_after);
    }
    return m_planned;
}

void JTAGLINK_SEQUENCE_PLAN::start(const VJI_OPEN& open, const VJI_STEP* steps, unsigned count,
                                   const std::vector<JTAGLINK_RECORD>& records, const INSTRUCTIONS& instructions,
                                   const INSTRUCTIONS& wanted)
{
    // Stays false until finish, so a planning given up halfway never fits.
    m_kept = false;
    m_position = open.position;
    m_claims = open.claims;
    m_ir_lengths.clear();
    for (const JTAGLINK_RECORD& record : records)
        m_ir_lengths.push_back(record.ir_length);
    m_asked.assign(steps, steps + count);
    m_count = count;
    m_first = count ? steps[0] : VJI_STEP{};
    m_instructions_before = instructions;
    m_wanted_before = wanted;
    m_data.clear();
}

void JTAGLINK_SEQUENCE_PLAN::finish(const std::vector<JTAGLINK_SCAN::STEP>& planned, const INSTRUCTIONS& instructions,
                                    const INSTRUCTIONS& wanted)
{
    m_planned = planned;
    m_instructions_after = instructions;
    m_wanted_after = wanted;
    // Lets with_data skip both copies: fits has already found the caller's lists equal to the ones
    // before.
    m_keeps_instructions = same(instructions, m_instructions_before) && same(wanted, m_wanted_before);
    m_kept = !m_asked.empty();
}
