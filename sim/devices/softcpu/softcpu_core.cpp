// The executing core of the simulated soft CPU and its debug unit.
#include "softcpu_core.h"

using namespace softcpu_isa;

namespace {
// A counter stops at exactly this value, which then serves as its overflow mark: dcr_read shows it
// as all ones.
constexpr uint64_t COUNTER_LIMIT = uint64_t(1) << 40;
constexpr uint32_t DCR_COUNTS = 0x02, DCR_BREAK = 0x10, DCR_WATCH = 0x20, DCR_COUNTER = 0x40;
constexpr uint32_t DCR_TRACE_STATUS = 0x60, DCR_TRACE_COUNT = 0x61, DCR_TRACE_INDEX = 0x62, DCR_TRACE_LOW = 0x63,
                   DCR_TRACE_HIGH = 0x64;
// The trace status bits that are the unit's own, not flags.
constexpr uint32_t TRACE_PRESENT = 0x1, TRACE_EXTENDED = 0x4, TRACE_RECORD = 0x2;
// The order is part of the interface, since the host writes these numbers into a counter's event
// field. Counters start with event 0, which nothing counts.
enum EVENT : uint32_t { EV_CYCLES = 3, EV_INSTRUCTIONS, EV_LOADS, EV_STORES, EV_BRANCHES, EV_CALLS, EV_RETURNS,
                        EV_TRAPS, EV_HITS };
// Frame kinds in bits 32-35 of a trace frame.
enum FRAME : uint64_t { FR_ALU = 0, FR_LOAD, FR_STORE, FR_BRANCH, FR_JUMP, FR_TRAP };
}  // namespace

// The registers are not set here: bind() has to come before the first execute().
SOFTCPU_CORE::SOFTCPU_CORE(bool big_endian, BUS_READ read, BUS_WRITE write)
    : m_big_endian(big_endian), m_read(std::move(read)), m_write(std::move(write))
{
}

bool SOFTCPU_CORE::has_register(int n)
{
    return (n >= 0 && n <= 38) || n == 41 || n == 42;
}

