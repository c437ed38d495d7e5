// The executing core of the simulated soft CPU through the system's debug
// operations: programs run on the utilities' clock, stop at traps,
// breakpoints and watchpoints, and count their events.
#include "genutil.h"
#include "softcpu_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace softcpu_isa;

// Every program starts here; load also points the PC at it. The data the programs touch, 0x800 to
// 0x903, lies above the code and is reached as a plain offset from register 0.
constexpr uint32_t CODE = 0x100;

class SoftcpuCore : public testing::Test
{
protected:
    void SetUp() override
    {
        // With the virtual clock, time passes only when a test advances it, so instruction counts
        // can be compared exactly.
        gen_clock_use_virtual(true);
        make(false);
    }
    // Replaces the whole system, so no register, breakpoint, counter or memory byte of an earlier
    // case survives. Call it before load, which takes the byte order from m_big_endian.
    void make(bool big_endian)
    {
        m_system = std::make_unique<SOFTCPU_SYSTEM>(512, big_endian);
        m_system->add_slave(0, 0x10000, std::make_shared<SOFTCPU_RAM>(0x10000));
        m_system->set_rate(1000);
        m_big_endian = big_endian;
    }
    // Writes each word in the board's byte order: 0x12345678 goes out as 78 56 34 12 on a
    // little-endian board and as 12 34 56 78 on a big-endian one. An ASSERT that fails here leaves
    // only this helper; the test that called it goes on.
    void load(uint32_t address, const std::vector<uint32_t>& words)
    {
        for (uint32_t word : words)
        {
            unsigned char b[4];
            for (int i = 0; i < 4; ++i)
                b[m_big_endian ? 3 - i : i] = static_cast<unsigned char>(word >> (8 * i));
            ASSERT_TRUE(m_system->bus_write(address, b, 4));
            address += 4;
        }
        ASSERT_TRUE(m_system->reg_write(32, CODE));
    }
    // Lets the processor go and the clock pass by the given milliseconds.
    void run_for(uint64_t ms)
    {
        // The core must be let go before the clock advances, as a paused core executes nothing in
        // that time. At the fixture's rate, each millisecond is worth 1000 instructions.
        ASSERT_TRUE(m_system->go());
        gen_clock_advance_us(ms * 1000);
        m_system->catch_up();
    }
    // A failed read is reported as a test failure but does not stop the test; the caller then sees
    // 0.
    uint32_t reg(int n)
    {
        uint32_t value = 0;
        EXPECT_TRUE(m_system->reg_read(n, value));
        return value;
    }
    uint32_t dcr(uint32_t n)
    {
        uint32_t value = 0;
        EXPECT_TRUE(m_system->dcr_read(n, value));
        return value;
    }
    std::unique_ptr<SOFTCPU_SYSTEM> m_system;
    bool m_big_endian = false;
};

