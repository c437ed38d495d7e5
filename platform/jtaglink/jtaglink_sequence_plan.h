// The plan of a sequence a chain planned (vji_access_sequence), kept for the
// next ones: a FIFO buffer's or a status poll's sequence is the same at
// every buffer or poll but for its data.
//
// A sequence plans into the same whole-chain steps as a kept one when it
// asks the same steps (the same kinds, instructions and idle runs, data
// scans of the same lengths; their values and capture places may differ)
// of the same device with the same claims, on a chain of the same
// instruction lengths whose devices hold and want the instructions they
// held and wanted then. It takes the kept steps with its own data words and
// capture places and leaves the devices' instructions as the kept planning
// did: the same steps, checks and instruction reloads as planning it anew.
#pragma once

#include "jtaglink.h"
#include "jtaglink_scan.h"
#include "jtaglink_server_state.h"
#include "vji_open.h"

#include <cstdint>
#include <optional>
#include <vector>

class JTAGLINK_SEQUENCE_PLAN
{
public:
    using INSTRUCTIONS = std::vector<std::optional<uint64_t>>;

    // Inline, the cheap tests first: a NAND page's sequences take turns.
    bool fits(const VJI_OPEN& open, const VJI_STEP* steps, unsigned count, const std::vector<JTAGLINK_RECORD>& records,
              const INSTRUCTIONS& instructions, const INSTRUCTIONS& wanted) const
    {
        if (!m_kept || count != m_count || open.position != m_position || !asks_alike(m_first, steps[0]) ||
            !same(instructions, m_instructions_before) || !same(wanted, m_wanted_before) ||
            records.size() != m_ir_lengths.size() || open.claims != m_claims)
            return false;
        for (size_t d = 0; d < records.size(); ++d)
            if (records[d].ir_length != m_ir_lengths[d])
                return false;
        for (unsigned k = 1; k < count; ++k)
            if (!asks_alike(m_asked[k], steps[k]))
                return false;
        return true;
    }
    // The kept steps with the data of `steps` (a sequence that fits), and the
    // instructions they leave; valid until the plan is used again.
    const std::vector<JTAGLINK_SCAN::STEP>& with_data(const VJI_STEP* steps, INSTRUCTIONS& instructions,
                                                      INSTRUCTIONS& wanted);

    // Planning of a checked sequence: what it starts from, each data scan
    // it plans (planned step `at` for asked step `asked`), what it made.
    void start(const VJI_OPEN& open, const VJI_STEP* steps, unsigned count, const std::vector<JTAGLINK_RECORD>& records,
               const INSTRUCTIONS& instructions, const INSTRUCTIONS& wanted);
    void note_data(size_t at, unsigned asked) { m_data.push_back({at, asked}); }
    void finish(const std::vector<JTAGLINK_SCAN::STEP>& planned, const INSTRUCTIONS& instructions,
                const INSTRUCTIONS& wanted);

private:
    struct DATA
    {
        size_t planned;
        unsigned asked;
    };
    // Planning reads a data scan's length only, the value of any other step.
    static bool asks_alike(const VJI_STEP& kept, const VJI_STEP& asked)
    {
        return kept.kind == asked.kind &&
               (asked.kind == VJI_STEP::DR ? kept.length == asked.length : kept.value == asked.value);
    }
    static bool same(const INSTRUCTIONS& a, const INSTRUCTIONS& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t d = 0; d < a.size(); ++d)
            if (a[d] != b[d])
                return false;
        return true;
    }

    bool m_kept = false;
    bool m_keeps_instructions = false;  // the devices hold and want after it what they did before
    // Kept in place too: most plans a sequence is held against differ here.
    size_t m_count = 0;
    VJI_STEP m_first{};
    int m_position = -1;
    std::vector<unsigned> m_claims;
    std::vector<unsigned> m_ir_lengths;
    std::vector<VJI_STEP> m_asked;
    INSTRUCTIONS m_instructions_before, m_wanted_before, m_instructions_after, m_wanted_after;
    std::vector<JTAGLINK_SCAN::STEP> m_planned;
    std::vector<DATA> m_data;
};
