// SOFTCPU_ASSEMBLER: an assembler for the simulated soft CPU's instruction
// set (sim/devices/softcpu/softcpu_isa.h), for test programs and people.
// Two passes over the source: the first places labels, the second encodes
// into a MEMAREA image, in the byte order of .big_endian (little-endian
// unless given). Syntax in README.md.
#pragma once

#include "memarea.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class SOFTCPU_ASSEMBLER
{
public:
    static constexpr uint32_t MAX_SPACE = 0x1000000;

    // False with the first error in error() ("line N: ...").
    bool assemble(const std::string& source);
    const MEMAREA& image() const { return m_image; }
    const std::map<std::string, uint32_t>& symbols() const { return m_symbols; }
    const std::string& error() const { return m_error; }
    bool big_endian() const { return m_big_endian; }

private:
    bool pass(const std::vector<std::string>& lines, bool encode);
    bool statement(const std::string& text, bool encode);
    bool directive(const std::string& name, const std::string& operands, bool encode);
    bool instruction(const std::string& mnemonic, const std::vector<std::string>& operands, bool encode);
    bool value(const std::string& text, bool encode, uint32_t& result);
    bool reg(const std::string& text, uint32_t& number);
    bool memory_operand(const std::string& text, bool encode, uint32_t& base, int32_t& offset);
    // False past the end of the address space.
    bool emit_word(uint32_t word, bool encode);
    bool emit_bytes(const std::string& bytes, bool encode);
    // Notes [start, end) as placed; false when some of it already was.
    bool place(uint64_t start, uint64_t end);
    bool fail(const std::string& message);

    MEMAREA m_image;
    std::map<std::string, uint32_t> m_symbols;
    std::set<std::string> m_equated;  // the names .equ gave their values
    // 64 bits wide: after a last byte at 0xFFFFFFFF it stands at 1 << 32,
    // where nothing more may be placed, rather than back at 0.
    uint64_t m_address = 0;
    std::map<uint64_t, uint64_t> m_placed;  // start -> end of the bytes placed in this pass
    int m_line = 0;
    bool m_big_endian = false;
    std::string m_error;
};
