#include "sim_chain.h"
#include "sim_stream_register.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// Three standard devices, TDI end first: A (IR 10, IDCODE, USERCODE, a
// 24-cell boundary register), B (IR 4, no IDCODE), C (IR 8, IDCODE).
struct BOARD
{
    std::vector<std::unique_ptr<SIM_TAP_DEVICE>> devices;
    SIM_CHAIN chain;
    // Two model registers of A: a stream (0x002) and a 100-bit register (0x00C).
    SIM_STREAM_REGISTER stream;
    std::vector<uint8_t> memory = std::vector<uint8_t>(4096 + 8);
    uint64_t received = 0;
    SIM_SHIFT_REGISTER long_register{100};

    BOARD()
    {
        stream.bind(memory.data(), 4096 * 8, &received);
        auto a = std::make_unique<SIM_TAP_DEVICE>("A", 10);
        a->set_idcode(0x020B1EFD);
        a->set_usercode(0x12345678);
        a->set_boundary_length(24);
        a->define_instruction(SIM_INSTR_IDCODE, 0x006);
        a->define_instruction(SIM_INSTR_USERCODE, 0x007);
        a->define_instruction(SIM_INSTR_SAMPLE, 0x005);
        a->define_instruction(SIM_INSTR_EXTEST, 0x00F);
        a->define_instruction(0x002, "STREAM", &stream);
        a->define_instruction(0x00C, "LONG", &long_register);
        auto b = std::make_unique<SIM_TAP_DEVICE>("B", 4);
        auto c = std::make_unique<SIM_TAP_DEVICE>("C", 8);
        c->set_idcode(0x0A0B2EFD);
        c->define_instruction(SIM_INSTR_IDCODE, 0x01);
        devices.push_back(std::move(a));
        devices.push_back(std::move(b));
        devices.push_back(std::move(c));
        for (auto& device : devices)
            chain.add_device(device.get());
        reset();
    }

    void reset()
    {
        chain.go_to(SIM_TAP_RESET);
        chain.go_to(SIM_TAP_IDLE);
    }

    // A whole scan at register level: from Run-Test/Idle through the
    // shift state and Update back to Run-Test/Idle.
    uint64_t scan(bool ir, uint64_t value, unsigned n, uint64_t* high_part = nullptr)
    {
        chain.go_to(ir ? SIM_TAP_IRSHIFT : SIM_TAP_DRSHIFT);
        uint8_t in[16] = {}, out[16] = {};
        sim_bits::from_value(in, 0, value, n > 64 ? 64 : n);
        SIM_BIT_SOURCE source;
        source.add(in, 0, n);
        SIM_BIT_SINK sink;
        sink.add(0, out, 0, n);
        chain.shift(source, &sink, n, true);
        chain.go_to(SIM_TAP_IDLE);
        if (high_part)
            *high_part = n > 64 ? sim_bits::to_value(out, 64, n - 64) : 0;
        return sim_bits::to_value(out, 0, n > 64 ? 64 : n);
    }
};

TEST(SimChain, AfterResetTheDataRegistersHoldTheIdcodesAndBypassBits)
{
    BOARD board;
    uint64_t high = 0;
    // TDO side first: C's IDCODE, B's bypass bit (0), A's IDCODE.
    uint64_t low = board.scan(false, ~uint64_t(0), 65, &high);
    EXPECT_EQ(low & 0xFFFFFFFF, 0x0A0B2EFDu);
    EXPECT_EQ((low >> 32) & 1, 0u);
    EXPECT_EQ((low >> 33) | (high << 31), 0x020B1EFDu);
}

TEST(SimChain, InstructionCaptureEndsInZeroOneForEveryDevice)
{
    BOARD board;
    // 8 + 4 + 10 bits: C, B, A from the TDO side, each "...0001".
    uint64_t captured = board.scan(true, 0x3FFFFF, 22);
    EXPECT_EQ(captured & 0xFF, 0x01u);
    EXPECT_EQ((captured >> 8) & 0xF, 0x1u);
    EXPECT_EQ((captured >> 12) & 0x3FF, 0x001u);
}