TEST_F(SoftcpuCore, ProgramsComputeAndStopAtTheirTrap)
{
    struct CASE
    {
        const char* what;
        std::vector<uint32_t> program;
        int reg;
        uint32_t value;
    };
    // Branch and call offsets count words from the following instruction: the BNE at index 3 with
    // -3 returns to index 1, so r2 gains 3 five times. In "bytes and halves" the byte 0xFF loads
    // sign-extended as -1, hence 0x1234 - 1.
    const CASE cases[] = {
        {"arithmetic", {imm(OP_ADDI, 4, 0, -3), imm(OP_ADDI, 5, 0, 10), alu(F_MUL, 2, 4, 5), trap(TRAP_EXIT)}, 2,
         uint32_t(-30)},
        {"shifts and logic",
         {imm(OP_LUI, 4, 0, 0x8000), imm(OP_SRAI, 5, 4, 4), imm(OP_XORI, 2, 5, 0xFFFF), trap(TRAP_EXIT)}, 2,
         0xF8000000 ^ 0xFFFF},
        {"bytes and halves",
         {imm(OP_ORI, 4, 0, 0x1234), imm(OP_STH, 4, 0, 0x800), imm(OP_ORI, 6, 0, 0xFF), imm(OP_STB, 6, 0, 0x802),
          imm(OP_LDB, 7, 0, 0x802), imm(OP_LDHU, 8, 0, 0x800), alu(F_ADD, 2, 7, 8), trap(TRAP_EXIT)},
         2, 0x1234 - 1},
        {"loop and branch",
         {imm(OP_ORI, 4, 0, 5), imm(OP_ADDI, 2, 2, 3), imm(OP_ADDI, 4, 4, -1), imm(OP_BNE, 4, 0, -3),
          trap(TRAP_EXIT)},
         2, 15},
        {"call and return",
         {jump(OP_CALL, 2), imm(OP_ADDI, 2, 2, 1), trap(TRAP_EXIT), imm(OP_ORI, 2, 0, 40), jr(31)}, 2, 41},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        make(false);
        load(CODE, c.program);
        run_for(10);
        EXPECT_EQ(m_system->state() & 1, 1u);
        EXPECT_EQ(dcr(0), uint32_t(STOP_EXIT));
        EXPECT_EQ(reg(c.reg), c.value);
        // The PC stays on the trap, normally the program's last word. Only the "call and return"
        // case starts with 'c'; its subroutine of two words follows the trap, so the trap is at
        // index 2 of 5.
        EXPECT_EQ(reg(32), CODE + 4 * uint32_t(c.program.size() - 1 - (c.what[0] == 'c' ? 2 : 0)));
    }
}

TEST_F(SoftcpuCore, BigEndianBoardsFetchAndStoreBigEndian)
{
    // Replaces the little-endian system that SetUp made.
    make(true);
    load(CODE, {imm(OP_ORI, 4, 0, 0x1234), imm(OP_STW, 4, 0, 0x800), trap(TRAP_EXIT)});
    run_for(1);
    unsigned char bytes[4];
    ASSERT_TRUE(m_system->bus_read(0x800, bytes, 4));
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4), (std::vector<unsigned char>{0, 0, 0x12, 0x34}));
}

// r2 counts stores to 0x800 for ever: stw r2; addi r2; jmp back.
const std::vector<uint32_t> STORE_LOOP = {imm(OP_STW, 2, 0, 0x800), imm(OP_LDW, 3, 0, 0x900),
                                          imm(OP_ADDI, 2, 2, 1), jump(OP_JMP, -4)};

TEST_F(SoftcpuCore, BreakpointsAndWatchpointsStopTheCore)
{
    struct CASE
    {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> dcrs;
        uint32_t reason;
        uint32_t pc;
        uint32_t r2;
    };
    // A breakpoint stops before its instruction, a watchpoint after the access: the store at CODE
    // leaves the PC at CODE + 4. With the value watch, the stores of 0, 1 and 2 pass and the
    // fourth round's 3 stops the core, before the ADDI makes r2 4.
    const CASE cases[] = {
        {"hardware breakpoint", {{0x10, CODE + 8}, {0x11, 1}}, STOP_HW_BREAK, CODE + 8, 0},
        {"write watch", {{0x20, 0x800}, {0x21, 4}, {0x24, 1 | 2}}, STOP_WATCH, CODE + 4, 0},
        {"read watch", {{0x20, 0x900}, {0x21, 1}, {0x24, 1 | 4}}, STOP_WATCH, CODE + 8, 0},
        {"write watch of a value",
         {{0x20, 0x800}, {0x21, 4}, {0x22, 3}, {0x23, 0xFF}, {0x24, 1 | 2 | 8}}, STOP_WATCH, CODE + 4, 3},
        {"watch elsewhere", {{0x20, 0xA00}, {0x21, 4}, {0x24, 1 | 2 | 4}}, STOP_PAUSED, 0, 0},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        make(false);
        load(CODE, STORE_LOOP);
        for (const auto& [n, value] : c.dcrs)
            ASSERT_TRUE(m_system->dcr_write(n, value));
        run_for(5);
        // STOP_PAUSED marks the row that expects no stop at all; its pc and r2 are placeholders
        // and are not compared.
        if (c.reason == STOP_PAUSED)
        {
            EXPECT_EQ(m_system->state() & 1, 0u);  // still running
            continue;
        }
        EXPECT_EQ(dcr(0), c.reason);
        EXPECT_EQ(reg(32), c.pc);
        EXPECT_EQ(reg(2), c.r2);
    }
}

