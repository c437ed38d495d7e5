// Bit-range helpers of the simulator.
//
// Every bit buffer of the simulator and of the JTAG client is a byte buffer
// in which bit i is bit (i mod 8) of byte (i / 8): bit 0 is the first bit on
// the wire. On a little-endian machine this is also the bit order of 64-bit
// words, so the helpers move 64 bits at a time. They never touch a byte
// outside the bit range they are given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim_bits {

inline size_t bytes_for(size_t bits) { return (bits + 7) / 8; }

// The largest value of a field of that many bits (all 64 for 64 or more).
inline uint64_t all_ones(unsigned bits) { return bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1; }

inline bool get(const uint8_t* buffer, size_t bit) { return (buffer[bit >> 3] >> (bit & 7)) & 1; }

inline void set(uint8_t* buffer, size_t bit, bool value)
{
    uint8_t mask = uint8_t(1u << (bit & 7));
    if (value)
        buffer[bit >> 3] |= mask;
    else
        buffer[bit >> 3] &= uint8_t(~mask);
}

// Reads up to 64 bits starting at bit `first` of a range that ends at bit
// `end` (exclusive); bits at or past `end` read as 0.
uint64_t read64(const uint8_t* buffer, size_t first, size_t end);
// Writes the low `count` bits (1 to 64) of `value` from bit `first`.
void write64(uint8_t* buffer, size_t first, uint64_t value, unsigned count);

// Copies n bits; the ranges may overlap when the source starts at or after
// the destination (a shift towards bit 0).
void copy(uint8_t* dst, size_t dst_first, const uint8_t* src, size_t src_first, size_t n);
void fill(uint8_t* dst, size_t first, size_t n, bool value);
// The position of the first bit equal to `value` in [first, end), or end.
size_t find(const uint8_t* buffer, size_t first, size_t end, bool value);
bool equal(const uint8_t* a, size_t a_first, const uint8_t* b, size_t b_first, size_t n);

// A value of up to 64 bits as bits, and back.
void from_value(uint8_t* dst, size_t first, uint64_t value, unsigned count);
uint64_t to_value(const uint8_t* src, size_t first, unsigned count);
// The value of count bits (up to 64) whose most significant bit is at first,
// as registers shifted in most significant bit first hold it.
uint64_t to_value_msb_first(const uint8_t* src, size_t first, unsigned count);

}  // namespace sim_bits