TEST(SimChain, LoadedInstructionsSelectTheirRegisters)
{
    BOARD board;
    // IR stream from the TDO side: C BYPASS, B BYPASS, A USERCODE.
    board.scan(true, 0xFFull | (0xFull << 8) | (0x007ull << 12), 22);
    EXPECT_EQ(board.devices[0]->instruction(), 0x007u);
    // DR: C and B in bypass (one bit each), then A's USERCODE.
    uint64_t captured = board.scan(false, 0, 34);
    EXPECT_EQ(captured & 0x3, 0u);
    EXPECT_EQ(captured >> 2, 0x12345678u);

    // An undefined opcode acts as BYPASS: one bit of delay.
    board.scan(true, 0xFFull | (0xFull << 8) | (0x155ull << 12), 22);
    EXPECT_EQ(board.scan(false, 0x4, 3), 0x0u);  // the 1 has not come through
    EXPECT_EQ(board.scan(false, 0x1, 3), 0x0u);  // captured 0s shift out first
}

TEST(SimChain, BoundaryScanPreloadThenExtestDrivesAndCapturesTheLatches)
{
    BOARD board;
    SIM_BIT_BUFFER core(24);
    sim_bits::from_value(core.data(), 0, 0xC0FFEE, 24);
    board.devices[0]->set_core_pins(core);
    auto load_a = [&](uint64_t instruction) { board.scan(true, 0xFFull | (0xFull << 8) | (instruction << 12), 22); };

    load_a(0x005);  // SAMPLE/PRELOAD: capture shows the core's pins
    uint64_t sampled = board.scan(false, uint64_t(0xA5A5A5) << 2, 26);
    EXPECT_EQ(sampled >> 2, 0xC0FFEEu);
    EXPECT_EQ(board.devices[0]->boundary_text(), "0xA5A5A5");

    load_a(0x00F);  // EXTEST drives the preloaded latches onto the pins
    uint64_t driven = board.scan(false, uint64_t(0x123456) << 2, 26);
    EXPECT_EQ(driven >> 2, 0xA5A5A5u);
    EXPECT_EQ(board.devices[0]->boundary_text(), "0x123456");
}

TEST(SimChain, FiveClocksWithTmsHighResetFromAnyState)
{
    BOARD board;
    board.scan(true, 0xFFull | (0xFull << 8) | (0x007ull << 12), 22);
    board.chain.go_to(SIM_TAP_DRPAUSE);
    for (int i = 0; i < 5; ++i)
        board.chain.clock(true, false);
    EXPECT_EQ(board.chain.state(), SIM_TAP_RESET);
    EXPECT_EQ(board.devices[0]->instruction(), 0x006u);  // IDCODE again
    EXPECT_EQ(board.devices[1]->instruction(), 0xFu);    // no IDCODE: BYPASS
}

// sequence() with its run fast paths must give, bit for bit, what single
// clocks give, whatever the mix of scans, pauses and state changes.
TEST(SimChain, SequenceMatchesClockByClock)
{
    std::mt19937 generator(7);
    uint64_t streamed = 0;
    for (int round = 0; round < 20; ++round)
    {
        size_t n = 2000 + generator() % 3000;
        std::vector<uint8_t> tms((n + 7) / 8 + 8), tdi((n + 7) / 8 + 8);
        for (size_t i = 0; i < n;)
        {
            // Runs of TMS low of random length with a few TMS-high clocks.
            size_t run = generator() % 150;
            i += run;
            for (unsigned k = 0; k < 1 + generator() % 3 && i < n; ++k, ++i)
                sim_bits::set(tms.data(), i, true);
        }
        for (uint8_t& byte : tdi)
            byte = uint8_t(generator());

        BOARD fast, slow;
        for (BOARD* board : {&fast, &slow})
            board->devices[0]->restore_instruction(round % 2 ? 0x002 : 0x00C);
        std::vector<uint8_t> fast_tdo(tms.size()), slow_tdo(tms.size());
        fast.chain.sequence(n, tdi.data(), tms.data(), fast_tdo.data());
        for (size_t i = 0; i < n; ++i)
            sim_bits::set(slow_tdo.data(), i,
                          slow.chain.clock(sim_bits::get(tms.data(), i), sim_bits::get(tdi.data(), i)));
        ASSERT_TRUE(sim_bits::equal(fast_tdo.data(), 0, slow_tdo.data(), 0, n)) << "round " << round;
        ASSERT_EQ(fast.chain.state(), slow.chain.state());
        ASSERT_EQ(fast.chain.clocks(), slow.chain.clocks());
        for (size_t d = 0; d < 3; ++d)
            ASSERT_EQ(fast.devices[d]->instruction(), slow.devices[d]->instruction());
        ASSERT_EQ(fast.devices[0]->boundary_text(), slow.devices[0]->boundary_text());
        ASSERT_EQ(fast.received, slow.received);
        ASSERT_EQ(fast.memory, slow.memory);
        ASSERT_TRUE(sim_bits::equal(fast.long_register.bits().data(), 0, slow.long_register.bits().data(), 0, 100));
        streamed += fast.received;
    }
    EXPECT_GT(streamed, 0u);  // the stream register took part
}

