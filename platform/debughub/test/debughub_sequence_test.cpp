// A node sequence against the single calls it stands for: the same run,
// once each way on a fresh board, leaves the same captures, the same TCK
// clocks and the same state in every device of the chain.
#include "debughub_fixture.h"

#include "genutil.h"
#include "sim_board.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr unsigned NODES = 2;  // the test nodes the cases use

// A step of a case on test node `node`; `node` of a sequence case's steps
// is the sequence's node, the others run as single calls before it.
struct STEP
{
    // An index into the nodes that run() opens, so it must stay below NODES.
    unsigned node;
    SLD_NODE_STEP::KIND kind;
    // Counts only for a DR step; the cases give 0 for the other kinds.
    unsigned bits;
    // The instruction of an IR step, the number of clocks of an RTI step, the data of a DR step.
    uint64_t value;
    bool read;
};

// Runs in the order before, sequence, then each entry of again followed by the sequence once more,
// and last after. The sequence must not be empty, and its steps must all name the same node: the
// single calls go by each step's node, the sequence call by the first one's.
struct CASE
{
    const char* name;
    std::vector<STEP> before;    // single calls on any node
    std::vector<STEP> sequence;  // on node `sequence[0].node`
    std::vector<STEP> after;     // single calls again
    // The sequence again after each of these runs of single calls, its
    // data scans shifting other values (a kept plan takes new data).
    std::vector<std::vector<STEP>> again = {};
};

// Repetition r of a sequence shifts other data than the one before.
STEP repeated(STEP step, size_t r)
{
    // The mask keeps the change inside the scan's width; at 64 bits, 0 - 1 gives all ones.
    // Repetition 0 changes nothing. In repetition 1 a 32-bit 0x600DF00D is XORed with 0x7F4A7C15
    // and becomes 0x1F478C18. Instructions and idle runs stay as they are, so only the data
    // differs between repetitions.
    if (step.kind == SLD_NODE_STEP::DR)
        step.value ^= 0x9E3779B97F4A7C15ull * r & ((step.bits < 64 ? uint64_t(1) << step.bits : 0) - 1);
    return step;
}

// What one run leaves behind for comparison; two ways of running a case agree only if all four
// fields are equal.
struct OUTCOME
{
    std::vector<uint64_t> captures;
    uint64_t micros = 0;
    unsigned clocks_to_next_micro = 0;  // with micros, the exact TCK count
    std::vector<std::pair<std::string, std::string>> state;
};

class DebughubSequence : public DEBUGHUB_FIXTURE
{
protected:
    // Runs one step as the call of its kind. Only a DR step with read set hands `out` on; for the
    // others the slot keeps its zeros.
    SLD_ERROR single_call(SLD_NODE_HANDLE node, const STEP& step, unsigned char* out)
    {
        // Lowest byte first: 0x12345678 becomes 78 56 34 12 and four zero bytes. Eight bytes hold
        // the widest scan of the cases, 64 bits.
        unsigned char in[8];
        for (unsigned b = 0; b < 8; ++b)
            in[b] = uint8_t(step.value >> (8 * b));
        if (step.kind == SLD_NODE_STEP::IR)
            return sld_node_access_ir(node, unsigned(step.value));
        if (step.kind == SLD_NODE_STEP::DR)
            return sld_node_access_dr(node, step.bits, in, step.read ? out : nullptr);
        return sld_node_rti(node, unsigned(step.value));
    }

    // The numeric value also goes into the name of the state folder, so each mode of a case has a
    // folder of its own.
    enum MODE
    {
        SINGLE_CALLS,
        SEQUENCE,
        SEQUENCE_FLUSHED  // the sequence and a flush in one call
    };

