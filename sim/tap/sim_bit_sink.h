// The TDO side of one shift: which stream bits go to which of the callers'
// buffers. Stream bits that no range names are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SIM_BIT_SINK
{
public:
    // Stream bits [start, start + n) go to bit `first` onward of `bits`.
    void add(size_t start, uint8_t* bits, size_t first, size_t n);
    bool empty() const { return m_ranges.empty(); }
    // Forgets the ranges and keeps their room, for a sink used scan after scan.
    void clear() { m_ranges.clear(); }
    // Delivers stream bits [pos, pos + n), given from bit 0 of src.
    void write(size_t pos, const uint8_t* src, size_t n) const;
    // Delivers stream bits [0, n), n at most 64, given as a number.
    void write_word(uint64_t word, size_t n) const;

private:
    struct RANGE
    {
        size_t start;
        uint8_t* bits;
        size_t first;
        size_t count;
    };
    std::vector<RANGE> m_ranges;
};