// Bytes 12 34 56 78 give 0x12345678 on a big-endian core and 0x78563412 on a little-endian one.
uint32_t SOFTCPU_CORE::fetch_word(const unsigned char* b) const
{
    return m_big_endian ? (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]
                        : (uint32_t(b[3]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) | b[0];
}

// Stores the low size bytes and drops the rest: 0x1234 with size 2 becomes 12 34 big-endian, 34 12
// little-endian.
void SOFTCPU_CORE::put_word(uint32_t value, unsigned char* bytes, unsigned size) const
{
    for (unsigned i = 0; i < size; ++i)
        bytes[m_big_endian ? size - 1 - i : i] = static_cast<unsigned char>(value >> (8 * i));
}

// Register 0 ignores writes, so an instruction may name it as rd to throw its result away.
void SOFTCPU_CORE::set_reg(uint32_t n, uint32_t value)
{
    if (n != 0)
        m_regs[n] = value;
}

// Several counters may watch the same event, and each of them goes up.
void SOFTCPU_CORE::count(uint32_t event)
{
    for (COUNTER& counter : m_counters)
        if (counter.event == event && counter.count < COUNTER_LIMIT)
            ++counter.count;
}

void SOFTCPU_CORE::trace(uint32_t pc, uint32_t op)
{
    // A full trace keeps its oldest frames and drops new ones until the host clears it.
    if ((m_trace_status & TRACE_RECORD) == 0 || m_trace.size() >= TRACE_FRAMES)
        return;
    uint64_t kind = FR_ALU;
    if (op >= OP_LDB && op <= OP_LDW)
        kind = FR_LOAD;
    else if (op >= OP_STB && op <= OP_STW)
        kind = FR_STORE;
    else if (op >= OP_BEQ && op <= OP_BGEU)
        kind = FR_BRANCH;
    else if (op >= OP_JMP && op <= OP_CALLR)
        kind = FR_JUMP;
    else if (op == OP_TRAP)
        kind = FR_TRAP;
    // A load at PC 0x100 is kept as 0x100000100: kind 1 above the 32 bits of the PC.
    m_trace.push_back(uint64_t(pc) | (kind << 32));
}

bool SOFTCPU_CORE::watch_hit(uint32_t address, unsigned size, uint32_t data, bool write) const
{
    for (const WATCH& w : m_watches)
    {
        // Bit 1 of the control word asks for writes and bit 2 for reads, so a watchpoint with
        // neither never hits.
        if ((w.control & 1) == 0 || (w.control & (write ? 2u : 4u)) == 0)
            continue;
        // The sums are 64 bits wide so that a range ending at the top of memory does not wrap:
        // 0xFFFFFFFC with length 4 ends at 0x100000000. One shared byte is enough for an overlap.
        const bool overlaps = uint64_t(address) < uint64_t(w.address) + w.length &&
                              uint64_t(w.address) < uint64_t(address) + size;
        if (overlaps && ((w.control & 8) == 0 || (data & w.mask) == (w.value & w.mask)))
            return true;
    }
    return false;
}

bool SOFTCPU_CORE::load(uint32_t address, unsigned size, bool is_signed, uint32_t& value)
{
    unsigned char bytes[4] = {};
    // Alignment is tested first, so a misaligned load never reaches the bus, where a read can have
    // effects such as taking a byte from a UART FIFO.
    if ((address % size) != 0 || !m_read(address, bytes, size))
        return false;
    value = 0;
    for (unsigned i = 0; i < size; ++i)
        value |= uint32_t(bytes[m_big_endian ? size - 1 - i : i]) << (8 * i);
    // Byte 0x80 becomes 0xFFFFFF80. The size test also keeps the shift below 32, which C++
    // requires.
    if (is_signed && size < 4 && (value >> (8 * size - 1)) != 0)
        value |= ~uint32_t(0) << (8 * size);
    count(EV_LOADS);
    m_watch_fired = m_watch_fired || watch_hit(address, size, value, false);
    return true;
}

bool SOFTCPU_CORE::store(uint32_t address, unsigned size, uint32_t value)
{
    unsigned char bytes[4];
    put_word(value, bytes, size);
    if ((address % size) != 0 || !m_write(address, bytes, size))
        return false;
    count(EV_STORES);
    // The value compare sees only what was written: a byte store of 0x1234 compares 0x34. A full
    // word is handled apart because its mask would need a shift by 32.
    const uint32_t data = size == 4 ? value : value & ((uint32_t(1) << (8 * size)) - 1);
    m_watch_fired = m_watch_fired || watch_hit(address, size, data, true);
    return true;
}

// Like the other run_ methods, returns -1 to go on or STOP_BAD with no register changed. Both
// operands are read before the result is written, so rd may be the same register as ra or rb.
int SOFTCPU_CORE::run_alu(uint32_t word)
{
    const uint32_t a = m_regs[ra_of(word)], b = m_regs[rb_of(word)];
    uint32_t r = 0;
    switch (word & 0x7FF)
    {
    case F_ADD: r = a + b; break;
    case F_SUB: r = a - b; break;
    case F_AND: r = a & b; break;
    case F_OR: r = a | b; break;
    case F_XOR: r = a ^ b; break;
    // Only the low five bits of a shift count matter: 33 shifts by 1. A C++ shift by 32 or more
    // would be undefined.
    case F_SLL: r = a << (b & 31); break;
    case F_SRL: r = a >> (b & 31); break;
    case F_SRA: r = uint32_t(int32_t(a) >> (b & 31)); break;
    case F_SLT: r = int32_t(a) < int32_t(b) ? 1 : 0; break;
    case F_SLTU: r = a < b ? 1 : 0; break;
    case F_MUL: r = a * b; break;
    default: return STOP_BAD;
    }
    set_reg(rd_of(word), r);
    return -1;
}

int SOFTCPU_CORE::run_immediate(uint32_t op, uint32_t word)
{
    const uint32_t a = m_regs[ra_of(word)];
    // ADDI and SLTI take the immediate as signed, the logical operations as unsigned: 0xFFFF adds
    // -1 in ADDI but keeps the low 16 bits in ANDI. This lets LUI 0x1234 and then ORI 0x5678 build
    // 0x12345678.
    const uint32_t s = uint32_t(simm_of(word)), u = word & 0xFFFF;
    uint32_t r = 0;
    switch (op)
    {
    case OP_ADDI: r = a + s; break;
    case OP_ANDI: r = a & u; break;
    case OP_ORI: r = a | u; break;
    case OP_XORI: r = a ^ u; break;
    case OP_SLLI: r = a << (u & 31); break;
    case OP_SRLI: r = a >> (u & 31); break;
    case OP_SRAI: r = uint32_t(int32_t(a) >> (u & 31)); break;
    case OP_LUI: r = u << 16; break;
    case OP_SLTI: r = int32_t(a) < int32_t(s) ? 1 : 0; break;
    default: return STOP_BAD;
    }
    set_reg(rd_of(word), r);
    return -1;
}

// Compares the registers in the rd and ra fields; a branch has no destination. When it is not
// taken, the PC stays at next, where execute has already put it.
int SOFTCPU_CORE::run_branch(uint32_t op, uint32_t word, uint32_t next)
{
    const uint32_t a = m_regs[rd_of(word)], b = m_regs[ra_of(word)];
    bool taken = false;
    switch (op)
    {
    case OP_BEQ: taken = a == b; break;
    case OP_BNE: taken = a != b; break;
    case OP_BLT: taken = int32_t(a) < int32_t(b); break;
    case OP_BGE: taken = int32_t(a) >= int32_t(b); break;
    case OP_BLTU: taken = a < b; break;
    case OP_BGEU: taken = a >= b; break;
    default: return STOP_BAD;
    }
    if (taken)
    {
        count(EV_BRANCHES);
        // The offset counts words from the following instruction: -2 at PC 0x100 goes to 0x104 - 8
        // = 0xFC. Unsigned arithmetic makes the negative offset wrap to the right address.
        m_regs[PC] = next + uint32_t(simm_of(word)) * 4;
    }
    return -1;
}

int SOFTCPU_CORE::run_memory(uint32_t op, uint32_t word)
{
    const uint32_t address = m_regs[ra_of(word)] + uint32_t(simm_of(word));
    // Indexed by opcode from OP_LDB to OP_STW, so the order has to match the enum. The caller has
    // checked that op is in that range.
    static constexpr unsigned SIZES[] = {1, 1, 2, 2, 4, 1, 2, 4};
    const unsigned size = SIZES[op - OP_LDB];
    if (op >= OP_STB)
        return store(address, size, m_regs[rd_of(word)]) ? -1 : int(STOP_BAD);
    uint32_t value = 0;
    // A failed load returns before rd is written.
    if (!load(address, size, op == OP_LDB || op == OP_LDH, value))
        return STOP_BAD;
    set_reg(rd_of(word), value);
    return -1;
}

// Checks breakpoints, fetches, runs the instruction, and only then counts and traces it. Traps
// return early with the PC unmoved; other instructions find the PC already advanced and overwrite
// it when they jump.
int SOFTCPU_CORE::execute(bool first)
{
    const uint32_t pc = m_regs[PC];
    // A breakpoint stops the core before the fetch, with the PC still on the instruction. Without
    // the exception for first, a resume from there would stop at once again.
    if (!first)
        for (unsigned i = 0; i < HW_BREAKPOINTS; ++i)
            if ((m_breakpoints[i * 2 + 1] & 1) != 0 && m_breakpoints[i * 2] == pc)
            {
                count(EV_HITS);
                return STOP_HW_BREAK;
            }
    unsigned char bytes[4];
    if ((pc & 3) != 0 || !m_read(pc, bytes, 4))
        return STOP_BAD;
    const uint32_t word = fetch_word(bytes);
    const uint32_t op = opcode_of(word);
    if (op == OP_TRAP)
    {
        // The PC stays on the trap: the host moves it on after a host call.
        const uint32_t number = word & 0x3FFFFFF;
        if (number > TRAP_EXIT)
            return STOP_BAD;
        count(EV_INSTRUCTIONS);
        count(EV_CYCLES);
        count(EV_TRAPS);
        trace(pc, op);
        return number == TRAP_BREAK ? STOP_BREAK : number == TRAP_HOSTCALL ? STOP_HOSTCALL : STOP_EXIT;
    }
    const uint32_t next = pc + 4;
    m_regs[PC] = next;
    // Cleared for each instruction, so that a hit stops the core only after the access that caused
    // it.
    m_watch_fired = false;
    // An opcode that matches no case below keeps this value and ends as an undefined instruction.
    int result = STOP_BAD;
    if (op == OP_ALU)
        result = run_alu(word);
    else if (op >= OP_ADDI && op <= OP_SLTI)
        result = run_immediate(op, word);
    else if (op >= OP_LDB && op <= OP_STW)
        result = run_memory(op, word);
    else if (op >= OP_BEQ && op <= OP_BGEU)
        result = run_branch(op, word, next);
    else if (op == OP_JMP || op == OP_CALL)
    {
        if (op == OP_CALL)
        {
            set_reg(31, next);
            count(EV_CALLS);
        }
        // An offset of 3 at PC 0x100 goes to 0x104 + 12 = 0x110.
        m_regs[PC] = next + uint32_t(soff26_of(word)) * 4;
        result = -1;
    }
    else if (op == OP_JR || op == OP_CALLR)
    {
        // Read before r31 is overwritten, so that CALLR through r31 still goes to the old address.
        const uint32_t target = m_regs[ra_of(word)];
        if (op == OP_CALLR)
            set_reg(31, next);
        // JR through r31 counts as a return and through another register as a branch; a plain JMP
        // counts as neither.
        count(op == OP_CALLR ? EV_CALLS : ra_of(word) == 31 ? EV_RETURNS : EV_BRANCHES);
        m_regs[PC] = target;
        result = -1;
    }
    if (result == int(STOP_BAD))
    {
        // Only the PC needs putting back: the paths that fail do so before they write a register
        // or count an event.
        m_regs[PC] = pc;  // a faulting instruction did not happen
        return result;
    }
    count(EV_INSTRUCTIONS);
    count(EV_CYCLES);
    if ((op >= OP_LDB && op <= OP_STW))
        count(EV_CYCLES);  // a memory access takes a second cycle
    trace(pc, op);
    // The access has already taken place, so a watchpoint stop leaves the PC on the next
    // instruction, unlike a hardware breakpoint.
    if (m_watch_fired)
    {
        count(EV_HITS);
        return STOP_WATCH;
    }
    return -1;
}

// Returns false for a number that names no register and for a trace index with no frame; value is
// then left as it was.
bool SOFTCPU_CORE::dcr_read(uint32_t n, uint32_t& value) const
{
    // With 4 breakpoints, 2 watchpoints and 4 counters this is 0x00040204.
    if (n == DCR_COUNTS)
        value = HW_BREAKPOINTS | (WATCHPOINTS << 8) | (COUNTERS << 16);
    else if (n >= DCR_BREAK && n < DCR_BREAK + 2 * HW_BREAKPOINTS)
        value = m_breakpoints[n - DCR_BREAK];
    else if (n >= DCR_WATCH && n < DCR_WATCH + 8 * WATCHPOINTS && (n - DCR_WATCH) % 8 < 5)
    {
        // Watchpoints are 8 numbers apart and use the first 5: 0x2B is 11 past the base, so
        // watchpoint 1, field 3, the mask.
        const WATCH& w = m_watches[(n - DCR_WATCH) / 8];
        const uint32_t fields[] = {w.address, w.length, w.value, w.mask, w.control};
        value = fields[(n - DCR_WATCH) % 8];
    }
    else if (n >= DCR_COUNTER && n < DCR_COUNTER + 4 * COUNTERS && (n - DCR_COUNTER) % 4 < 3)
    {
        const COUNTER& c = m_counters[(n - DCR_COUNTER) / 4];
        // The stored count stays at the limit; only the host's view becomes all ones, in both
        // halves.
        const uint64_t shown = c.count >= COUNTER_LIMIT ? ~uint64_t(0) : c.count;
        const uint32_t field = (n - DCR_COUNTER) % 4;
        value = field == 0 ? c.event : field == 1 ? uint32_t(shown) : uint32_t(shown >> 32);
    }
    else if (n == DCR_TRACE_STATUS)
        value = m_trace_status;
    else if (n == DCR_TRACE_COUNT)
        value = uint32_t(m_trace.size());
    else if (n == DCR_TRACE_INDEX)
        value = m_trace_index;
    else if (n == DCR_TRACE_LOW || n == DCR_TRACE_HIGH)
    {
        // The index is checked here and not when it is written, because clearing the trace leaves
        // it unchanged.
        if (m_trace_index >= m_trace.size())
            return false;
        const uint64_t frame = m_trace[m_trace_index];
        value = n == DCR_TRACE_LOW ? uint32_t(frame) : uint32_t(frame >> 32) & 0xF;
    }
    else
        return false;
    return true;
}

// Returns false for registers that can only be read, such as the counts and the trace frame. A
// write to the trace status keeps the flag bits and forces the two fixed ones: 0x02 is stored as
// 0x07.
bool SOFTCPU_CORE::dcr_write(uint32_t n, uint32_t value)
{
    if (n >= DCR_BREAK && n < DCR_BREAK + 2 * HW_BREAKPOINTS)
        m_breakpoints[n - DCR_BREAK] = value;
    else if (n >= DCR_WATCH && n < DCR_WATCH + 8 * WATCHPOINTS && (n - DCR_WATCH) % 8 < 5)
    {
        WATCH& w = m_watches[(n - DCR_WATCH) / 8];
        // Same field order as in dcr_read, so a value reads back from the number it was written
        // to.
        uint32_t* fields[] = {&w.address, &w.length, &w.value, &w.mask, &w.control};
        *fields[(n - DCR_WATCH) % 8] = value;
    }
    else if (n >= DCR_COUNTER && n < DCR_COUNTER + 4 * COUNTERS && (n - DCR_COUNTER) % 4 < 3)
    {
        COUNTER& c = m_counters[(n - DCR_COUNTER) / 4];
        const uint32_t field = (n - DCR_COUNTER) % 4;
        // Choosing an event resets the count, so a preset has to be written after the event. Each
        // half is replaced on its own; an upper half of 0x100 or more puts the counter at its
        // limit, where it reads as overflowed and stops counting.
        if (field == 0)
            c = {value, 0};
        else if (field == 1)
            c.count = (c.count & ~uint64_t(0xFFFFFFFF)) | value;
        else
            c.count = (c.count & 0xFFFFFFFF) | (uint64_t(value) << 32);
    }
    else if (n == DCR_TRACE_STATUS)
        m_trace_status = TRACE_PRESENT | TRACE_EXTENDED | (value & 0xFA);
    else if (n == DCR_TRACE_COUNT)
        m_trace.clear();
    else if (n == DCR_TRACE_INDEX)
        m_trace_index = value;
    else
        return false;
    return true;
}