// Steps ten instructions, then runs on the clock. Ten steps are two rounds of four plus a store
// and a load, so there are three stores and three loads: 10 + 6 cycles.
TEST_F(SoftcpuCore, CountersAndStepsAreExact)
{
    load(CODE, STORE_LOOP);
    ASSERT_TRUE(m_system->dcr_write(0x40, 3));  // cycles
    ASSERT_TRUE(m_system->dcr_write(0x44, 4));  // instructions
    ASSERT_TRUE(m_system->dcr_write(0x48, 6));  // stores
    ASSERT_TRUE(m_system->dcr_write(0x4C, 17)); // an event this core does not have
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(m_system->dcr_write(1, 1));
    EXPECT_EQ(dcr(0), uint32_t(STOP_STEP));
    EXPECT_EQ(reg(32), CODE + 8);  // two rounds of four, then two
    EXPECT_EQ(dcr(0x45), 10u);
    EXPECT_EQ(dcr(0x41), 10u + 6u);  // loads and stores take a second cycle
    EXPECT_EQ(dcr(0x49), 3u);
    EXPECT_EQ(dcr(0x4D), 0u);
    EXPECT_EQ(dcr(0x02), 4u | (2u << 8) | (4u << 16));
    // Running on the clock: 1000 instructions a millisecond.
    run_for(2);
    EXPECT_TRUE(m_system->pause());
    EXPECT_EQ(dcr(0), uint32_t(STOP_PAUSED));
    // 10 stepped instructions plus 2 ms at 1000 each. The pause adds none, since the virtual clock
    // stood still after run_for.
    EXPECT_EQ(dcr(0x45), 2010u);
}

// The count is 40 bits wide, split over a low and a high register. The first step reaches 2^40 -
// 1, where the high part still reads 0xFF; the second overflows, and from then on both read
// 0xFFFFFFFF. Only the high part tells a full counter from an overflowed one.
TEST_F(SoftcpuCore, AnOverflowedCounterReadsAllOnes)
{
    load(CODE, STORE_LOOP);
    ASSERT_TRUE(m_system->dcr_write(0x40, 4));
    ASSERT_TRUE(m_system->dcr_write(0x41, 0xFFFFFFFE));
    ASSERT_TRUE(m_system->dcr_write(0x42, 0xFF));  // 2^40 - 2
    ASSERT_TRUE(m_system->dcr_write(1, 1));
    EXPECT_EQ(dcr(0x41), 0xFFFFFFFFu);
    EXPECT_EQ(dcr(0x42), 0xFFu);
    ASSERT_TRUE(m_system->dcr_write(1, 1));
    ASSERT_TRUE(m_system->dcr_write(1, 1));
    EXPECT_EQ(dcr(0x41), 0xFFFFFFFFu);
    EXPECT_EQ(dcr(0x42), 0xFFFFFFFFu);
}

// A misaligned load does not stop the core: it still counts as running, and the PC stays on the
// load until the debugger pauses it.
TEST_F(SoftcpuCore, AFaultKeepsTheCoreRunningInPlace)
{
    load(CODE, {imm(OP_LDW, 2, 0, 0x801)});  // misaligned
    run_for(1);
    EXPECT_EQ(m_system->state() & 1, 0u);
    EXPECT_TRUE(m_system->pause());
    EXPECT_EQ(reg(32), CODE);
}

}  // namespace
