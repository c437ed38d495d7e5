/*
 * Routes shifted-out bits to the callers' buffers by cutting each delivery against every range, so
 * ranges may come in any order. Only pointers are kept, so the buffers must outlive the writes.
 */
#include "sim_bit_sink.h"

#include "sim_bits.h"

#include <algorithm>

void SIM_BIT_SINK::add(size_t start, uint8_t* bits, size_t first, size_t n)
{
    if (n && bits)
        m_ranges.push_back(RANGE{start, bits, first, n});
}

void SIM_BIT_SINK::write_word(uint64_t word, size_t n) const
{
    for (const RANGE& range : m_ranges)
    {
        if (range.start >= n)
            continue;
        // With n = 6, a range of 8 bits starting at 3 takes 3 bits, from word >> 3.
        const size_t count = std::min(n - range.start, range.count);
        sim_bits::write64(range.bits, range.first, word >> range.start, unsigned(count));
    }
}

void SIM_BIT_SINK::write(size_t pos, const uint8_t* src, size_t n) const
{
    size_t end = pos + n;
    for (const RANGE& range : m_ranges)
    {
        size_t range_end = range.start + range.count;
        if (range_end <= pos || range.start >= end)
            continue;
        size_t from = std::max(pos, range.start);
        size_t to = std::min(end, range_end);
        sim_bits::copy(range.bits, range.first + (from - range.start), src, from - pos, to - from);
    }
}