    OUTCOME run(const CASE& c, MODE mode, const std::string& folder)
    {
        // Must come before open_hub(), so that the hub is opened on this run's own board state.
        use_state(folder);
        OUTCOME outcome;
        // Each executed step gets a slot of 8 bytes, whether it reads or not, so a step has the
        // same slot in every mode. The poll case counts 1 + 2 * 8 + 1 steps and 7 more between the
        // repetitions: 25 slots.
        size_t scans = c.before.size() + c.sequence.size() * (1 + c.again.size()) + c.after.size();
        for (const std::vector<STEP>& between : c.again)
            scans += between.size();
        // Sized once and never grown: queued scans hold pointers into it until a flush delivers
        // their captures.
        std::vector<unsigned char> out(scans * 8, 0);
        SLD_HUB_HANDLE hub = open_hub();
        SLD_NODE_HANDLE nodes[NODES];
        for (unsigned n = 0; n < NODES; ++n)
            nodes[n] = open_node(hub, n);
        // Taken after the nodes are open and locked, so that only the steps and their flush are
        // timed.
        const uint64_t start = gen_get_tick_count_us();
        size_t slot = 0;
        for (const STEP& step : c.before)
            EXPECT_EQ(single_call(nodes[step.node], step, &out[8 * slot++]), SLD_NO_ERROR);
        for (size_t r = 0; r <= c.again.size(); ++r)
        {
            // Round 0 has no calls before its sequence; round r runs again[r - 1] first.
            for (const STEP& step : r != 0 ? c.again[r - 1] : std::vector<STEP>())
                EXPECT_EQ(single_call(nodes[step.node], step, &out[8 * slot++]), SLD_NO_ERROR);
            if (mode != SINGLE_CALLS)
            {
                std::vector<SLD_NODE_STEP> steps;
                for (const STEP& asked : c.sequence)
                {
                    const STEP step = repeated(asked, r);
                    // The slot advances for steps without a capture too, in line with the single
                    // calls.
                    steps.push_back({step.kind, step.bits, step.value, step.read ? &out[8 * slot] : nullptr}), ++slot;
                }
                SLD_NODE_HANDLE node = nodes[c.sequence[0].node];
                if (mode == SEQUENCE)
                    EXPECT_EQ(sld_node_sequence(node, steps.data(), unsigned(steps.size())), SLD_NO_ERROR);
                else
                    EXPECT_EQ(sld_node_sequence_flush(node, steps.data(), unsigned(steps.size())), SLD_NO_ERROR);
            }
            else
                for (const STEP& step : c.sequence)
                    EXPECT_EQ(single_call(nodes[step.node], repeated(step, r), &out[8 * slot++]), SLD_NO_ERROR);
        }
        for (const STEP& step : c.after)
            EXPECT_EQ(single_call(nodes[step.node], step, &out[8 * slot++]), SLD_NO_ERROR);
        // One flush through node 0 is enough for both nodes, and it has to come before the time
        // and the captures are read.
        EXPECT_EQ(sld_node_flush(nodes[0]), SLD_NO_ERROR);
        outcome.micros = gen_get_tick_count_us() - start;
        // The clocks past the last whole microsecond: single clocks until
        // the next one passes.
        const uint64_t now = gen_get_tick_count_us();
        // Shows clocks that whole microseconds hide. At 24 clocks a microsecond, 50 clocks read as
        // 2 microseconds, and 22 more are needed to reach 3; a run with 51 clocks would need 21.
        // The limit of 100 ends the loop if the clock stands still.
        while (gen_get_tick_count_us() == now && outcome.clocks_to_next_micro < 100)
        {
            EXPECT_EQ(sld_node_rti(nodes[0], 1), SLD_NO_ERROR);
            EXPECT_EQ(sld_node_flush(nodes[0]), SLD_NO_ERROR);
            ++outcome.clocks_to_next_micro;
        }
        // Slots of steps that read nothing are kept as well: they must still be 0, so a capture
        // delivered to the wrong place shows as a difference.
        for (size_t k = 0; k < scans; ++k)
        {
            uint64_t word = 0;
            for (unsigned b = 0; b < 8; ++b)
                word |= uint64_t(out[8 * k + b]) << (8 * b);
            outcome.captures.push_back(word);
        }
        // Closed before inspect(), which needs the chain free.
        EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);
        std::unique_ptr<SIM_BOARD> board = inspect();
        if (board)
            for (size_t d = 0; d < board->device_count(); ++d)
            {
                SIM_STATE_LINES lines;
                board->device(d).describe_state(lines);
                for (const auto& line : lines)
                    outcome.state.push_back(line);
            }
        // The next run opens its hub anew, on another folder's state, and must not meet handles of
        // this one.
        forget_handles();
        return outcome;
    }
};

