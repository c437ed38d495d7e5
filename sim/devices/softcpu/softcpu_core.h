// SOFTCPU_CORE: the executing core of the simulated soft CPU and its debug
// unit (instruction set in softcpu_isa.h and README.md). It runs on the
// registers it is bound to (49 words: 0 to 31, the PC as 32, control
// registers 33 to 48) and reaches memory through the system's bus.
//
// Debug unit, as the debug core's DCR scans see it (softcpu_node.h):
//   0x00 stop reason (softcpu_isa::STOP)             read
//   0x01 a write steps one instruction while paused
//   0x02 counts: hardware breakpoints (bits 0-7), watchpoints (8-15),
//        counters (16-23)                            read
//   0x10 + 2i  breakpoint i: +0 address, +1 control (bit 0 enabled)
//   0x20 + 8i  watchpoint i: +0 address, +1 length, +2 value, +3 mask,
//              +4 control (bit 0 enabled, 1 on writes, 2 on reads, 3 only
//              when (data & mask) == (value & mask))
//   0x40 + 4i  counter i: +0 event (a write also clears the count),
//              +1 count bits 0-31, +2 count bits 32-63 (all ones once the
//              40-bit counter overflowed; writes preset the count)
//   0x60 trace status (bit 0 a trace unit, 0x4 the extended flags; the
//        flag bits 0x2 'o' record, 0x8 'f', 0x10 'x', 0x20 'd', 0x40 'l',
//        0x80 's' are kept as written); 0x61 frames held (a write clears
//        them); 0x62 frame index; 0x63 / 0x64 bits 0-31 / 32-35 of that frame
//        (a frame an executed instruction while 'o' is set, up to 1024: its
//        PC, then its kind: 0 ALU, 1 load, 2 store, 3 branch, 4 jump or
//        call, 5 trap)
// Events: 3 cycles (one an instruction, two for a load or store), 4
// instructions, 5 loads, 6 stores, 7 taken branches, 8 calls, 9 returns,
// 10 traps, 11 breakpoint and watchpoint hits; 12 to 17 name events this
// core does not have and stay 0.
#pragma once

#include "softcpu_isa.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class SOFTCPU_CORE
{
public:
    static constexpr int REGISTERS = 49;
    static constexpr int PC = 32;
    static constexpr unsigned HW_BREAKPOINTS = 4;
    static constexpr unsigned WATCHPOINTS = 2;
    static constexpr unsigned COUNTERS = 4;
    static constexpr size_t TRACE_FRAMES = 1024;

    using BUS_READ = std::function<bool(uint32_t, unsigned char*, uint32_t)>;
    using BUS_WRITE = std::function<bool(uint32_t, const unsigned char*, uint32_t)>;

    SOFTCPU_CORE(bool big_endian, BUS_READ read, BUS_WRITE write);

    // The 49 registers the core runs on.
    void bind(uint32_t* registers) { m_regs = registers; }
    // True for the control registers this core has (33-38, 41, 42).
    static bool has_register(int n);

    // Executes one instruction. first: the instruction a resume or step
    // starts with, which its own hardware breakpoint does not stop. Returns
    // the stop reason when the core stopped, -1 when it goes on.
    int execute(bool first);

    // The debug unit's registers from 0x02 on (0x00 and 0x01 are the
    // system's: the stop reason and the step).
    bool dcr_read(uint32_t n, uint32_t& value) const;
    bool dcr_write(uint32_t n, uint32_t value);

private:
    struct WATCH
    {
        uint32_t address = 0, length = 0, value = 0, mask = 0, control = 0;
    };
    struct COUNTER
    {
        uint32_t event = 0;
        uint64_t count = 0;
    };

    uint32_t fetch_word(const unsigned char* bytes) const;
    void put_word(uint32_t value, unsigned char* bytes, unsigned size) const;
    bool load(uint32_t address, unsigned size, bool is_signed, uint32_t& value);
    bool store(uint32_t address, unsigned size, uint32_t value);
    bool watch_hit(uint32_t address, unsigned size, uint32_t data, bool write) const;
    int run_alu(uint32_t word);
    int run_immediate(uint32_t op, uint32_t word);
    int run_branch(uint32_t op, uint32_t word, uint32_t next);
    int run_memory(uint32_t op, uint32_t word);
    void count(uint32_t event);
    void trace(uint32_t pc, uint32_t op);
    void set_reg(uint32_t n, uint32_t value);

    bool m_big_endian;
    BUS_READ m_read;
    BUS_WRITE m_write;
    uint32_t* m_regs = nullptr;
    bool m_watch_fired = false;
    std::array<uint32_t, HW_BREAKPOINTS * 2> m_breakpoints{};
    std::array<WATCH, WATCHPOINTS> m_watches{};
    std::array<COUNTER, COUNTERS> m_counters{};
    uint32_t m_trace_status = 0x5;
    uint32_t m_trace_index = 0;
    std::vector<uint64_t> m_trace;
};