// The word path of a short data scan gives what the state walk and the
// buffered shift give: the bits out, every register left behind, the clocks
// and the state, scan after scan.
TEST(SimChain, AShortScanAsOneWordMatchesTheWalkAndShift)
{
    const struct
    {
        uint64_t instruction;  // of device A; B and C in BYPASS
        unsigned bits;
    } cases[] = {{0x3FF, 3}, {0x006, 35}, {0x005, 26}, {0x005, 64}, {0x002, 40}, {0x00C, 50}, {0x007, 1}};
    std::mt19937_64 generator(11);
    for (const auto& c : cases)
    {
        BOARD word, walked;
        for (BOARD* board : {&word, &walked})
            board->devices[0]->restore_instruction(c.instruction);
        for (int k = 0; k < 3; ++k)
        {
            const uint64_t in = generator() & sim_bits::all_ones(c.bits);
            EXPECT_EQ(word.chain.dr_scan_word(in, c.bits), walked.scan(false, in, c.bits))
                << std::hex << c.instruction << " scan " << k;
        }
        EXPECT_EQ(word.chain.state(), SIM_TAP_IDLE);
        EXPECT_EQ(word.chain.clocks(), walked.chain.clocks()) << std::hex << c.instruction;
        EXPECT_EQ(word.devices[0]->boundary_text(), walked.devices[0]->boundary_text());
        EXPECT_EQ(word.memory, walked.memory);
        EXPECT_EQ(word.received, walked.received);
        EXPECT_TRUE(sim_bits::equal(word.long_register.bits().data(), 0, walked.long_register.bits().data(), 0, 100));
    }
    // Outside Run-Test/Idle nothing is shifted.
    BOARD board;
    board.chain.go_to(SIM_TAP_DRPAUSE);
    const uint64_t clocks = board.chain.clocks();
    EXPECT_EQ(board.chain.dr_scan_word(1, 8), 0u);
    EXPECT_EQ(board.chain.clocks(), clocks);
}

// The word path of an instruction scan captures and loads what the walk
// does, and the data scans after it reach the registers it selected.
TEST(SimChain, AnInstructionScanAsOneWordMatchesTheWalk)
{
    BOARD word, walked;
    std::mt19937_64 generator(3);
    for (uint64_t instruction : {0x006ull, 0x005ull, 0x3FFull, 0x002ull, 0x00Cull})
    {
        // A's instruction at the TDO end of the 22 instruction bits.
        const uint64_t ir = 0xFFull | (0xFull << 8) | (instruction << 12);
        EXPECT_EQ(word.chain.ir_scan_word(ir, 22), walked.scan(true, ir, 22)) << std::hex << instruction;
        const uint64_t data = generator() & sim_bits::all_ones(40);
        EXPECT_EQ(word.chain.dr_scan_word(data, 40), walked.scan(false, data, 40)) << std::hex << instruction;
        EXPECT_EQ(word.chain.state(), SIM_TAP_IDLE);
        EXPECT_EQ(word.chain.clocks(), walked.chain.clocks()) << std::hex << instruction;
        for (size_t d = 0; d < 3; ++d)
            EXPECT_EQ(word.devices[d]->instruction(), walked.devices[d]->instruction());
        EXPECT_EQ(word.memory, walked.memory);
        EXPECT_EQ(word.received, walked.received);
    }
    // Outside Run-Test/Idle nothing is shifted.
    word.chain.go_to(SIM_TAP_IRPAUSE);
    const uint64_t clocks = word.chain.clocks();
    EXPECT_EQ(word.chain.ir_scan_word(1, 22), 0u);
    EXPECT_EQ(word.chain.clocks(), clocks);
}

