// How a Rendal CPLD's word lines are reached over JTAG: the instructions,
// the one-hot address register and the layout of the word-line data
// register, shared by the programmer's algorithm and the vector files.
//
// A word line's words are 80 column words (bit c of word k: logic column
// c) followed by the interconnect words. The register holds n_col * 80 +
// n_gia bits in three zones: zone A the upper column blocks, zone B the
// interconnect bits (the last first), zone C the lower column blocks;
// within a block the bit of word k sits at 79 - k. The order of the column
// blocks depends on the device number (plain, folded or interleaved).
#pragma once

#include "pgm_device.h"
#include "pgm_rendal_constants.h"

#include <cstdint>
#include <vector>

// Instructions of the word-line access.
constexpr PGM_INSTR_NAME PGM_RENDAL_ENABLE_ISP = PGM_INSTR_ISC_ENABLE;
constexpr PGM_INSTR_NAME PGM_RENDAL_LEAVE_ISP = PGM_INSTR_ISC_DISABLE;
constexpr PGM_INSTR_NAME PGM_RENDAL_ADDRESS = PGM_INSTR_ISC_ADDRESS_SHIFT;
constexpr PGM_INSTR_NAME PGM_RENDAL_BULK_ERASE = PGM_INSTR_ERASE;
constexpr PGM_INSTR_NAME PGM_RENDAL_PULSE = PGM_INSTR_NAME(12);
constexpr PGM_INSTR_NAME PGM_RENDAL_READ = PGM_INSTR_ISC_READ;
// The wait after each address scan and after ISP entry and exit.
constexpr unsigned PGM_RENDAL_ADDRESS_WAIT_US = 1000;
constexpr unsigned PGM_RENDAL_MAX_REGISTER_BITS = 4096;

// Word index of a .pof's word lines (little-endian words from bit 0 of
// bytes, which hold bits bits); 0 past their end.
uint32_t pgm_rendal_file_word(const uint8_t* bytes, uint64_t bits, uint64_t index);

class PGM_RENDAL_WORD_LINE
{
public:
    // The register of device number d with the geometry of candidate
    // selected; the interconnect masks are first's (null: no register).
    PGM_RENDAL_WORD_LINE(unsigned d, const PGM_RENDAL_CANDIDATE* selected, const PGM_RENDAL_CANDIDATE* first);

    unsigned register_bits() const { return 2 * 80 * m_h + m_n_gia; }
    // Register bit of bit `bit` of column word k (zones A and C).
    unsigned column_bit(unsigned bit, unsigned k) const;
    // Register bit of interconnect bit j (zone B).
    unsigned gia_bit(unsigned j) const { return 80 * m_h + m_n_gia - 1 - j; }

    // The words of the register bits (bit(i) gives register bit i); each
    // bit the register holds is set or cleared in words (80 + interconnect).
    template <class BIT>
    void read_words(BIT bit, uint32_t* words) const;
    // The register bits of the words (register_bits() of them).
    std::vector<bool> register_of(const uint32_t* words) const;

    // The column blocks of zones A and C for device number d (h = n_col / 2).
    static unsigned column_block_a(unsigned d, unsigned h, unsigned i);
    static unsigned column_block_c(unsigned d, unsigned h, unsigned i);
    // Device numbers whose column blocks (and MSR bits) are interleaved.
    static bool interleaved(unsigned d);
    // MSR byte k, bit 7 - i, is bit msr_bit of column word msr_word + 5i.
    static unsigned msr_word(unsigned k, unsigned n_col);
    static unsigned msr_bit(unsigned d, unsigned k, unsigned n_col);
    // The one-hot address of a word line: n_addr bits, bit n_addr - 1 - w
    // set (none for a word line past the register).
    static std::vector<bool> address_of(unsigned word_line, unsigned n_addr);

private:
    unsigned m_d = 0, m_h = 0, m_n_gia = 0;
    const PGM_RENDAL_CANDIDATE* m_first = nullptr;
};

template <class BIT>
void PGM_RENDAL_WORD_LINE::read_words(BIT bit, uint32_t* words) const
{
    for (unsigned b = 0; b < 2 * m_h; ++b)
        for (unsigned k = 0; k < PGM_RENDAL_COLUMN_WORDS; ++k)
            words[k] = bit(column_bit(b, k)) ? words[k] | 1u << b : words[k] & ~(1u << b);
    for (unsigned j = 0; j < m_n_gia && m_first != nullptr; ++j)
    {
        uint32_t& g = words[PGM_RENDAL_COLUMN_WORDS + m_first->gia_run(j)];
        const uint32_t mask = m_first->get_gia_mask(j);
        g = bit(gia_bit(j)) ? (g | mask) : (g & ~mask);
    }
}
