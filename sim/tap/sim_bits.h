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
#include <cstring>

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
inline uint64_t read64(const uint8_t* buffer, size_t first, size_t end);
// Writes the low `count` bits (1 to 64) of `value` from bit `first`.
inline void write64(uint8_t* buffer, size_t first, uint64_t value, unsigned count);

// Copies n bits; the ranges may overlap when the source starts at or after
// the destination (a shift towards bit 0).
void copy(uint8_t* dst, size_t dst_first, const uint8_t* src, size_t src_first, size_t n);
void fill(uint8_t* dst, size_t first, size_t n, bool value);
// The position of the first bit equal to `value` in [first, end), or end.
size_t find(const uint8_t* buffer, size_t first, size_t end, bool value);
bool equal(const uint8_t* a, size_t a_first, const uint8_t* b, size_t b_first, size_t n);

// A value of up to 64 bits as bits, and back.
void from_value(uint8_t* dst, size_t first, uint64_t value, unsigned count);
inline uint64_t to_value(const uint8_t* src, size_t first, unsigned count);
// The value of count bits (up to 64) whose most significant bit is at first,
// as registers shifted in most significant bit first hold it.
uint64_t to_value_msb_first(const uint8_t* src, size_t first, unsigned count);

// ------------------------------------------------ the word-wide accesses
// Inline: every shift of every device in a chain makes several of them, and
// a short scan's are a few instructions each.

namespace detail {

using u128 = unsigned __int128;

// The bytes [byte, byte + count) as a little-endian number. Byte by byte:
// a memcpy of a length known only at run time is a library call, dearer
// than the few bytes of a short scan.
inline u128 load_bytes(const uint8_t* buffer, size_t byte, size_t count)
{
    u128 value = 0;
    for (size_t k = 0; k < count; ++k)
        value |= u128(buffer[byte + k]) << (8 * k);
    return value;
}

inline void store_bytes(uint8_t* buffer, size_t byte, u128 value, size_t count)
{
    for (size_t k = 0; k < count; ++k)
        buffer[byte + k] = uint8_t(value >> (8 * k));
}

}  // namespace detail

inline uint64_t read64(const uint8_t* buffer, size_t first, size_t end)
{
    if (first >= end)
        return 0;
    size_t count = end - first < 64 ? end - first : 64;
    size_t byte = first >> 3;
    unsigned shift = unsigned(first & 7);
    if (count == 64)
    {
        // Whole word: fixed-size loads, the common case of long streams.
        uint64_t low;
        std::memcpy(&low, buffer + byte, 8);
        if (shift == 0)
            return low;
        return (low >> shift) | (uint64_t(buffer[byte + 8]) << (64 - shift));
    }
    size_t last_byte = (first + count - 1) >> 3;
    if (last_byte - byte < 8)
    {
        // At most eight bytes: host-word arithmetic.
        uint64_t raw = 0;
        for (size_t k = 0; k <= last_byte - byte; ++k)
            raw |= uint64_t(buffer[byte + k]) << (8 * k);
        return (raw >> shift) & ((uint64_t(1) << count) - 1);
    }
    detail::u128 raw = detail::load_bytes(buffer, byte, last_byte - byte + 1);
    uint64_t value = uint64_t(raw >> shift);
    if (count < 64)
        value &= (uint64_t(1) << count) - 1;
    return value;
}

inline void write64(uint8_t* buffer, size_t first, uint64_t value, unsigned count)
{
    using detail::u128;
    if (count == 0)
        return;
    size_t byte = first >> 3;
    unsigned shift = unsigned(first & 7);
    if (shift == 0 && count == 64)
    {
        std::memcpy(buffer + byte, &value, 8);
        return;
    }
    if (count == 64)
    {
        uint64_t low;
        std::memcpy(&low, buffer + byte, 8);
        uint64_t keep = (uint64_t(1) << shift) - 1;
        low = (low & keep) | (value << shift);
        std::memcpy(buffer + byte, &low, 8);
        buffer[byte + 8] = uint8_t((buffer[byte + 8] & ~keep) | (value >> (64 - shift)));
        return;
    }
    size_t touched = (shift + count + 7) / 8;
    if (touched <= 8)
    {
        // At most eight bytes: host-word arithmetic, a single byte alone.
        const uint64_t mask = ((uint64_t(1) << count) - 1) << shift;
        if (touched == 1)
        {
            buffer[byte] = uint8_t((buffer[byte] & ~mask) | ((value << shift) & mask));
            return;
        }
        uint64_t current = uint64_t(buffer[byte]) | uint64_t(buffer[byte + touched - 1]) << (8 * (touched - 1));
        current = (current & ~mask) | ((value << shift) & mask);
        for (size_t k = 0; k < touched; ++k)
            buffer[byte + k] = uint8_t(current >> (8 * k));
        return;
    }
    u128 mask = ((u128(1) << count) - 1) << shift;
    // Only the first and the last byte keep bits of their own.
    u128 current = u128(buffer[byte]) | u128(buffer[byte + touched - 1]) << (8 * (touched - 1));
    current = (current & ~mask) | ((u128(value) << shift) & mask);
    detail::store_bytes(buffer, byte, current, touched);
}

inline uint64_t to_value(const uint8_t* src, size_t first, unsigned count)
{
    return count ? read64(src, first, first + count) : 0;
}

}  // namespace sim_bits