constexpr auto IR = SLD_NODE_STEP::IR;
constexpr auto DR = SLD_NODE_STEP::DR;
constexpr auto RTI = SLD_NODE_STEP::RTI;
constexpr uint64_t ECHO = NODE_ECHO, COUNT = NODE_COUNT;

TEST_F(DebughubSequence, ASequenceIsOnTheWireWhatItsSingleCallsAre)
{
    // The steps before a sequence set up what it meets. In the third case they leave the hub
    // addressing node 1, while the sequence begins with a data scan of node 0, whose instruction
    // was loaded earlier. Each case has to cause at least one echo update, which the end of the
    // loop checks.
    const CASE cases[] = {
        {"an instruction, writes and reads with idle runs between",
         {},
         {{0, IR, 0, ECHO, false}, {0, DR, 32, 0x12345678, false}, {0, RTI, 0, 5, false}, {0, RTI, 0, 7, false},
          {0, DR, 32, 0xCAFEF00D, true}, {0, RTI, 0, 24000, false}, {0, DR, 32, 0, true}},
         {}},
        {"idle runs at both ends join the queued ones",
         {{0, IR, 0, ECHO, false}, {0, RTI, 0, 3, false}},
         {{0, RTI, 0, 1, false}, {0, DR, 32, 0xA5A5A5A5, false}, {0, RTI, 0, 2, false}},
         {{0, RTI, 0, 11, false}, {0, DR, 32, 0, true}}},
        {"a data scan of a node the hub does not address gets its instruction again",
         {{0, IR, 0, ECHO, false}, {0, DR, 32, 0x0BADCAFE, false}, {1, IR, 0, COUNT, false}, {1, DR, 64, 0, true}},
         {{0, DR, 32, 0x1234, true}, {0, RTI, 0, 0, false}, {0, DR, 32, 0x5678, true}},
         {{1, DR, 64, 0, true}}},
        {"the wide node: a 40-bit echo and the count of its instruction writes",
         {},
         {{1, IR, 0, ECHO, false}, {1, DR, 40, 0xFEDCBA9876, false}, {1, RTI, 0, 2, false}, {1, DR, 40, 0, true},
          {1, IR, 0, COUNT, false}, {1, DR, 64, 0, true}, {1, IR, 0, ECHO, false}},
         {{0, IR, 0, COUNT, false}, {0, DR, 64, 0, true}, {1, DR, 40, 0, true}}},
        {"a poll again and again: after another node's scans (with each of the node's instructions), after the "
         "node's own instructions",
         {{0, IR, 0, ECHO, false}},
         {{0, DR, 32, 0x600DF00D, true}, {0, RTI, 0, 1, false}},
         {{0, DR, 32, 0, true}},
         {{},
          {},
          {{1, IR, 0, ECHO, false}, {1, DR, 40, 0x1234567890, true}},
          {},
          {{0, IR, 0, COUNT, false}, {1, DR, 40, 0x55, true}},
          {{0, IR, 0, COUNT, false}},
          {{0, IR, 0, ECHO, false}, {0, RTI, 0, 4, false}}}},
        {"a buffer again and again: instructions, words with idle runs, and after the other node's scan",
         {},
         {{1, IR, 0, COUNT, false}, {1, IR, 0, ECHO, false}, {1, DR, 40, 0xA1, false}, {1, RTI, 0, 2, false},
          {1, DR, 40, 0xA2, false}, {1, RTI, 0, 2, false}, {1, DR, 40, 0xA3, true}, {1, RTI, 0, 7, false}},
         {{1, IR, 0, COUNT, false}, {1, DR, 64, 0, true}},
         {{}, {}, {{0, IR, 0, ECHO, false}, {0, DR, 32, 0x77, true}}, {}}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string index = std::to_string(&c - cases);
        // The single calls run once per case and are the reference for both sequence modes.
        const OUTCOME calls = run(c, SINGLE_CALLS, "calls-" + index);
        for (MODE mode : {SEQUENCE, SEQUENCE_FLUSHED})
        {
            SCOPED_TRACE(mode == SEQUENCE ? "queued" : "flushed");
            const OUTCOME sequence = run(c, mode, std::to_string(mode) + "-" + index);
            EXPECT_EQ(sequence.captures, calls.captures);
            EXPECT_EQ(sequence.micros, calls.micros);
            EXPECT_EQ(sequence.clocks_to_next_micro, calls.clocks_to_next_micro);
            EXPECT_EQ(sequence.state, calls.state);
        }
        // Something reached the devices: echo updates were counted.
        bool updated = false;
        // Two runs that both did nothing would compare equal as well; a nonzero count on some node
        // rules that out.
        for (const auto& [key, value] : calls.state)
            updated = updated || (key.find("echo updates") != std::string::npos && value != "0");
        EXPECT_TRUE(updated);
    }
}

TEST_F(DebughubSequence, ARefusedStepLeavesNothingQueued)
{
    SLD_HUB_HANDLE hub = open_hub();
    SLD_NODE_HANDLE node = open_node(hub, 0);
    SLD_NODE_HANDLE other = open_node(hub, 1, false);
    // The idle run is valid by itself and comes first, so the refusal of the scan after it has to
    // drop a step already accepted.
    const SLD_NODE_STEP no_instruction[] = {{RTI, 0, 10, nullptr}, {DR, 8, 1, nullptr}};
    EXPECT_EQ(sld_node_sequence(node, no_instruction, 2), SLD_NO_INSTRUCTION);
    EXPECT_EQ(sld_node_sequence_flush(node, no_instruction, 2), SLD_NO_INSTRUCTION);
    // The instruction is valid, but 65 bits are one more than a step's 64-bit value holds.
    const SLD_NODE_STEP too_wide[] = {{IR, 0, ECHO, nullptr}, {DR, 65, 1, nullptr}};
    EXPECT_EQ(sld_node_sequence(node, too_wide, 2), SLD_INVALID_ARGUMENT);
    const SLD_NODE_STEP bad_instruction[] = {{IR, 0, 1u << 20, nullptr}};
    EXPECT_EQ(sld_node_sequence(node, bad_instruction, 1), SLD_INVALID_ARGUMENT);
    EXPECT_EQ(sld_node_sequence(node, nullptr, 1), SLD_INVALID_ARGUMENT);
    // Null steps are accepted only with a count of 0.
    EXPECT_EQ(sld_node_sequence(node, nullptr, 0), SLD_NO_ERROR);
    // The steps are bad here too, yet the answer is about the lock, and below about the handle:
    // both are checked before the steps.
    EXPECT_EQ(sld_node_sequence(other, bad_instruction, 1), SLD_NOT_LOCKED);
    EXPECT_EQ(sld_node_sequence(node + 100, bad_instruction, 1), SLD_BAD_HANDLE);
    const uint64_t before = gen_get_tick_count_us();
    ASSERT_EQ(sld_node_flush(node), SLD_NO_ERROR);
    EXPECT_EQ(gen_get_tick_count_us(), before);  // no idle run went out
    // The refused instruction was not taken: a data scan still has none.
    const SLD_NODE_STEP scan[] = {{DR, 8, 1, nullptr}};
    // ECHO stood as a valid first step in too_wide; had the refused sequence kept it, this scan
    // would be accepted.
    EXPECT_EQ(sld_node_sequence(node, scan, 1), SLD_NO_INSTRUCTION);
    EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);
    std::unique_ptr<SIM_BOARD> board = inspect();
    ASSERT_TRUE(board);
    // The count in the board's own state confirms that no data scan of the refused sequences
    // reached the node.
    EXPECT_EQ(state_line(*board, "node 1 echo updates"), "0");
}

}  // namespace