// A whole scan clock by clock, as a pin-level cable gives it: from
// Run-Test/Idle through the shift state and Update back to Run-Test/Idle.
uint64_t clocked_scan(SIM_CHAIN& chain, bool ir, uint64_t value, unsigned n)
{
    const bool path[] = {true, false, false};  // Select-DR, Capture-DR, Shift-DR
    if (ir)
        chain.clock(true, false);  // on to Select-IR
    for (bool tms : path)
        chain.clock(tms, false);
    uint64_t out = 0;
    for (unsigned k = 0; k < n; ++k)
        out |= uint64_t(chain.clock(k + 1 == n, (value >> k) & 1)) << k;
    chain.clock(true, false);   // Update
    chain.clock(false, false);  // Run-Test/Idle
    return out;
}

// The register-level walks of a scan (one step each way for instruction and
// data scans) give what the clocks one by one give: the bits out, the
// instructions loaded, the registers left behind, the clocks and the state.
TEST(SimChain, TheScanWalksMatchClockByClock)
{
    const struct
    {
        uint64_t instruction;  // of A (10 bits); B and C take BYPASS
        unsigned data_bits;
    } cases[] = {{0x006, 35}, {0x005, 26}, {0x002, 40}, {0x00C, 64}, {0x3FF, 3}};
    BOARD walked, clocked;
    std::mt19937_64 generator(5);
    for (const auto& c : cases)
    {
        // A's instruction at the TDO end of the 22 instruction bits.
        const uint64_t ir = 0xFFull | (0xFull << 8) | (c.instruction << 12);
        EXPECT_EQ(walked.scan(true, ir, 22), clocked_scan(clocked.chain, true, ir, 22)) << std::hex << c.instruction;
        const uint64_t data = generator() & sim_bits::all_ones(c.data_bits);
        EXPECT_EQ(walked.scan(false, data, c.data_bits), clocked_scan(clocked.chain, false, data, c.data_bits));
        EXPECT_EQ(walked.chain.state(), clocked.chain.state());
        EXPECT_EQ(walked.chain.clocks(), clocked.chain.clocks()) << std::hex << c.instruction;
        for (size_t d = 0; d < 3; ++d)
            EXPECT_EQ(walked.devices[d]->instruction(), clocked.devices[d]->instruction());
        EXPECT_EQ(walked.devices[0]->boundary_text(), clocked.devices[0]->boundary_text());
        EXPECT_EQ(walked.memory, clocked.memory);
        EXPECT_EQ(walked.received, clocked.received);
        EXPECT_TRUE(
            sim_bits::equal(walked.long_register.bits().data(), 0, clocked.long_register.bits().data(), 0, 100));
    }
    EXPECT_GT(walked.received, 0u);  // the stream register took part
}

TEST(SimChain, FaultSwitchesBreakTheChainAndTheIdentity)
{
    BOARD board;
    board.devices[2]->set_faults({{"wrong_idcode", "0x0ABCDEF1"}});
    board.reset();
    EXPECT_EQ(board.scan(false, ~uint64_t(0), 32), 0x0ABCDEF1u);

    board.devices[1]->set_faults({{"tdo_stuck", "low"}});
    board.devices[2]->set_faults({});
    board.reset();
    // C still answers, but what passes B is lost: A's IDCODE reads as 0.
    uint64_t high = 0;
    uint64_t low = board.scan(false, ~uint64_t(0), 65, &high);
    EXPECT_EQ(low & 0xFFFFFFFF, 0x0A0B2EFDu);
    EXPECT_EQ((low >> 32) | (high << 32), 0u);
}

