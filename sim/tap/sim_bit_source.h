// The TDI side of one shift: a stream of bits made of pieces of the callers'
// buffers and runs of a fixed value, read chunk by chunk by the chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SIM_BIT_SOURCE
{
public:
    // n bits from bit `first` of `bits`; null bits give n copies of `fill`.
    void add(const uint8_t* bits, size_t first, size_t n, bool fill = false);
    void add_fill(bool value, size_t n) { add(nullptr, 0, n, value); }
    void clear()
    {
        m_pieces.clear();
        m_size = 0;
    }
    size_t size() const { return m_size; }
    // Stream bits [pos, pos + n) into dst from bit 0; bits past the end are 0.
    void read(size_t pos, uint8_t* dst, size_t n) const;
    // Stream bits [0, n), n at most 64, as a number (bit 0 first).
    uint64_t read_word(size_t n) const;

private:
    struct PIECE
    {
        size_t start;  // position in the stream
        const uint8_t* bits;
        size_t first;
        size_t count;
        bool fill;
    };
    std::vector<PIECE> m_pieces;
    size_t m_size = 0;
};
