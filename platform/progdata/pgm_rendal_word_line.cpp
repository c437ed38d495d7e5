/*
 * Maps word-line words to positions in the JTAG data register, and MSR bytes to the column words
 * and bits that carry them. The device number picks the column block order, while the candidate's
 * geometry sets the zone sizes. column_bit joins the two, and register_of uses it to build a
 * register from words.
 */
#include "pgm_rendal_word_line.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool in_list(unsigned d, std::initializer_list<unsigned> list)
{
    return std::find(list.begin(), list.end(), d) != list.end();
}

// The folded order of column blocks.
unsigned f_block(unsigned i)
{
    // Yields 0, 8, 9, 1, 2, 10, 11, 3 for i = 0 to 7, and uses each of 0 to 15 once for i below
    // 16.
    return (((i & 3) == 1 || (i & 3) == 2) ? 8u : 0u) | (i >> 1);
}

}  // namespace

PGM_RENDAL_WORD_LINE::PGM_RENDAL_WORD_LINE(unsigned d, const PGM_RENDAL_CANDIDATE* selected,
                                           const PGM_RENDAL_CANDIDATE* first)
    : m_d(d), m_first(first)
{
    // The zero geometry left here makes the register 0 bits long, so the loops over it do nothing.
    if (selected == nullptr)
        return;
    m_h = selected->n_col / 2;
    m_n_gia = selected->n_gia;
}

bool PGM_RENDAL_WORD_LINE::interleaved(unsigned d)
{
    return in_list(d, {401, 408, 413});
}

unsigned PGM_RENDAL_WORD_LINE::column_block_a(unsigned d, unsigned h, unsigned i)
{
    if (in_list(d, {402, 409, 414}))
        return h - 1 - f_block(i);
    // Swaps the two halves of eight blocks: 0 to 7 become 4 to 7, then 0 to 3. Block numbers stay
    // distinct only for i below 8.
    if (interleaved(d))
        return (i & 7) ^ 4;
    return h - 1 - i;
}

unsigned PGM_RENDAL_WORD_LINE::column_block_c(unsigned d, unsigned, unsigned i)
{
    if (in_list(d, {402, 409, 414}))
        return f_block(i);
    if (interleaved(d))
        return (i & 7) ^ 4;
    return i;
}

unsigned PGM_RENDAL_WORD_LINE::column_bit(unsigned bit, unsigned k) const
{
    // The upper half of the columns goes to zone A at the bottom, the lower half above the
    // interconnect bits. With h = 16, 2 interconnect bits and plain order, bit 0 of word 0 lands
    // at 1280 + 2 + 79 = 1361.
    if (bit >= m_h)
        return 80 * column_block_a(m_d, m_h, bit - m_h) + 79 - k;
    return 80 * m_h + m_n_gia + 80 * column_block_c(m_d, m_h, bit) + 79 - k;
}

std::vector<bool> PGM_RENDAL_WORD_LINE::register_of(const uint32_t* words) const
{
    std::vector<bool> bits(register_bits(), false);
    for (unsigned b = 0; b < 2 * m_h; ++b)
        for (unsigned k = 0; k < PGM_RENDAL_COLUMN_WORDS; ++k)
            bits[column_bit(b, k)] = ((words[k] >> b) & 1) != 0;
    for (unsigned j = 0; j < m_n_gia && m_first != nullptr; ++j)
        bits[gia_bit(j)] = (words[PGM_RENDAL_COLUMN_WORDS + m_first->gia_run(j)] & m_first->get_gia_mask(j)) != 0;
    return bits;
}

unsigned PGM_RENDAL_WORD_LINE::msr_word(unsigned k, unsigned n_col)
{
    return ((k & 1) ? 40 : 0) + (n_col == 0 ? 0 : k / (2 * n_col));
}

unsigned PGM_RENDAL_WORD_LINE::msr_bit(unsigned d, unsigned k, unsigned n_col)
{
    // Even k from 0 to 14 give bits 4, 0, 1, 5, 6, 2, 3, 7, and the odd k after each gives the
    // same bit; msr_word separates the pair by 40 words.
    if (interleaved(d))
        return (~((2 * k) ^ k) & 4) | (k >> 2);
    return n_col == 0 ? 0 : (k >> 1) % n_col;
}

uint32_t pgm_rendal_file_word(const uint8_t* bytes, uint64_t bits, uint64_t index)
{
    // A word must fit whole: with 100 bits, indexes 0 to 2 are read and index 3 gives 0.
    if (bytes == nullptr || (index + 1) * 32 > bits)
        return 0;
    const uint8_t* b = bytes + index * 4;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

std::vector<bool> PGM_RENDAL_WORD_LINE::address_of(unsigned word_line, unsigned n_addr)
{
    std::vector<bool> bits(n_addr, false);
    if (word_line < n_addr)
        bits[n_addr - 1 - word_line] = true;
    return bits;
}
