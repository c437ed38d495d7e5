/*
 * Builds the input stream by appending pieces, each starting where the one before ended, and reads
 * it back by cutting the requested span against them. The pieces are therefore contiguous and in
 * stream order, which both readers rely on. Callers' buffers are pointed to, so they must stay
 * valid until the last read.
 */
#include "sim_bit_source.h"

#include "sim_bits.h"

#include <algorithm>

void SIM_BIT_SOURCE::add(const uint8_t* bits, size_t first, size_t n, bool fill)
{
    if (n == 0)
        return;
    // A run of the same fill value after another (a scan's bypass bits
    // around a write-only register) is one piece to read.
    if (!bits && !m_pieces.empty() && !m_pieces.back().bits && m_pieces.back().fill == fill)
    {
        m_pieces.back().count += n;
        m_size += n;
        return;
    }
    m_pieces.push_back(PIECE{m_size, bits, first, n, fill});
    m_size += n;
}

uint64_t SIM_BIT_SOURCE::read_word(size_t n) const
{
    uint64_t word = 0;
    for (const PIECE& piece : m_pieces)
    {
        // Later pieces start further on still, so none of them can reach the word.
        if (piece.start >= n)
            break;
        const size_t count = std::min(n - piece.start, piece.count);
        const uint64_t bits = piece.bits ? sim_bits::read64(piece.bits, piece.first, piece.first + count)
                              : piece.fill ? sim_bits::all_ones(unsigned(count))
                                           : 0;
        word |= bits << piece.start;
    }
    return word;
}

void SIM_BIT_SOURCE::read(size_t pos, uint8_t* dst, size_t n) const
{
    size_t end = pos + n;
    size_t covered = pos;
    for (const PIECE& piece : m_pieces)
    {
        size_t piece_end = piece.start + piece.count;
        if (piece_end <= pos || piece.start >= end)
            continue;
        size_t from = std::max(pos, piece.start);
        size_t to = std::min(end, piece_end);
        if (piece.bits)
            sim_bits::copy(dst, from - pos, piece.bits, piece.first + (from - piece.start), to - from);
        else
            sim_bits::fill(dst, from - pos, to - from, piece.fill);
        covered = to;
    }
    // Covered ends at the last bit a piece supplied, or stays at pos if none did; the rest of dst
    // is cleared.
    if (covered < end)
        sim_bits::fill(dst, covered - pos, end - covered, false);
}