TEST(SimChain, AChainWithoutDevicesReadsHigh)
{
    SIM_CHAIN empty;
    empty.go_to(SIM_TAP_DRSHIFT);
    uint8_t out[8] = {};
    SIM_BIT_SOURCE zeros;
    zeros.add_fill(false, 16);
    SIM_BIT_SINK sink;
    sink.add(0, out, 0, 16);
    empty.shift(zeros, &sink, 16, true);
    EXPECT_EQ(sim_bits::to_value(out, 0, 16), 0xFFFFu);
}

// A device that notes, in order, every idle run and every time step the
// chain gives it, and whose 12-bit register (instruction 0x2) captures the
// number of updates it took and keeps each updated value.
class NOTING_DEVICE : public SIM_TAP_DEVICE
{
public:
    explicit NOTING_DEVICE(const std::string& name)
        : SIM_TAP_DEVICE(name, 4),
          m_register(
              12, [this](SIM_BIT_BUFFER& bits) { sim_bits::from_value(bits.data(), 0, updates.size() & 0xFFF, 12); },
              [this](const SIM_BIT_BUFFER& bits) { updates.push_back(sim_bits::to_value(bits.data(), 0, 12)); })
    {
        define_instruction(0x2, "NOTED", &m_register);
    }
    void on_idle(uint64_t clocks) override { seen.push_back({'i', clocks}); }
    void on_time(uint64_t microseconds) override { seen.push_back({'t', microseconds}); }

    std::vector<std::pair<char, uint64_t>> seen;
    std::vector<uint64_t> updates;

private:
    SIM_SHIFT_REGISTER m_register;
};

struct NOTED_CHAIN
{
    std::vector<std::unique_ptr<NOTING_DEVICE>> devices;
    SIM_CHAIN chain;
    std::vector<uint64_t> heard;  // by the time listener

    // The devices whose bits are set in `noted` hold NOTED, the others BYPASS.
    NOTED_CHAIN(size_t count, unsigned noted)
    {
        for (size_t d = 0; d < count; ++d)
        {
            devices.push_back(std::make_unique<NOTING_DEVICE>("D" + std::to_string(d)));
            chain.add_device(devices.back().get());
        }
        chain.set_time_listener([this](uint64_t microseconds) { heard.push_back(microseconds); });
        chain.go_to(SIM_TAP_RESET);
        chain.go_to(SIM_TAP_IDLE);
        for (size_t d = 0; d < count; ++d)
            devices[d]->restore_instruction(noted >> d & 1 ? 0x2 : 0xF);
    }
};

