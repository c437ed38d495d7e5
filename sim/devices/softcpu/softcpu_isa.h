// The instruction set of the simulated soft CPU (documented in README.md):
// 32-bit instructions, the opcode in bits 26-31, then rd (21-25), ra
// (16-20), rb (11-15) or a 16-bit immediate (0-15), or a 26-bit word offset
// for jumps and calls. The encoders below are what the tests and the
// assembler write programs with.
#pragma once

#include <cstdint>

namespace softcpu_isa {

enum OPCODE : uint32_t
{
    OP_ALU = 0x00,  // rd = ra <funct> rb, funct in bits 0-10
    OP_ADDI = 0x01,
    OP_ANDI = 0x02,
    OP_ORI = 0x03,
    OP_XORI = 0x04,
    OP_SLLI = 0x05,
    OP_SRLI = 0x06,
    OP_SRAI = 0x07,
    OP_LUI = 0x08,  // rd = imm << 16
    OP_SLTI = 0x09,
    OP_LDB = 0x10,  // rd = memory[ra + simm]
    OP_LDBU = 0x11,
    OP_LDH = 0x12,
    OP_LDHU = 0x13,
    OP_LDW = 0x14,
    OP_STB = 0x15,  // memory[ra + simm] = rd
    OP_STH = 0x16,
    OP_STW = 0x17,
    OP_BEQ = 0x20,  // if rd <cond> ra: pc = pc + 4 + simm * 4
    OP_BNE = 0x21,
    OP_BLT = 0x22,
    OP_BGE = 0x23,
    OP_BLTU = 0x24,
    OP_BGEU = 0x25,
    OP_JMP = 0x28,   // pc = pc + 4 + soff26 * 4
    OP_CALL = 0x29,  // r31 = pc + 4, then as JMP
    OP_JR = 0x2A,    // pc = ra (RET is JR r31)
    OP_CALLR = 0x2B, // r31 = pc + 4, pc = ra
    OP_TRAP = 0x3F,  // bits 0-25: the trap number
};

enum FUNCT : uint32_t
{
    F_ADD = 0, F_SUB, F_AND, F_OR, F_XOR, F_SLL, F_SRL, F_SRA, F_SLT, F_SLTU, F_MUL,
    F_COUNT
};

enum TRAP : uint32_t
{
    TRAP_BREAK = 0,     // an ordinary break (software breakpoints)
    TRAP_HOSTCALL = 1,  // host call: block address in r3
    TRAP_EXIT = 2,      // program exit: status in r2
};

// Stop reasons that the debug core reports.
enum STOP : uint32_t
{
    STOP_PAUSED = 0,      // paused by the host (or reset)
    STOP_BREAK = 1,       // a break instruction
    STOP_HW_BREAK = 2,    // a hardware breakpoint
    STOP_WATCH = 3,       // a data watchpoint
    STOP_HOSTCALL = 4,
    STOP_EXIT = 5,
    STOP_STEP = 6,        // one instruction stepped
    STOP_BAD = 7,         // an undefined instruction or a failed fetch or access
};

constexpr uint32_t opcode_of(uint32_t word) { return word >> 26; }
constexpr uint32_t rd_of(uint32_t word) { return (word >> 21) & 31; }
constexpr uint32_t ra_of(uint32_t word) { return (word >> 16) & 31; }
constexpr uint32_t rb_of(uint32_t word) { return (word >> 11) & 31; }
constexpr int32_t simm_of(uint32_t word) { return int16_t(word & 0xFFFF); }
constexpr int32_t soff26_of(uint32_t word) { return int32_t(word << 6) >> 6; }

constexpr uint32_t alu(FUNCT f, uint32_t rd, uint32_t ra, uint32_t rb)
{
    return (OP_ALU << 26) | (rd << 21) | (ra << 16) | (rb << 11) | f;
}
constexpr uint32_t imm(OPCODE op, uint32_t rd, uint32_t ra, int32_t value)
{
    return (uint32_t(op) << 26) | (rd << 21) | (ra << 16) | (uint32_t(value) & 0xFFFF);
}
constexpr uint32_t jump(OPCODE op, int32_t words) { return (uint32_t(op) << 26) | (uint32_t(words) & 0x3FFFFFF); }
constexpr uint32_t jr(uint32_t ra) { return (OP_JR << 26) | (ra << 16); }
constexpr uint32_t trap(TRAP t) { return (OP_TRAP << 26) | t; }

}  // namespace softcpu_isa