// A batch on a longer chain whose other devices hold BYPASS gives every
// device what the scans one by one give it: the same words out, the same
// idle runs and time steps in the same order, the same updates, the same bit
// left in each BYPASS register, and the same clocks and time.
TEST(SimChain, ABatchPastDevicesInBypassMatchesTheScansOneByOne)
{
    const struct
    {
        size_t devices;
        unsigned noted;  // bit d: device d holds its register
        size_t bits;
        uint64_t idle, hz;
    } cases[] = {{3, 0b001, 14, 0, 24000000}, {3, 0b010, 14, 3, 24000000}, {3, 0b100, 14, 2, 6000000},
                 {4, 0b0100, 13, 5, 1000000}, {3, 0b100, 2, 1, 24000000}, {2, 0b01, 64, 7, 10000000},
                 {1, 0b1, 12, 4, 6000000}};
    std::mt19937_64 generator(5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.devices << " devices, noted 0x" << std::hex << c.noted << std::dec << ", "
                                        << c.bits << " bits, idle " << c.idle << " at " << c.hz << " Hz");
        const size_t count = 40;
        std::vector<uint64_t> in(count), one_by_one(count), batched(count, ~uint64_t(0));
        for (uint64_t& word : in)
            word = generator();  // bits above the scan's length must not matter
        NOTED_CHAIN single(c.devices, c.noted), batch(c.devices, c.noted);
        SIM_TCK_TIME time{c.hz, 0};
        for (size_t k = 0; k < count; ++k)
        {
            if (k != 0 && c.idle != 0)
            {
                single.chain.idle(c.idle);
                single.chain.pass_time(time.pass(c.idle));
            }
            one_by_one[k] = single.chain.dr_scan_word(in[k], c.bits);
            single.chain.pass_time(time.pass(3 + c.bits + 2));
        }
        SIM_DR_BATCH run;
        run.count = count;
        run.bits = c.bits;
        run.idle = c.idle;
        run.in = in.data();
        run.out = batched.data();
        run.time = SIM_TCK_TIME{c.hz, 0};
        ASSERT_TRUE(batch.chain.dr_scan_words(run));
        EXPECT_EQ(batched, one_by_one);
        EXPECT_EQ(batch.chain.clocks(), single.chain.clocks());
        EXPECT_EQ(run.time.passed, time.passed);
        EXPECT_EQ(run.time.remainder, time.remainder);
        for (size_t d = 0; d < c.devices; ++d)
        {
            EXPECT_EQ(batch.devices[d]->seen, single.devices[d]->seen) << "device " << d;
            EXPECT_EQ(batch.devices[d]->updates, single.devices[d]->updates) << "device " << d;
            EXPECT_EQ(batch.devices[d]->dr_next_out(), single.devices[d]->dr_next_out()) << "device " << d;
        }
        // One device's batch tells the listener its time once, at its end.
        EXPECT_EQ(std::accumulate(batch.heard.begin(), batch.heard.end(), uint64_t(0)), time.passed);
        if (c.devices > 1)
        {
            EXPECT_EQ(batch.heard, single.heard);
        }
    }
}

// A chain where two devices hold their registers, or none does, goes scan by
// scan: the batch is refused with nothing done.
TEST(SimChain, ABatchIsRefusedUnlessOneDeviceLeavesBypass)
{
    for (unsigned noted : {0b011u, 0b000u})
    {
        NOTED_CHAIN board(3, noted);
        const uint64_t clocks = board.chain.clocks();
        uint64_t in[2] = {1, 2}, out[2] = {7, 7};
        SIM_DR_BATCH run;
        run.count = 2;
        run.bits = 14;
        run.in = in;
        run.out = out;
        run.time = SIM_TCK_TIME{6000000, 0};
        EXPECT_FALSE(board.chain.dr_scan_words(run)) << noted;
        EXPECT_EQ(board.chain.clocks(), clocks);
        EXPECT_EQ(out[0], 7u);
        for (const auto& device : board.devices)
            EXPECT_TRUE(device->seen.empty() && device->updates.empty());
    }
}

}  // namespace

namespace {

// The batch's repeated clocks count the same microseconds, and leave the
// same remainder, as the client's clock arithmetic one run at a time,
// including a remainder a faster clock left behind.
TEST(SimTckTime, ARepeatedStepCountsWhatEachPassCounts)
{
    const struct
    {
        uint64_t clocks, hz, remainder;
    } cases[] = {{13, 6000000, 0},         {1, 6000000, 5999999}, {14, 24000000, 23999999},
                 {4106, 24000000, 7},      {2400, 1000000, 0},    {3, 10000000, 25000000},
                 {1, 1, 0},                {0, 6000000, 123}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.clocks << " clocks at " << c.hz << " Hz from " << c.remainder);
        SIM_TCK_TIME each{c.hz, c.remainder}, stepped{c.hz, c.remainder};
        const SIM_TCK_STEP step(c.clocks, c.hz);
        for (int k = 0; k < 50; ++k)
        {
            ASSERT_EQ(step.pass(stepped), each.pass(c.clocks)) << "pass " << k;
            ASSERT_EQ(stepped.remainder, each.remainder);
        }
        EXPECT_EQ(stepped.passed, each.passed);
    }
}

}  // namespace
